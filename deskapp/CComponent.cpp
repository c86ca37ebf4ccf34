/*
 * Implements the component base and the module-library component. The base succeeds by default and
 * builds the per-user data path. CComponentDLL loads the library in its constructor and calls its
 * init export to get a document template. It takes that template's first document and that
 * document's first view. Every later operation looks its export up by name when called, and Unload
 * tears down in reverse order.
 */
#include "deskapp/CComponent.h"

#include "deskapp/CComponentManager.h"
#include "deskapp/DeskAppResource.h"
#include "outside/tuvoui/CTuvoUICompDoc.h"
#include "outside/tabula/Result.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "sharekit/HostMessages.h"

IMPLEMENT_DYNAMIC(CComponent, CObject)
IMPLEMENT_DYNAMIC(CComponentDLL, CComponent)

namespace {

// Makes the folder when it does not exist (one level; a failure shows later, when the file is
// opened or saved).
void EnsureFolder(const CString& folder) {
  if (::GetFileAttributes(folder) == INVALID_FILE_ATTRIBUTES) ::CreateDirectory(folder, nullptr);
}

}  // namespace

// ---- CComponent ----------------------------------------------------------------------------------

CComponent::CComponent(CComponentManager* manager, int kind, const CString& name, DWORD creator, int slot)
    : m_pManager(manager), m_strName(name), m_dwCreator(creator), m_nSlot(slot), m_nKind(kind) {}

BOOL CComponent::IsReady() {
  return m_pManager && !m_strName.IsEmpty() && !m_bInitFailed && !m_bLoadFailed;
}

BOOL CComponent::LoadData(CUserMgr*, CUser*, int) {
  return TRUE;
}

BOOL CComponent::SaveData(CUserMgr*, CUser*) {
  return TRUE;
}

BOOL CComponent::SendDataPath(CUserMgr*, CUser*) {
  return TRUE;
}

CString CComponent::GetShortName() {
  CString text;
  // Example: "&Calendar (Day)\tCtrl+1" becomes "Calendar ", and the space before "(" stays.
  if (!GetMenuText(&text)) return CString();
  if (int tab = text.Find('\t'); tab >= 0) text = text.Left(tab);
  text.Remove('&');
  if (int paren = text.Find('('); paren >= 0) text = text.Left(paren);
  return text;
}

CString CComponent::BuildDataFilePath(CUserMgr* users, CUser* user) {
  // The user folder name is joined to the data root with no separator added. Each level is made
  // before the next is appended, since EnsureFolder makes one level only.
  CString folder = users->GetDataDirectory() + user->GetFolderName();
  EnsureFolder(folder);
  folder += "\\" + m_strDataDirectory;
  EnsureFolder(folder);
  return folder + "\\" + (m_dataFiles.GetSize() > 0 ? m_dataFiles[0] : CString());
}

// ---- CComponentDLL -------------------------------------------------------------------------------

CComponentDLL::CComponentDLL(CComponentManager* manager, const CString& moduleName, DWORD creator, int slot)
    : CComponent(manager, COMPONENT_KIND_MODULE, moduleName, creator, slot) {
  // Load is called here rather than from the base constructor, where a virtual call could not
  // reach this override.
  Load();
  // The priority export is read only once loading and init succeeded. Its result is capped at
  // MODULE_DEFAULT_PRIORITY, so a module can ask for a smaller value, never a larger one;
  // otherwise m_nPriority stays 2.
  if (IsReady())
    if (auto priority = reinterpret_cast<PFN_GETDLLPRIORITY>(GetExport(MODULE_EXPORT_PRIORITY)))
      m_nPriority = std::min(priority(), MODULE_DEFAULT_PRIORITY);
}

CComponentDLL::~CComponentDLL() {
  Unload();
}

FARPROC CComponentDLL::GetExport(const char* name) const {
  return m_hModule ? ::GetProcAddress(m_hModule, name) : nullptr;
}

