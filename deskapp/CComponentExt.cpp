/*
 * Wraps one extension run through a host library. LoadExtension loads the library, calls its
 * InitDLL export to get a document template, and keeps that template's first document and first
 * view; Unload undoes this in reverse order and frees the library. Every other service is an
 * optional export looked up by name at the moment of the call, so a missing export gets a default
 * answer instead of an error. Bringing the extension up follows a fixed order that flags record:
 * browser handle, page shown (after its dependencies), data opened through the document, then
 * first display.
 */
#include "deskapp/CComponentExt.h"

#include "deskapp/CComponentManager.h"
#include "deskapp/ComponentImages.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DeskAppShellResource.h"
#include "outside/exthub/ExthubTypes.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "sharekit/HostMessages.h"

// Registers the class with MFC's runtime type information, so IsKindOf can tell an extension apart
// from other CComponent objects.
IMPLEMENT_DYNAMIC(CComponentExt, CComponent)

CComponentExt::CComponentExt(CComponentManager* manager, const ExtensionRecord& record, int slot)
    : CComponent(manager, COMPONENT_KIND_EXTENSION, record.entry.keyName, record.creator, slot),
      m_record(record) {
  m_strDataDirectory = record.dataDirectory;
  // An extension lists a data file only when its record names one, so an empty name adds nothing
  // to m_dataFiles.
  if (!record.dataFile.IsEmpty()) m_dataFiles.Add(record.dataFile);
}

CComponentExt::~CComponentExt() {
  // After an explicit Unload, a second call here finds the object model and library already gone
  // and stops at the module check.
  Unload();
}

// Before LoadExtension succeeds, or after Unload, every lookup answers null, and each caller
// treats that as the export being absent.
FARPROC CComponentExt::GetExport(const char* name) const {
  return m_hModule ? ::GetProcAddress(m_hModule, name) : nullptr;
}

void CComponentExt::Unload() {
  // Teardown runs in reverse of LoadExtension: the object model, template, document and view all
  // came from the library's code, so they are let go before TermDLL runs and the library is freed.
  if (m_pObjectModel) {
    m_pObjectModel->Release();
    m_pObjectModel = nullptr;
  }
  DestroyDocTemplate(m_pTemplate);
  m_pTemplate = nullptr;
  // The document and view belonged to the destroyed template, so these pointers are only cleared,
  // not deleted.
  m_pDocument = nullptr;
  m_pView = nullptr;
  if (!m_hModule) return;
  // TermDLL is optional; when it is present it runs while the library is still mapped, just before
  // AfxFreeLibrary.
  if (auto term = reinterpret_cast<PFN_EXTHUB_TERMDLL>(GetExport("TermDLL"))) term();
  ::AfxFreeLibrary(m_hModule);
  m_hModule = nullptr;
}

BOOL CComponentExt::LoadExtension(const CString& hostLibrary, IDispatch* application) {
  // The host supplies the frame window, so without a manager or host nothing is loaded.
  CComponentHost* host = m_pManager ? m_pManager->GetHost() : nullptr;
  if (!host) return FALSE;
  m_hModule = ::AfxLoadLibrary(hostLibrary);
  if (!m_hModule) return FALSE;
  auto initDll = reinterpret_cast<PFN_EXTHUB_INITDLL>(GetExport("InitDLL"));
  // InitDLL receives the frame and a command ID equal to the base plus this component's slot; for
  // example, slot 3 gets DESKTOP_COMPONENT_COMMAND_BASE + 3. A missing InitDLL or a FALSE answer
  // unloads the library, so a failed call leaves nothing loaded.
  if (!initDll || !initDll(&m_pTemplate, host->GetHostFrame(),
                           DESKTOP_COMPONENT_COMMAND_BASE + static_cast<UINT>(m_nSlot))) {
    Unload();
    return FALSE;
  }
  // Only the first document and that document's first view are kept. A template with neither
  // leaves m_pView null, so IsReady answers FALSE even though LoadExtension returns TRUE.
  if (m_pTemplate) {
    POSITION docPos = m_pTemplate->GetFirstDocPosition();
    m_pDocument = docPos ? m_pTemplate->GetNextDoc(docPos) : nullptr;
    POSITION viewPos = m_pDocument ? m_pDocument->GetFirstViewPosition() : nullptr;
    m_pView = viewPos ? m_pDocument->GetNextView(viewPos) : nullptr;
  }
  if (m_pView) {
    // Views of this UI class get a back pointer to their component.
    if (auto* view = dynamic_cast<CTuvoUICompView*>(m_pView)) view->m_pComponent = this;
    // SetExtensionInfo, when exported, passes the view its creator, the record's action string and
    // the desktop application object.
    if (auto info = reinterpret_cast<PFN_EXTHUB_SETEXTENSIONINFO>(GetExport("SetExtensionInfo")))
      info(m_pDocument, m_pView, m_dwCreator, m_record.actionString, application);
  }
  return TRUE;
}

