/*
 * Implements the root object of the desktop's object model as an ATL COM object. Create builds it,
 * gives the caller one reference, ties the options and drop-target children made in FinalConstruct
 * to the host, and records the object in s_pCurrent, which the static helpers and the class
 * factory read. Publish registers a factory whose every creation answers that current object, and
 * Shutdown undoes the registration and cuts the object off from the host. Most properties read
 * through m_pHost and check it first, so after Shutdown they give zero, empty or an error. Events
 * reach connection-point sinks, or the DesktopUi object's sinks once that object exists.
 */
#include "deskapp/CDesktopApplication.h"

#include "platform/mfc/ResourceChain.h"

#include <algorithm>

#include "deskapp/CAddinManager.h"
#include "deskapp/CComponentExt.h"
#include "deskapp/CComponentManager.h"
#include "deskapp/CDesktopUi.h"
#include "deskapp/CTuvoDesktopOptionsObj.h"
#include "deskapp/CTuvoDropTargetObj.h"
#include "deskapp/CUsersObj.h"
#include "deskapp/DesktopErrorReporter.h"
#include "outside/tuvoui/CUser.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/DesktopErrorCodes.h"

// Create sets this and Shutdown or FinalRelease clear it, but only while it still points at that
// object, so releasing an older object never clears a newer one.
CDesktopApplication* CDesktopApplication::s_pCurrent = nullptr;

namespace {

// The number get_ObjectModelVersion reports.
constexpr LONG kObjectModelVersion = 2;
// Cap on the refusal text kept from RaiseQueryQuindleStart, counted in UTF-16 units before
// conversion.
constexpr int kMaxRefusalLength = 1024;

// The class object other processes create the application through: every creation answers the
// one application object of this process.
class CDesktopApplicationFactory final : public IClassFactory {
 public:
  // Only IUnknown and IClassFactory are answered, and each success adds a reference for the
  // caller.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  // The factory lives on the heap and deletes itself at zero; Publish's CComPtr takes the first
  // reference, and the registration and m_spFactory keep it alive until Shutdown.
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  // No new object is made: aggregation is refused, and each creation queries the current
  // application; once s_pCurrent is null it answers CO_E_SERVER_STOPPING.
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    CDesktopApplication* application = CDesktopApplication::GetCurrent();
    if (!application) return CO_E_SERVER_STOPPING;
    return application->QueryInterface(riid, ppv);
  }
  // Lock requests change nothing and always succeed.
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  ULONG m_refs = 0;
};

// The four module creators; get_ObjectModelPtr sends these through LookupPim and every other
// creator straight to ExtensionObjectModel.
bool IsModuleCreator(DWORD creator) {
  return creator == cidAddressBook || creator == cidAgendo || creator == cidJotter || creator == cidToDo;
}

}  // namespace

// ---- Making and taking apart -------------------------------------------------------------------------

HRESULT CDesktopApplication::Create(CDesktopObjectModelHost* host, CDesktopApplication** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  UseTuvoDesktopLibAsOwn();
  CComObject<CDesktopApplication>* application = nullptr;
  // ATL's CreateInstance runs FinalConstruct and yields the object with no references, so the
  // AddRef below is the one reference handed out through `out`.
  HRESULT hr = CComObject<CDesktopApplication>::CreateInstance(&application);
  if (FAILED(hr)) return hr;
  application->AddRef();
  application->m_pHost = host;
  // Without a host the options and drop-target children stay unattached, yet the object still
  // becomes current.
  if (host) {
    application->m_pOptions->Attach(host->GetOptions());
    application->m_pDropTarget->SetFrame(host->GetMainWindow());
  }
  // Any earlier current object is replaced without being released.
  s_pCurrent = application;
  *out = application;
  return S_OK;
}

// Each child is kept twice: the CComPtr owns a reference through IDispatch, and the raw pointer
// reaches class members such as Attach and SetFrame. If the drop target fails, the options object
// is already held by m_spOptions and goes with this object.
HRESULT CDesktopApplication::FinalConstruct() {
  CComObject<CTuvoDesktopOptionsObj>* options = nullptr;
  HRESULT hr = CComObject<CTuvoDesktopOptionsObj>::CreateInstance(&options);
  if (FAILED(hr)) return hr;
  m_spOptions = static_cast<IDispatch*>(options);
  m_pOptions = options;
  CComObject<CTuvoDropTargetObj>* dropTarget = nullptr;
  hr = CComObject<CTuvoDropTargetObj>::CreateInstance(&dropTarget);
  if (FAILED(hr)) return hr;
  m_spDropTarget = static_cast<IDispatch*>(dropTarget);
  m_pDropTarget = dropTarget;
  return S_OK;
}