void CComponentDLL::Load() {
  if (m_strName.IsEmpty()) {
    m_bLoadFailed = TRUE;
    return;
  }
  // Load failure (no name, or no library) and init failure (no init export, no host, or no view
  // afterwards) are kept in separate flags, and IsReady refuses either.
  m_hModule = ::AfxLoadLibrary(m_strName);
  if (!m_hModule) {
    m_bLoadFailed = TRUE;
    return;
  }
  auto initDll = reinterpret_cast<PFN_INITDLL>(GetExport(MODULE_EXPORT_INIT));
  CComponentHost* host = m_pManager ? m_pManager->GetHost() : nullptr;
  if (!initDll || !host) {
    m_bInitFailed = TRUE;
    return;
  }
  // The module gets the host frame and a command id of DESKTOP_COMPONENT_COMMAND_BASE plus the
  // manager's current module count; the call fills m_pTemplate.
  initDll(&m_pTemplate, host->GetHostFrame(),
          DESKTOP_COMPONENT_COMMAND_BASE + m_pManager->GetCount(COMPONENT_KIND_MODULE));
  // Only the first document and its first view are taken. A template without either leaves m_pView
  // null, which marks init as failed.
  if (m_pTemplate) {
    POSITION docPos = m_pTemplate->GetFirstDocPosition();
    m_pDocument = docPos ? m_pTemplate->GetNextDoc(docPos) : nullptr;
    POSITION viewPos = m_pDocument ? m_pDocument->GetFirstViewPosition() : nullptr;
    m_pView = viewPos ? m_pDocument->GetNextView(viewPos) : nullptr;
  }
  if (!m_pView) {
    m_bInitFailed = TRUE;
    return;
  }
  if (auto* view = dynamic_cast<CTuvoUICompView*>(m_pView)) view->m_pComponent = this;
}

void CComponentDLL::TakeAutomationObject(IDispatch* application) {
  auto pim = reinterpret_cast<PFN_GETPIMDISPATCH>(GetExport(MODULE_EXPORT_PIM_DISPATCH));
  if (!pim) return;
  IDispatch* object = nullptr;
  pim(application, &object);
  // Any earlier object is released and replaced by what the export returned, null included;
  // without the export the old object is kept.
  if (m_pAutomation) m_pAutomation->Release();
  m_pAutomation = object;
}

void DestroyDocTemplate(CDocTemplate* docTemplate) {
  if (!docTemplate) return;
  // Documents and views are gathered first because closing or removing them changes the lists the
  // POSITION walk follows.
  std::vector<CDocument*> documents;
  for (POSITION pos = docTemplate->GetFirstDocPosition(); pos;)
    documents.push_back(docTemplate->GetNextDoc(pos));
  for (CDocument* document : documents) {
    std::vector<CView*> views;
    for (POSITION pos = document->GetFirstViewPosition(); pos;) views.push_back(document->GetNextView(pos));
    if (views.empty()) {
      document->OnCloseDocument();
      continue;
    }
    // Removing the last view closes the document; each view goes with its window.
    for (CView* view : views) {
      // The frame's active view is cleared first so the frame keeps no pointer to a view about to
      // be destroyed.
      if (auto* frame = dynamic_cast<CFrameWnd*>(view->GetParent()); frame && frame->GetActiveView() == view)
        frame->SetActiveView(nullptr, FALSE);
      document->RemoveView(view);
      view->DestroyWindow();
    }
  }
  delete docTemplate;
}

void CComponentDLL::DestroyTemplate() {
  DestroyDocTemplate(m_pTemplate);
  m_pTemplate = nullptr;
  m_pDocument = nullptr;
  m_pView = nullptr;
}

void CComponentDLL::Unload() {
  if (m_pAutomation) {
    m_pAutomation->Release();
    m_pAutomation = nullptr;
  }
  // The template was made by the module's init export, so it is destroyed while the library is
  // still loaded. Term runs before the library is freed.
  DestroyTemplate();
  if (!m_hModule) return;
  if (auto term = reinterpret_cast<PFN_TERMDLL>(GetExport(MODULE_EXPORT_TERM))) term();
  ::AfxFreeLibrary(m_hModule);
  m_hModule = nullptr;
}

BOOL CComponentDLL::LoadBitmaps(std::array<CBitmap, 4>& images) {
  auto load = reinterpret_cast<PFN_LOADDLLBITMAP>(GetExport(MODULE_EXPORT_LOAD_BITMAP));
  if (!load) return FALSE;
  for (int which = 0; which < 4; ++which) load(which, &images[static_cast<size_t>(which)]);
  return TRUE;
}

BOOL CComponentDLL::GetBarText(CString* out) {
  auto text = reinterpret_cast<PFN_LOADDLLTEXT>(GetExport(MODULE_EXPORT_LOAD_TEXT));
  return text && text(MODULE_TEXT_BAR, out);
}

BOOL CComponentDLL::GetMenuText(CString* out) {
  auto text = reinterpret_cast<PFN_LOADDLLTEXT>(GetExport(MODULE_EXPORT_LOAD_TEXT));
  if (!text || !text(MODULE_TEXT_MENU, out)) return FALSE;
  // Anything after a tab is dropped here, so GetShortName's own tab cut finds none for modules.
  if (int tab = out->Find('\t'); tab >= 0) *out = out->Left(tab);
  return TRUE;
}

BOOL CComponentDLL::IsReady() {
  return CComponent::IsReady() && m_hModule && m_pTemplate && m_pDocument && m_pView;
}