BOOL CComponentExt::LoadBitmaps(std::array<CBitmap, 4>& images) {
  // Image 0 decides whether the others are read; without a usable file it is the built-in picture.
  if (!ComponentImages::LoadFromFile(m_record.images[0], TRUE, images[0]) &&
      !ComponentImages::LoadBuiltIn(IDB_EXTENSION_DEFAULT, images[0]))
    return FALSE;
  // Images 1 to 3 are only tried from file; a failure leaves that bitmap unloaded and does not
  // change the result.
  for (size_t which = 1; which < 4; ++which)
    ComponentImages::LoadFromFile(m_record.images[which], TRUE, images[which]);
  return TRUE;
}

BOOL CComponentExt::GetBarText(CString* out) {
  *out = m_record.barText.IsEmpty() ? CString("Default") : m_record.barText;
  return TRUE;
}

BOOL CComponentExt::GetMenuText(CString* out) {
  *out = m_record.menuText.IsEmpty() ? CString("&Default") : m_record.menuText;
  return TRUE;
}

// The returned text is passed as the path argument of OnOpenDocument and OnSaveDocument. The user
// pointer is dereferenced here, so callers must pass a non-null user.
CString CComponentExt::DocumentText(CUserMgr* users, CUser* user) {
  CString path;
  if (!m_record.dataFile.IsEmpty() && !m_record.dataDirectory.IsEmpty())
    path = BuildDataFilePath(users, user);
  CString text;
  text.Format("%s\n%s\n", user->GetName().GetString(), path.GetString());
  return text;
}

void CComponentExt::ReportDataFailure(UINT message) {
  // The resource string is formatted with the short name and shown through the host; without a
  // manager or host the failure goes unreported.
  if (!m_pManager || !m_pManager->GetHost()) return;
  CString text;
  AfxFormatString1(text, message, GetShortName());
  m_pManager->GetHost()->ReportError(text);
}

BOOL CComponentExt::LoadData(CUserMgr* users, CUser* user, int) {
  // The third parameter is ignored. When the page is not shown yet, or the document, user manager
  // or user is null, the method returns FALSE without a message; only a failed OnOpenDocument is
  // reported.
  if (!m_bPageShown) return FALSE;
  if (!m_pDocument || !users || !user) return FALSE;
  // The flag takes OnOpenDocument's result, so a later call after a failure retries the open.
  m_bDataLoaded = m_pDocument->OnOpenDocument(DocumentText(users, user));
  if (!m_bDataLoaded) ReportDataFailure(IDS_LOAD_FAILED);
  return m_bDataLoaded;
}

BOOL CComponentExt::SaveData(CUserMgr* users, CUser* user) {
  if (!m_bDataLoaded) return TRUE;  // nothing was loaded, so nothing can be lost
  // Once data is loaded, a missing document or user is reported as a failed save, exactly like
  // OnSaveDocument returning FALSE.
  if (m_pDocument && users && user && m_pDocument->OnSaveDocument(DocumentText(users, user))) return TRUE;
  ReportDataFailure(IDS_SAVE_FAILED);
  return FALSE;
}