void CDesktopApplication::FinalRelease() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

HRESULT CDesktopApplication::Publish() {
  // Publishing again while registered changes nothing.
  if (m_dwClassCookie) return S_OK;
  // The CComPtr holds the first reference, so when registration fails the factory is freed as this
  // local goes away.
  CComPtr<IUnknown> factory(static_cast<IClassFactory*>(new CDesktopApplicationFactory));
  HRESULT hr = CoRegisterClassObject(CLSID_DesktopApplication, factory, CLSCTX_LOCAL_SERVER,
                                     REGCLS_MULTIPLEUSE, &m_dwClassCookie);
  if (FAILED(hr)) {
    // Zeroed so Shutdown does not revoke a registration that never happened.
    m_dwClassCookie = 0;
    return hr;
  }
  m_spFactory = factory;
  return S_OK;
}

void CDesktopApplication::Shutdown() {
  // Revoking first stops other processes from reaching the object before its links to the frame
  // are cut.
  if (m_dwClassCookie) CoRevokeClassObject(m_dwClassCookie);
  m_dwClassCookie = 0;
  m_spFactory.Release();
  m_spDesktopUi.Release();
  m_pDesktopUiObj = nullptr;
  if (m_pOptions) m_pOptions->Detach();
  if (m_pDropTarget) m_pDropTarget->SetFrame(nullptr);
  m_pHost = nullptr;
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

CDesktopObjectModelHost* CDesktopApplication::CurrentHost() {
  return s_pCurrent ? s_pCurrent->m_pHost : nullptr;
}

// The pointer is cast through IDesktopApplication2, the interface the COM map also gives for
// IDispatch; the added reference belongs to the caller.
HRESULT CDesktopApplication::GetApplicationDispatch(IDispatch** out) {
  *out = nullptr;
  if (!s_pCurrent) return E_UNEXPECTED;
  *out = static_cast<IDesktopApplication2*>(s_pCurrent);
  (*out)->AddRef();
  return S_OK;
}

// Failing members return through Fail or Fail2, which pass the code with an interface's IID to
// ReportError and return its result.
HRESULT CDesktopApplication::Fail(HRESULT hr) {
  return ReportError(hr, IDesktopApplication::kIID);
}

HRESULT CDesktopApplication::Fail2(HRESULT hr) {
  return ReportError(hr, IDesktopApplication2::kIID);
}

STDMETHODIMP CDesktopApplication::InterfaceSupportsErrorInfo(REFIID riid) {
  // Switches to the application's MFC module state for the call; every member callable from
  // outside starts this way.
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return riid == IDesktopApplication::kIID || riid == IDesktopApplication2::kIID ? S_OK : S_FALSE;
}

// ---- Events ---------------------------------------------------------------------------------------------

void CDesktopApplication::RaiseUserChange(const char* oldName, const char* newName) {
  // m_vec is the connection point's list of advised sinks.
  FireDesktopEvent(m_vec, DISPID_OnUserChange,
                   {DesktopEventArg::Text(oldName), DesktopEventArg::Text(newName)});
}

void CDesktopApplication::RaiseQuindleStart(const char* name) {
  FireDesktopEvent(m_vec, DISPID_OnQuindleStart, {DesktopEventArg::Text(name)});
}

void CDesktopApplication::RaiseQuindleEndSuccess(const char* name) {
  FireDesktopEvent(m_vec, DISPID_OnQuindleEndSuccess, {DesktopEventArg::Text(name)});
}

void CDesktopApplication::RaiseQuindleEndError(const char* name) {
  FireDesktopEvent(m_vec, DISPID_OnQuindleEndError, {DesktopEventArg::Text(name)});
}

BOOL CDesktopApplication::RaiseQueryQuindleStart(const char* name, CString& message) {
  // Starts at 1, meaning go ahead; each sink gets references to this value and to the refusal
  // text, and the lambda reports when one has set it to 0.
  LONG proceed = 1;
  BSTR refusal = nullptr;
  FireDesktopEvent(
      m_vec, DISPID_OnQueryQuindleStart,
      {DesktopEventArg::Text(name), DesktopEventArg::NumberRef(&proceed), DesktopEventArg::TextRef(&refusal)},
      [&proceed] { return proceed == 0; });
  if (proceed != 0) {
    // SysFreeString ignores null, so this covers sinks that set no text.
    SysFreeString(refusal);
    return TRUE;
  }
  std::u16string_view text = skarn::com::BstrView(refusal);
  // A 3000-character refusal keeps its first 1024 UTF-16 units, then becomes UTF-8, which may take
  // more than 1024 bytes.
  message = skarn::com::Utf16ToUtf8(text.substr(0, std::min<size_t>(text.size(), kMaxRefusalLength))).c_str();
  SysFreeString(refusal);
  return FALSE;
}

void CDesktopApplication::RaiseApplicationClose(LONG lParam) {
  FireDesktopEvent(m_vec, DISPID_OnApplicationClose, {DesktopEventArg::Number(lParam)});
}

void CDesktopApplication::RaiseApplicationOptionChange(LONG lParam) {
  FireDesktopEvent(m_vec, DISPID_OnApplicationOptionChange, {DesktopEventArg::Number(lParam)});
}

void CDesktopApplication::FireUiEvent(DISPID dispid, const std::vector<DesktopEventArg>& args) {
  // Until get_DesktopUi has made the UI object these events go nowhere.
  if (m_pDesktopUiObj) m_pDesktopUiObj->Fire(dispid, args);
}

void CDesktopApplication::RaiseThemeChange(LONG param) {
  FireUiEvent(DISPID_OnThemeChange, {DesktopEventArg::Number(param)});
}

void CDesktopApplication::RaisePimChange(LONG oldCreator, LONG newCreator) {
  FireUiEvent(DISPID_OnPimChange, {DesktopEventArg::Number(oldCreator), DesktopEventArg::Number(newCreator)});
}

void CDesktopApplication::RaisePrivacyStateChange(LONG state) {
  FireUiEvent(DISPID_OnPrivacyStateChange, {DesktopEventArg::Number(state)});
}

void CDesktopApplication::RaiseWmSysColorChange() {
  FireUiEvent(DISPID_OnWmSysColorChange, {});
}

void CDesktopApplication::RaiseWmTimeChange() {
  FireUiEvent(DISPID_OnWmTimeChange, {});
}

void CDesktopApplication::RaiseWmSettingChange() {
  FireUiEvent(DISPID_OnWmSettingChange, {});
}

// ---- IDesktopApplication ----------------------------------------------------------------------------------

STDMETHODIMP CDesktopApplication::get_AddinManager(IDesktopAddinManager** ppManager) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppManager) return Fail(E_INVALIDARG);
  HRESULT hr = CAddinManager::Create(ppManager);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CDesktopApplication::get_Users(IUsers** ppUsers) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppUsers) return Fail(E_INVALIDARG);
  // Without a host a null user manager is passed on to CUsersObj::Create.
  HRESULT hr = CUsersObj::Create(m_pHost ? m_pHost->GetUserManager() : nullptr, ppUsers);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CDesktopApplication::get_CurrentUser(IUser** ppUser) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppUser) return Fail(E_INVALIDARG);
  *ppUser = nullptr;
  CUser* user = m_pHost ? m_pHost->GetCurrentUser() : nullptr;
  // No host or no current user gives E_UNEXPECTED; the user object is made from the name alone.
  if (!user) return Fail(E_UNEXPECTED);
  HRESULT hr = CUserObj::Create(user->GetName(), ppUser);
  return FAILED(hr) ? Fail(hr) : hr;
}

