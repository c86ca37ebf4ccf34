// The root of the desktop's object model: one DesktopApplication per desktop process, for the life
// of the main frame. Add-ins, modules (GetPimDispatch) and scripts of other processes reach the
// desktop through it; every other object of the model leads back to it through its Application
// property.
//
// The frame makes it (Create), raises its events through the Raise... operations and takes it
// apart when it closes (Shutdown): from then on its members answer E_UNEXPECTED and nothing of the
// frame is touched again. While it is published, a program of another process gets it from
// CoCreateInstance(CLSID_DesktopApplication, CLSCTX_LOCAL_SERVER).
#pragma once

#include "deskapp/DesktopInterfaces.h"
#include "deskapp/DesktopObjectModelHost.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "platform/com/Atl.h"

class CDesktopUi;
class CTuvoDesktopOptionsObj;
class CTuvoDropTargetObj;

class CDesktopApplication
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IDesktopApplication2, &IDesktopApplication2::kIID, &LIBID_TuvoDesktop>,
      public ISupportErrorInfo,
      public IConnectionPointContainerImpl<CDesktopApplication>,
      public IConnectionPointImpl<CDesktopApplication, &DIID__IApplicationEvents> {
 public:
  BEGIN_COM_MAP(CDesktopApplication)
  COM_INTERFACE_ENTRY(IDesktopApplication2)
  COM_INTERFACE_ENTRY_IID(IDesktopApplication::kIID, IDesktopApplication2)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  BEGIN_CONNECTION_POINT_MAP(CDesktopApplication)
  CONNECTION_POINT_ENTRY(DIID__IApplicationEvents)
  END_CONNECTION_POINT_MAP()

  // The process's application object over `host` (the type library made known first); it becomes
  // the one GetCurrent answers. `out` gets one reference.
  static HRESULT Create(CDesktopObjectModelHost* host, CDesktopApplication** out);
  // The application object of this process, null before Create and after Shutdown.
  static CDesktopApplication* GetCurrent() { return s_pCurrent; }
  // The shell behind the current application object, null when there is none.
  static CDesktopObjectModelHost* CurrentHost();
  // The current application object as `Application` properties hand it out (one reference);
  // E_UNEXPECTED when there is none.
  static HRESULT GetApplicationDispatch(IDispatch** out);

  // Offers the object to the session's other processes (CLSCTX_LOCAL_SERVER; every creation
  // answers this one object) until Shutdown.
  HRESULT Publish();
  // Withdraws the object from the session, releases the cached DesktopUi, cuts the options and
  // drop-target objects from the shell and forgets the shell.
  void Shutdown();

  HRESULT FinalConstruct();
  void FinalRelease();

  CDesktopObjectModelHost* GetHost() const { return m_pHost; }
  CTuvoDropTargetObj* GetDropTargetObject() const { return m_pDropTarget; }
  CDesktopUi* GetDesktopUiObject() const { return m_pDesktopUiObj; }

  // ---- Events of _IApplicationEvents ----
  void RaiseUserChange(const char* oldName, const char* newName);
  void RaiseQuindleStart(const char* name);
  void RaiseQuindleEndSuccess(const char* name);
  void RaiseQuindleEndError(const char* name);
  // FALSE when a sink set Continue to 0; its message (at most 1024 characters) into `message`.
  BOOL RaiseQueryQuindleStart(const char* name, CString& message);
  void RaiseApplicationClose(LONG lParam);
  void RaiseApplicationOptionChange(LONG lParam);
  // ---- Events of _IDesktopUiEvents (nothing while DesktopUi was never read) ----
  void RaiseThemeChange(LONG param);
  void RaisePimChange(LONG oldCreator, LONG newCreator);
  void RaisePrivacyStateChange(LONG state);
  void RaiseWmSysColorChange();
  void RaiseWmTimeChange();
  void RaiseWmSettingChange();

  // ---- ISupportErrorInfo ----
  STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

  // ---- IDesktopApplication ----
  STDMETHOD(get_AddinManager)(IDesktopAddinManager** ppManager) override;
  STDMETHOD(get_Users)(IUsers** ppUsers) override;
  STDMETHOD(get_CurrentUser)(IUser** ppUser) override;
  STDMETHOD(get_AddressBookPim)(IDispatch** ppPim) override;
  STDMETHOD(get_AgendoPim)(IDispatch** ppPim) override;
  STDMETHOD(get_JotterPim)(IDispatch** ppPim) override;
  STDMETHOD(get_ToDoPim)(IDispatch** ppPim) override;
  STDMETHOD(get_MainWindow)(LONG* pWindow) override;
  STDMETHOD(get_ActivePim)(LONG* pCreator) override;
  STDMETHOD(get_DesktopUi)(IDispatch** ppUi) override;
  STDMETHOD(get_Language)(LONG* pLanguage) override;
  STDMETHOD(get_DesktopVersion)(BSTR* pVersion) override;
  STDMETHOD(get_ObjectModelVersion)(LONG* pVersion) override;
  STDMETHOD(EventsAdvise)(IUnknown* pUnknown, LONG* Cookie) override;
  STDMETHOD(EventsUnadvise)(LONG Cookie) override;
  STDMETHOD(get_PrivacyState)(LONG* pState) override;
  STDMETHOD(SaveAll)() override;
  STDMETHOD(get_ObjectModelPtr)(LONG CreatorId, IDispatch** ppObjectModel) override;
  STDMETHOD(IsFeatureSupported)(LONG Feature, LONG* Supported, LONG* Extra) override;
  // ---- IDesktopApplication2 ----
  STDMETHOD(SwitchViews)(LONG CreatorId) override;
  STDMETHOD(get_DesktopOptions)(IDispatch** ppOptions) override;
  STDMETHOD(get_DatFilePath)(LONG CreatorId, BSTR* pPath) override;
  STDMETHOD(get_CurrentThemeFileName)(BSTR* pFile) override;
  STDMETHOD(LoadExtension)(LONG CreatorId, LONG WaitTillLoad) override;
  STDMETHOD(GetDefaultDropTarget)(IDispatch** ppDropTarget) override;

 private:
  HRESULT Fail(HRESULT hr);
  HRESULT Fail2(HRESULT hr);
  // The Pim object of a module, else the extension object model, else through a treat-as
  // extension; E_UNEXPECTED when none.
  HRESULT LookupPim(DWORD creator, IDispatch** out);
  // The object model of the extension with that creator; errNoExtensionObjectModel when none.
  HRESULT ExtensionObjectModel(DWORD creator, IDispatch** out);
  void FireUiEvent(DISPID dispid, const std::vector<struct DesktopEventArg>& args);

  static CDesktopApplication* s_pCurrent;
  CDesktopObjectModelHost* m_pHost = nullptr;
  CComPtr<IDispatch> m_spDesktopUi;
  CDesktopUi* m_pDesktopUiObj = nullptr;
  CComPtr<IDispatch> m_spOptions;
  CTuvoDesktopOptionsObj* m_pOptions = nullptr;
  CComPtr<IDispatch> m_spDropTarget;
  CTuvoDropTargetObj* m_pDropTarget = nullptr;
  CComPtr<IUnknown> m_spFactory;
  DWORD m_dwClassCookie = 0;
};
