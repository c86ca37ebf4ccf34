// The DesktopOptions object of the desktop's object model: reads and changes the live desktop
// option set with range checks. A value is stored in the set at once and written to the profile
// only by Save. The application object cuts it from the set when the frame goes (Detach); from
// then on it answers E_UNEXPECTED.
#pragma once

#include "deskapp/DesktopInterfaces.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "platform/com/Atl.h"

class CTuvoDesktopOptions;

class CTuvoDesktopOptionsObj
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IDesktopOptions, &IDesktopOptions::kIID, &LIBID_TuvoDesktop>,
      public ISupportErrorInfoImpl<&IDesktopOptions::kIID> {
 public:
  BEGIN_COM_MAP(CTuvoDesktopOptionsObj)
  COM_INTERFACE_ENTRY(IDesktopOptions)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // The longest auto-save interval, in minutes: the timer's milliseconds (minutes x 60,000) must
  // fit its 32-bit period.
  static constexpr LONG kMaxAutoSaveInterval = static_cast<LONG>(0xFFFFFFFFu / 60000u);

  void Attach(CTuvoDesktopOptions* options) { m_pOptions = options; }
  void Detach() { m_pOptions = nullptr; }

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_AutoSaveInterval)(LONG* pValue) override;
  STDMETHOD(put_AutoSaveInterval)(LONG Value) override;
  STDMETHOD(get_WorkWeekBegins)(LONG* pValue) override;
  STDMETHOD(put_WorkWeekBegins)(LONG Value) override;
  STDMETHOD(get_WorkDayBegins)(LONG* pValue) override;
  STDMETHOD(put_WorkDayBegins)(LONG Value) override;
  STDMETHOD(get_AlarmAdvanceTime)(LONG* pValue) override;
  STDMETHOD(put_AlarmAdvanceTime)(LONG Value) override;
  STDMETHOD(get_AlarmAdvanceUnit)(LONG* pValue) override;
  STDMETHOD(put_AlarmAdvanceUnit)(LONG Value) override;
  STDMETHOD(get_StartupApp)(BSTR* pValue) override;
  STDMETHOD(put_StartupApp)(BSTR Value) override;
  STDMETHOD(get_DataDirectory)(BSTR* pValue) override;
  STDMETHOD(get_VerifyDatFileFlag)(LONG* pValue) override;
  STDMETHOD(put_VerifyDatFileFlag)(LONG Value) override;
  STDMETHOD(get_EnableAlarmFlag)(LONG* pValue) override;
  STDMETHOD(put_EnableAlarmFlag)(LONG Value) override;
  STDMETHOD(get_PasswordRequired)(LONG* pValue) override;
  STDMETHOD(get_ConfirmOnDelete)(LONG* pValue) override;
  STDMETHOD(put_ConfirmOnDelete)(LONG Value) override;
  STDMETHOD(get_AutoArchive)(LONG* pValue) override;
  STDMETHOD(put_AutoArchive)(LONG Value) override;
  STDMETHOD(Save)() override;
  STDMETHOD(Load)() override;

 private:
  static HRESULT Fail(HRESULT hr);
  template <class Read>
  HRESULT Get(LONG* out, Read read);
  template <class Write>
  HRESULT Put(LONG value, LONG low, LONG high, HRESULT refusal, Write write);

  CTuvoDesktopOptions* m_pOptions = nullptr;
};
