// The application's five COM classes. Each forwards to the current manager (CAlarmManager::Current).
// Objects that clients create through the class objects are counted by the module; the objects the
// application makes for itself (the sink, the feedback object, the data object of each source)
// are made with MakeUncounted and never keep the program running.
#pragma once

#include <string>

#include "alerts/alertapp/interfaces/AlertAppInterfaces.h"
#include "alerts/alertsvc/AlertSvc.h"
#include "platform/com/Atl.h"

class CAlarmManager;

// The alarm text a source hands back; posted to the tray window, which owns it from then on.
struct CAlarmFeedback {
  DWORD startDate = 0;
  DWORD endDate = 0;
  std::string description;
  std::string user;
  LONG isPrivate = 0;
};

class CAlertApplication
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CAlertApplication, &CLSID_AlertApplication>,
      public IDispatchImpl<IAlertApplication, &IAlertApplication::kIID, &LIBID_AlertAppLib> {
 public:
  DECLARE_REGISTRY_RESOURCEID(104)
  BEGIN_COM_MAP(CAlertApplication)
  COM_INTERFACE_ENTRY(IAlertApplication)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(GetAddinController)(IUnknown** ppUnk) override;
  STDMETHOD(GetVersion)(LONG* pdwVersion) override;
  STDMETHOD(OnQuindleBegin)(LONG lParam) override;
  STDMETHOD(OnQuindleEnd)(LONG lParam) override;
  STDMETHOD(IsAlarmUser)(BSTR sUser, LONG* pbAlarmUser) override;
  STDMETHOD(ShutdownAfterLastRelease)() override;
  STDMETHOD(ContinueAfterLastRelease)() override;
};

class CAlarmAddinController
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CAlarmAddinController, &CLSID_AlarmAddinController>,
      public IDispatchImpl<IAlarmAddinController, &IAlarmAddinController::kIID, &LIBID_AlertAppLib> {
 public:
  DECLARE_REGISTRY_RESOURCEID(106)
  BEGIN_COM_MAP(CAlarmAddinController)
  COM_INTERFACE_ENTRY(IAlarmAddinController)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(InitializeNewAddin)(LONG idApp, BSTR sAddinName, IUnknown* pAddin, IUnknown* pNotify) override;
  STDMETHOD(RevokeAddin)(LONG idApp) override;
  STDMETHOD(AddUserToAddin)(LONG idApp, BSTR sUser, LONG dwStartOption) override;
  STDMETHOD(DropUserFromAddin)(LONG idApp, BSTR sUser) override;

  // "Preferences"/"DesktopUser" read straight from the registry (empty when missing).
  static std::string RegistryDesktopUser();
};

class CAlarmData : public CComObjectRootEx<CComSingleThreadModel>,
                   public CComCoClass<CAlarmData, &CLSID_AlarmData>,
                   public IDispatchImpl<IAlarmData, &IAlarmData::kIID, &LIBID_AlertAppLib> {
 public:
  DECLARE_REGISTRY_RESOURCEID(107)
  BEGIN_COM_MAP(CAlarmData)
  COM_INTERFACE_ENTRY(IAlarmData)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(AddEvent)(LONG idApp, LONG idKey, BSTR sUser, LONG dwTime) override;
  STDMETHOD(RemoveEvent)(LONG idApp, LONG idKey) override;
  STDMETHOD(DropUser)(LONG idApp, BSTR sUser) override;
};

class CAlarmSink : public CComObjectRootEx<CComSingleThreadModel>,
                   public CComCoClass<CAlarmSink, &CLSID_AlarmSink>,
                   public IDispatchImpl<IAlarmSink, &IAlarmSink::kIID, &LIBID_AlertAppLib>,
                   public IDispEventSimpleImpl<1, CAlarmSink, &DIID__IAlarmServiceEvents> {
 public:
  DECLARE_REGISTRY_RESOURCEID(105)
  BEGIN_COM_MAP(CAlarmSink)
  COM_INTERFACE_ENTRY(IAlarmSink)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  BEGIN_SINK_MAP(CAlarmSink)
  SINK_ENTRY_EX(1, DIID__IAlarmServiceEvents, DISPID_OnAlarmTriggered, &CAlarmSink::OnAlarmTriggered)
  END_SINK_MAP()

  STDMETHOD(StartAlarmService)() override;
  STDMETHOD(StopAlarmService)() override;
  STDMETHOD(SetAlarmTask)(LONG idEvent, LONG dwSeconds) override;
  STDMETHOD(RemoveAlarmTask)(LONG idEvent, LONG dwSeconds) override;
  STDMETHOD(OnTimeChange)() override;
  HRESULT OnAlarmTriggered(LONG idEvent);

  // Where due alarms go (the action-notify window).
  static void SetTarget(HWND hwnd);

 private:
  CComPtr<IAlarmService> m_service;
};

class CAlarmFeedbackUI : public CComObjectRootEx<CComSingleThreadModel>,
                         public CComCoClass<CAlarmFeedbackUI, &CLSID_AlarmFeedbackUI>,
                         public IDispatchImpl<IAlarmFeedback, &IAlarmFeedback::kIID, &LIBID_AlertAppLib> {
 public:
  DECLARE_REGISTRY_RESOURCEID(108)
  BEGIN_COM_MAP(CAlarmFeedbackUI)
  COM_INTERFACE_ENTRY(IAlarmFeedback)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(SetAlarmFeedbackText)
  (LONG dwStartDate, LONG dwEndDate, BSTR sDescription, BSTR sUser, LONG bPrivate) override;

  // Where the feedback goes (the tray window); tests set their own window.
  static void SetTarget(HWND hwnd);
  // How many alarm texts were handed to this thread's feedback objects so far.
  static unsigned TextsGivenOnThisThread();
};

// An object of the application made for its own use: not counted by the module.
template <class T, class I>
HRESULT MakeUncounted(I** out) {
  *out = nullptr;
  auto* object = new CComObjectNoLock<T>();
  object->SetVoid(nullptr);
  object->InternalFinalConstructAddRef();
  HRESULT hr = object->FinalConstruct();
  object->InternalFinalConstructRelease();
  if (FAILED(hr)) {
    delete object;
    return hr;
  }
  return object->QueryInterface(I::kIID, reinterpret_cast<void**>(out));
}