BOOL CComponentExt::InitialDisplay() {
  if (!m_pView) return FALSE;
  // CTuvoUICompView views use their own InitialDisplay; any other view gets MFC's OnInitialUpdate.
  if (auto* view = dynamic_cast<CTuvoUICompView*>(m_pView))
    view->InitialDisplay();
  else
    m_pView->OnInitialUpdate();
  // The step is marked done in both branches, so BringUp runs it only once.
  m_bFirstDisplayDone = TRUE;
  return TRUE;
}

int CComponentExt::ShowBrowser() {
  // The browser handle is made once and kept; a failed CreateWebBrowser leaves it null, so the
  // next call tries again.
  if (!m_hBrowser) {
    auto create = reinterpret_cast<PFN_EXTHUB_CREATEWEBBROWSER>(GetExport("CreateWebBrowser"));
    m_hBrowser = create ? create(m_pView, m_dwCreator) : nullptr;
    if (!m_hBrowser) return EXTENSION_NO_BROWSER;
  }
  if (!m_bPageShown) {
    // Dependencies get their browser and page first; their results are ignored, and null entries
    // and the component itself are skipped. DiscoverExtensions only stores extensions made earlier
    // in discovery order, so this recursion ends.
    for (CComponentExt* dependency : m_dependencies)
      if (dependency && dependency != this && !dependency->IsBrowserUp()) dependency->ShowBrowser();
    auto display = reinterpret_cast<PFN_EXTHUB_DISPLAYHTMLPAGE>(GetExport("DisplayHtmlPage"));
    // The record's waitTillLoad is passed through; a missing DisplayHtmlPage export counts as a
    // page that was not shown.
    m_bPageShown = display && display(m_pView, m_dwCreator, m_record.waitTillLoad);
    if (!m_bPageShown) return EXTENSION_NO_PAGE;
  }
  return EXTENSION_UP;
}

int CComponentExt::BringUp(CUserMgr* users, CUser* user) {
  // Each step runs only if it is not done yet. For example, a component whose browser and page are
  // up but whose data is not loaded goes straight to LoadData; any failure stops the sequence and
  // returns its code.
  if (!IsBrowserUp())
    if (int shown = ShowBrowser(); shown != EXTENSION_UP) return shown;
  if (!m_bDataLoaded && !LoadData(users, user, 1)) return EXTENSION_NO_DATA;
  // The result of the first display is ignored, so a failed display still returns EXTENSION_UP.
  if (!m_bFirstDisplayDone) InitialDisplay();
  return EXTENSION_UP;
}

IDispatch* CComponentExt::GetObjectModel() {
  // The object is cached after the first success and released in Unload. A missing export or a
  // FALSE answer leaves the cache null, so later calls ask again.
  if (m_pObjectModel) return m_pObjectModel;
  auto get = reinterpret_cast<PFN_EXTHUB_GETOBJECTMODEL>(GetExport("GetObjectModel"));
  IDispatch* object = nullptr;
  if (get && get(m_pDocument, m_pView, &object)) m_pObjectModel = object;
  return m_pObjectModel;
}

BOOL CComponentExt::DisplayPreferences() {
  // Both preference calls answer FALSE when the library lacks the export.
  auto display = reinterpret_cast<PFN_EXTHUB_PREFS>(GetExport("DisplayPrefsDialog"));
  return display && display(m_pView, m_dwCreator);
}

BOOL CComponentExt::QueryPreferencesCommand() {
  auto query = reinterpret_cast<PFN_EXTHUB_PREFS>(GetExport("OnUpdatePrefsDialog"));
  return query && query(m_pView, m_dwCreator);
}

BOOL CComponentExt::CheckDataFile(int repair, int* count, CString* message) {
  auto check = reinterpret_cast<PFN_EXTHUB_CHECKDATFILE>(GetExport("CheckDatFileConsistency"));
  // Without a consistency export, the data file passes.
  if (!check) return TRUE;
  try {
    // The library's answer is returned unchanged. A thrown CException pointer is deleted, as MFC
    // expects, and any exception ends in a pass.
    return check(m_pView, repair, count, message);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return TRUE;
}

BOOL CComponentExt::GetDependencies(std::vector<DWORD>& out) const {
  // Hands back the record's dependency creators and never fails.
  out = m_record.depends;
  return TRUE;
}