BOOL CComponentDLL::LoadData(CUserMgr* users, CUser* user, int) {
  if (!m_pDocument || !users || !user) return FALSE;
  CString path = BuildDataFilePath(users, user);
  // The user is set on the document before opening, so the module's document knows whose file it
  // reads.
  if (auto* document = dynamic_cast<CTuvoUICompDoc*>(m_pDocument)) document->m_pUser = user;
  // A module's document opens a missing file as a new, empty one (a new user's data).
  return m_pDocument->OnOpenDocument(path);
}

// The file is left as it is (the document saves nothing over it). What can bring the data back:
// the copy the synchronisation keeps beside the file (the name with ".bak"), else a copy of the
// user's own; records archived before lie apart, in the archive files.
CString CComponentDLL::DescribeUnreadableData() {
  auto* document = dynamic_cast<CTuvoUICompDoc*>(m_pDocument);
  if (!document || document->m_nOpenFailure == 0) return CString();
  const CString& file = document->m_strDataFilePath;
  CString why = file + ": " + skarn::tabula::describeFileResult(document->m_nOpenFailure);
  CString text, kept, restore, archives;
  AfxFormatString2(text, IDS_DATA_UNREADABLE, GetShortName(), why);
  AfxLoadString(IDS_DATA_UNREADABLE_KEPT, kept);
  // The extension is swapped for ".bak" only when the last dot lies after the last backslash.
  // Example: "C:\d.x\cal.dat" gives "C:\d.x\cal.bak", and "C:\d.x\cal" (dot at 4, backslash at 6)
  // also gives "C:\d.x\cal.bak".
  const int dot = file.ReverseFind('.');
  const CString backup = (dot > file.ReverseFind('\\') ? file.Left(dot) : file) + ".bak";
  if (::GetFileAttributes(backup) != INVALID_FILE_ATTRIBUTES)
    AfxFormatString1(restore, IDS_DATA_RESTORE_BACKUP, backup);
  else
    AfxLoadString(IDS_DATA_RESTORE_OWN_COPY, restore);
  AfxLoadString(IDS_DATA_RESTORE_ARCHIVES, archives);
  return text + "\n" + kept + "\n\n" + restore + " " + archives;
}

BOOL CComponentDLL::SaveData(CUserMgr* users, CUser* user) {
  // With no document, users or user the path is empty, and this counts as a failed save reported
  // like any other.
  const CString path = m_pDocument && users && user ? BuildDataFilePath(users, user) : CString();
  const BOOL saved = !path.IsEmpty() && m_pDocument->OnSaveDocument(path);
  if (!m_pManager) return saved;
  SaveFailureNotice& notice = m_pManager->SaveFailures();
  if (saved) {
    notice.Saved(path);
    return TRUE;
  }
  const CString text = notice.Failed(GetShortName(), path);
  if (!text.IsEmpty() && m_pManager->GetHost()) m_pManager->GetHost()->ReportError(text);
  return FALSE;
}

BOOL CComponentDLL::SendDataPath(CUserMgr* users, CUser* user) {
  if (!m_pView || !users || !user) return FALSE;
  CString path = BuildDataFilePath(users, user);
  // SendMessage returns only after the view has handled the message, so the view reads the path
  // string while path is still alive.
  m_pView->SendMessage(WM_MODULE_SET_DOCUMENT_PATH, 0, reinterpret_cast<LPARAM>(path.GetString()));
  return TRUE;
}

BOOL CComponentDLL::InitialDisplay() {
  if (!m_pView) return FALSE;
  if (auto* view = dynamic_cast<CTuvoUICompView*>(m_pView))
    view->InitialDisplay();
  else
    m_pView->OnInitialUpdate();
  return TRUE;
}

BOOL CComponentDLL::LoadPropertyPage(CPropertyPage** out) {
  auto load = reinterpret_cast<PFN_LOADPROPERTYPAGE>(GetExport(MODULE_EXPORT_PROPERTY_PAGE));
  return load && load(0, out);
}

int CComponentDLL::GetBitmapResource() {
  auto resource = reinterpret_cast<PFN_GETDLLBITMAPRESOURCE>(GetExport(MODULE_EXPORT_BITMAP_RESOURCE));
  return resource ? resource(0) : -1;
}

BOOL CComponentDLL::CheckDataFile(int repair, int* count, CString* message) {
  auto check = reinterpret_cast<PFN_CHECKDATFILECONSISTENCY>(GetExport(MODULE_EXPORT_CHECK_DATA));
  // A module without the check export counts as consistent. Any exception from the check gives
  // FALSE, with MFC exceptions deleted.
  if (!check) return TRUE;
  try {
    return check(repair, count, message);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return FALSE;
}