// Returns errNoExtensionObjectModel without reporting it; callers wrap it in Fail. The AddRef
// gives the caller its own reference.
HRESULT CDesktopApplication::ExtensionObjectModel(DWORD creator, IDispatch** out) {
  CComponentManager* components = m_pHost ? m_pHost->GetComponentManager() : nullptr;
  IDispatch* model = components ? components->GetExtensionObjectModel(creator) : nullptr;
  if (!model) return errNoExtensionObjectModel;
  model->AddRef();
  *out = model;
  return S_OK;
}

// Order: the module's automation object, then an extension object model under the same creator,
// then an extension that treats as that creator. For example, get_AgendoPim with no Agendo object
// but a treat-as extension brings that extension up and returns the object model of the
// extension's own creator.
HRESULT CDesktopApplication::LookupPim(DWORD creator, IDispatch** out) {
  *out = nullptr;
  CComponentManager* components = m_pHost ? m_pHost->GetComponentManager() : nullptr;
  if (!components) return Fail(E_UNEXPECTED);
  IDispatch* candidate = components->GetAutomationObject(creator);
  if (!candidate) candidate = components->GetExtensionObjectModel(creator);
  if (candidate) {
    candidate->AddRef();
    *out = candidate;
    return S_OK;
  }
  // Components that are not CComponentExt are passed over; m_pHost is non-null here because the
  // components came from it.
  if (auto* extension = dynamic_cast<CComponentExt*>(components->FindByTreatAs(creator))) {
    m_pHost->BringUpExtension(extension);
    HRESULT hr = ExtensionObjectModel(extension->m_dwCreator, out);
    return FAILED(hr) ? Fail(hr) : hr;
  }
  return Fail(E_UNEXPECTED);
}

STDMETHODIMP CDesktopApplication::get_AddressBookPim(IDispatch** ppPim) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return ppPim ? LookupPim(cidAddressBook, ppPim) : Fail(E_INVALIDARG);
}
STDMETHODIMP CDesktopApplication::get_AgendoPim(IDispatch** ppPim) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return ppPim ? LookupPim(cidAgendo, ppPim) : Fail(E_INVALIDARG);
}
STDMETHODIMP CDesktopApplication::get_JotterPim(IDispatch** ppPim) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return ppPim ? LookupPim(cidJotter, ppPim) : Fail(E_INVALIDARG);
}
STDMETHODIMP CDesktopApplication::get_ToDoPim(IDispatch** ppPim) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return ppPim ? LookupPim(cidToDo, ppPim) : Fail(E_INVALIDARG);
}

STDMETHODIMP CDesktopApplication::get_MainWindow(LONG* pWindow) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pWindow) return Fail(E_INVALIDARG);
  *pWindow = 0;
  HWND window = m_pHost ? m_pHost->GetMainWindow() : nullptr;
  // A missing or destroyed window leaves 0 and S_OK; only a failing HandleAsLong becomes an error.
  if (window && ::IsWindow(window) && !HandleAsLong(window, pWindow)) return Fail(E_UNEXPECTED);
  return S_OK;
}

STDMETHODIMP CDesktopApplication::get_ActivePim(LONG* pCreator) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pCreator) return Fail(E_INVALIDARG);
  *pCreator = m_pHost ? static_cast<LONG>(m_pHost->GetActiveCreator()) : 0;
  return S_OK;
}

STDMETHODIMP CDesktopApplication::get_DesktopUi(IDispatch** ppUi) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppUi) return Fail(E_INVALIDARG);
  *ppUi = nullptr;
  // Made on first read and cached, so every later read returns the same object, and only from then
  // do the UI events reach sinks.
  if (!m_spDesktopUi) {
    CComObject<CDesktopUi>* ui = nullptr;
    HRESULT hr = CComObject<CDesktopUi>::CreateInstance(&ui);
    if (FAILED(hr)) return Fail(hr);
    m_spDesktopUi = static_cast<IDispatch*>(static_cast<IDesktopUi*>(ui));
    m_pDesktopUiObj = ui;
  }
  *ppUi = m_spDesktopUi;
  (*ppUi)->AddRef();
  return S_OK;
}

STDMETHODIMP CDesktopApplication::get_Language(LONG* pLanguage) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pLanguage) return Fail(E_INVALIDARG);
  *pLanguage = m_pHost ? m_pHost->GetLanguage() : 0;
  return S_OK;
}

STDMETHODIMP CDesktopApplication::get_DesktopVersion(BSTR* pVersion) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pVersion) return Fail(E_INVALIDARG);
  char program[MAX_PATH] = {};
  CString version;
  // A module path that cannot be read, a failing Ordinal138 or an empty result all give "0.0.0".
  if (!::GetModuleFileName(nullptr, program, sizeof program) ||
      !Ordinal138(program, "ProductVersion", &version) || version.IsEmpty())
    version = "0.0.0";
  *pVersion = skarn::com::AllocBstr(std::string_view(version.GetString()));
  return S_OK;
}

STDMETHODIMP CDesktopApplication::get_ObjectModelVersion(LONG* pVersion) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pVersion) return Fail(E_INVALIDARG);
  *pVersion = kObjectModelVersion;
  return S_OK;
}

STDMETHODIMP CDesktopApplication::EventsAdvise(IUnknown* pUnknown, LONG* Cookie) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pUnknown || !Cookie) return Fail(E_INVALIDARG);
  DWORD cookie = 0;
  HRESULT hr = GetConnectionPoint()->Advise(pUnknown, &cookie);
  if (FAILED(hr)) return Fail(hr);
  *Cookie = static_cast<LONG>(cookie);
  return S_OK;
}

STDMETHODIMP CDesktopApplication::EventsUnadvise(LONG Cookie) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  HRESULT hr = GetConnectionPoint()->Unadvise(static_cast<DWORD>(Cookie));
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CDesktopApplication::get_PrivacyState(LONG* pState) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pState) return Fail(E_INVALIDARG);
  CTuvoDesktopOptions* options = m_pHost ? m_pHost->GetOptions() : nullptr;
  if (!options) return Fail(E_UNEXPECTED);
  *pState = !options->IsShowingPrivate() ? prvHidden : options->IsMaskingPrivate() ? prvMasked : prvShown;
  return S_OK;
}

STDMETHODIMP CDesktopApplication::SaveAll() {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  // A missing host and a failed save both give E_UNEXPECTED.
  return m_pHost && m_pHost->SaveAll() ? S_OK : Fail(E_UNEXPECTED);
}

STDMETHODIMP CDesktopApplication::get_ObjectModelPtr(LONG CreatorId, IDispatch** ppObjectModel) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppObjectModel) return Fail(E_INVALIDARG);
  *ppObjectModel = nullptr;
  const auto creator = static_cast<DWORD>(CreatorId);
  if (IsModuleCreator(creator)) return LookupPim(creator, ppObjectModel);
  HRESULT hr = ExtensionObjectModel(creator, ppObjectModel);
  return FAILED(hr) ? Fail(hr) : hr;
}

// The feature is ignored: every feature is reported unsupported, and Extra is left as the caller
// gave it.
STDMETHODIMP CDesktopApplication::IsFeatureSupported(LONG, LONG* Supported, LONG* Extra) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!Supported || !Extra) return Fail(E_INVALIDARG);
  *Supported = 0;
  return S_OK;
}

// ---- IDesktopApplication2 ---------------------------------------------------------------------------------

STDMETHODIMP CDesktopApplication::SwitchViews(LONG CreatorId) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  // Without a host nothing happens, and the call still succeeds.
  if (m_pHost) m_pHost->ActivateComponentByCreator(static_cast<DWORD>(CreatorId));
  return S_OK;
}

STDMETHODIMP CDesktopApplication::get_DesktopOptions(IDispatch** ppOptions) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppOptions) return Fail(E_INVALIDARG);
  *ppOptions = m_spOptions;
  (*ppOptions)->AddRef();
  return S_OK;
}

STDMETHODIMP CDesktopApplication::get_DatFilePath(LONG CreatorId, BSTR* pPath) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pPath) return Fail(E_INVALIDARG);
  *pPath = nullptr;
  CComponentManager* components = m_pHost ? m_pHost->GetComponentManager() : nullptr;
  CString folder;
  // m_pHost is non-null whenever components is; a creator without a data folder gives E_FAIL.
  if (!components || !components->GetDataFolder(static_cast<DWORD>(CreatorId), m_pHost->GetUserManager(),
                                                m_pHost->GetCurrentUser(), &folder))
    return Fail(E_FAIL);
  *pPath = skarn::com::AllocBstr(std::string_view(folder.GetString()));
  return S_OK;
}

STDMETHODIMP CDesktopApplication::get_CurrentThemeFileName(BSTR* pFile) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pFile) return Fail2(E_INVALIDARG);
  CString file;
  Ordinal146(&file);
  *pFile = skarn::com::AllocBstr(std::string_view(file.GetString()));
  return S_OK;
}

STDMETHODIMP CDesktopApplication::LoadExtension(LONG CreatorId, LONG) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  CComponentManager* components = m_pHost ? m_pHost->GetComponentManager() : nullptr;
  // Only extension components are searched; the WaitTillLoad argument is not read, and an unknown
  // creator still succeeds.
  auto* extension = components ? dynamic_cast<CComponentExt*>(components->FindByCreator(
                                     COMPONENT_KIND_EXTENSION, static_cast<DWORD>(CreatorId)))
                               : nullptr;
  // An extension already fully up is not brought up again.
  if (extension && !extension->IsFullyUp()) m_pHost->BringUpExtension(extension);
  return S_OK;
}

STDMETHODIMP CDesktopApplication::GetDefaultDropTarget(IDispatch** ppDropTarget) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppDropTarget) return Fail2(E_INVALIDARG);
  *ppDropTarget = m_spDropTarget;
  (*ppDropTarget)->AddRef();
  return S_OK;
}
