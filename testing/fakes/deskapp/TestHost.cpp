/*
 * Implements the test desktop frame. The constructor registers the window class, creates a visible
 * frame with a locator-tagged main menu and makes it the application's main window; the destructor
 * undoes this in reverse. loadModule drives a module library through its exports and keeps each
 * accepted component in m_components, where its index equals its slot and its View menu position.
 * reject and unloadModule share takeApart for teardown. Activation moves the control id
 * DESKTOP_COMPONENT_COMMAND_BASE onto the shown view, and activeComponent finds the active
 * component by that id. WindowProc records host messages, answers the ones the frame handles and
 * passes the rest on to CFrameWnd.
 */
#include "testing/fakes/deskapp/TestHost.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Files.h"
#include "platform/base/ModuleTable.h"
#include "platform/com/COM.h"
#include "platform/ipc/Atoms.h"
#include "platform/ui/Headless.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/ui/PointerMessages.h"
#include "sharekit/CMenuItemLocater.h"
#include "testing/AlarmApplication.h"

namespace skarn::testing {

namespace {

// The desktop's messages for rejected modules.
constexpr const char* kUnnamedModule = "Error: Attempted initialization of an unnamed module.";
// The %s receives the module name through formatted().
constexpr const char* kModuleFailedToLoad = "Error: %s module failed to load.";
constexpr const char* kModuleFailedInit = "Error: %s module failed initialization.";

// One entry of the main menu: text and command id, or a separator (id 0).
struct MenuEntry {
  // buildMenu tests only a null text to append a separator, so the id of a separator entry is
  // never read.
  const char* text;
  UINT id;
};
// A menu-bar popup: one locator tags the popup itself, and one locator tags each of its items,
// separators included.
struct MenuPopup {
  const char* text;
  DWORD locator;
  // Read only when itemLocators is empty, where item i gets firstItemLocator + i; File's third
  // item, Revert, gets MENU_LOCATOR_FILE_OPEN_ARCHIVE + 2.
  DWORD firstItemLocator;
  std::vector<MenuEntry> items;
  std::vector<DWORD> itemLocators;  // empty: firstItemLocator + position
};

// A function-local static, built on the first call and shared by every host. Help lists its item
// locators explicitly, so its firstItemLocator of 0 is never read.
const std::vector<MenuPopup>& mainMenu() {
  static const std::vector<MenuPopup> menu = {
      {"&File",
       MENU_LOCATOR_FILE,
       MENU_LOCATOR_FILE_OPEN_ARCHIVE,
       {{"Open &Archive...", 32921},
        {"&Save All", 32912},
        {"&Revert", 32902},
        {nullptr, 0},
        {"Page Set&up...", 57606},
        {"&Print...\tCtrl+P", 57607},
        {nullptr, 0},
        {"E&xit", 57665}},
       {}},
      {"&Edit",
       MENU_LOCATOR_EDIT,
       MENU_LOCATOR_EDIT_UNDO,
       {{"&Undo\tCtrl+Z", 57643},
        {nullptr, 0},
        {"Cu&t\tCtrl+X", 57635},
        {"&Copy\tCtrl+C", 57634},
        {"&Paste\tCtrl+V", 57637},
        {"&Delete\tDel", 32904},
        {nullptr, 0},
        {"Select &All\tCtrl+A", 32901},
        {nullptr, 0},
        {"&Find...\tCtrl+F", 20156}},
       {}},
      {"&View",
       MENU_LOCATOR_VIEW,
       MENU_LOCATOR_VIEW_SEPARATOR,
       {{nullptr, 0},
        {"&Show Private Records", 32910},
        {"&Mask Private Records", 32834},
        {"&Hide Private Records", 32911}},
       {}},
      {"&Tools",
       MENU_LOCATOR_TOOLS,
       MENU_LOCATOR_TOOLS_CATEGORIES,
       {{"&Categories...", 32903},
        {"&Users...", 32900},
        {nullptr, 0},
        {"&Options...", 32913},
        {"&Preferences...", 32914}},
       {}},
      {"&Help",
       MENU_LOCATOR_HELP,
       0,
       {{"&Help", 57667}, {nullptr, 0}, {"&About...", 57664}},
       {MENU_LOCATOR_HELP_HELP, MENU_LOCATOR_HELP_SEPARATOR, MENU_LOCATOR_HELP_ABOUT}},
  };
  return menu;
}

// CString::Format with a single string argument, used to put the module name into the rejection
// messages.
CString formatted(const char* format, const char* argument) {
  CString text;
  text.Format(format, argument);
  return text;
}

}  // namespace

// m_systemZone captures the zone library's system zone before any module can change it; the
// destructor sets it back.
TestHost::TestHost() : m_systemZone(tzuGetSystemTimezone()) {
  // An application object is made only when the process has none, and m_ownApp keeps it for the
  // host's lifetime.
  if (!AfxGetApp()) m_ownApp = std::make_unique<CWinApp>("Skarn Desktop");
  declarePointerMessages();
  m_findLookup = [](CWnd* view) { return dynamic_cast<HostFindView*>(view); };
  // If the class or the window cannot be made, construction stops here: the host then has no
  // m_hWnd and no menu, and it does not become the main window.
  if (!registerWindowClass()) return;
  if (!Create(DESKTOP_MAIN_FRAME_CLASS, "Skarn Desktop", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
              CRect(0, 0, 640, 480)))
    return;
  // The menu is attached only when it was fully built; m_menu keeps the handle, which is why the
  // destructor detaches it before DestroyWindow.
  if (buildMenu()) SetMenu(&m_menu);
  CWinApp* app = AfxGetApp();
  // The previous main window is saved so the destructor can restore it instead of leaving a
  // dangling pointer to this frame.
  m_previousMainWnd = app->m_pMainWnd;
  app->m_pMainWnd = this;
}

void TestHost::declarePointerMessages() {
  // Each table entry declares one message with its first and last code to the window layer.
  for (const DESKTOP_POINTER_MESSAGE& entry : DESKTOP_POINTER_MESSAGES)
    skarn::DeclarePointerMessage(entry.message, entry.firstCode, entry.lastCode);
}

TestHost::~TestHost() {
  // Components are taken apart while the frame and its views still exist. A component already
  // unloaded has null handles, so takeApart does nothing for it.
  for (auto& component : m_components) takeApart(*component);
  // The frame stops being the main window before it is destroyed: destroying the main window
  // posts WM_QUIT, which would end the next modal loop of the test program at once.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = m_previousMainWnd;
  // Only when creation succeeded; detaching the menu first keeps DestroyWindow from destroying the
  // menu that m_menu still owns.
  if (m_hWnd) {
    SetMenu(nullptr);
    DestroyWindow();
  }
  // The alarm application a module started outlives its modules, as a tray program does: the
  // test's desktop ends with what it started.
  EndAlarmApplications();
  // The Date Book's view set the zone library's system zone from the zone the system had (the
  // test's): it goes with the desktop, as it does at the program's end.
  tzuSetSystemTimezone(m_systemZone.c_str());
}

bool TestHost::registerWindowClass() {
  WNDCLASS wc{};
  // The class is registered once per process, and later hosts reuse it. AfxWndProc routes the
  // frame's messages into MFC and so to WindowProc.
  if (::GetClassInfo(AfxGetInstanceHandle(), DESKTOP_MAIN_FRAME_CLASS, &wc)) return true;
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = AfxWndProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  // COLOR_WINDOW + 1 is the Win32 form for using a system colour as the class background brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = DESKTOP_MAIN_FRAME_CLASS;
  return AfxRegisterClass(&wc);
}

// The desktop's main menu, each popup and item tagged with its locator as item data.
bool TestHost::buildMenu() {
  // If the bar cannot be created, the constructor leaves the frame without a menu, and the View
  // menu items and locator lookups then find nothing.
  if (!m_menu.CreateMenu()) return false;
  CMenuItemLocater locater;
  UINT popupPosition = 0;
  for (const MenuPopup& popup : mainMenu()) {
    HMENU items = ::CreatePopupMenu();
    for (UINT i = 0; i < popup.items.size(); ++i) {
      const MenuEntry& entry = popup.items[i];
      if (entry.text)
        ::AppendMenu(items, MF_STRING, entry.id, entry.text);
      else
        ::AppendMenu(items, MF_SEPARATOR, 0, nullptr);
      // Separators take a locator too: in Edit, the separator at position 1 gets
      // MENU_LOCATOR_EDIT_UNDO + 1.
      DWORD locator = popup.itemLocators.empty() ? popup.firstItemLocator + i : popup.itemLocators[i];
      // Tags the item at position i, the position at which the entry was just appended.
      locater.SetMenuLocator(items, i, locator);
    }
    m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(items), popup.text);
    // popupPosition follows the append order, from File at 0 to Help at 4.
    locater.SetMenuLocator(m_menu.m_hMenu, popupPosition++, popup.locator);
  }
  return true;
}

// ---- Loading ---------------------------------------------------------------------------------------

FARPROC TestHost::exportOf(const HostComponent& component, const char* name) const {
  // A component without a library, either a fake view or a module already taken apart, has no
  // exports, so each module call on it falls back.
  return component.module ? ::GetProcAddress(component.module, name) : nullptr;
}

HostComponent* TestHost::loadModule(const char* moduleName, DWORD creator, const char* dataDirectory,
                                    const char* dataFile) {
  auto owned = std::make_unique<HostComponent>();
  HostComponent* component = owned.get();
  // The slot is the index the component will have in m_components. The component is pushed only on
  // success, so a rejected module leaves that slot to the next one.
  component->slot = componentCount();
  component->creator = creator;
  // A null name becomes empty and is rejected with kUnnamedModule before any LoadLibrary call.
  component->moduleName = moduleName ? moduleName : "";
  component->dataDirectory = dataDirectory;
  component->dataFile = dataFile;

  if (component->moduleName.IsEmpty()) {
    reject(std::move(owned), kUnnamedModule);
    return nullptr;
  }
  component->module = ::LoadLibrary(component->moduleName);
  if (!component->module) {
    reject(std::move(owned), formatted(kModuleFailedToLoad, component->moduleName));
    return nullptr;
  }
  // The same message serves every failure after the library has loaded.
  const CString failedInit = formatted(kModuleFailedInit, component->moduleName);
  auto initDll = reinterpret_cast<PFN_INITDLL>(exportOf(*component, MODULE_EXPORT_INIT));
  if (!initDll) {
    reject(std::move(owned), failedInit);
    return nullptr;
  }
  // The id handed to InitDLL counts only loaded modules (m_moduleCount), while slot counts fake
  // components too: with one fake added first, the first module gets base + 0 here but slot 1.
  initDll(&component->docTemplate, this, DESKTOP_COMPONENT_COMMAND_BASE + m_moduleCount);
  // The template's first document and that document's first view become the component's. A
  // template without either leaves view null, and the module is rejected.
  if (component->docTemplate) {
    POSITION docPos = component->docTemplate->GetFirstDocPosition();
    component->document = docPos ? component->docTemplate->GetNextDoc(docPos) : nullptr;
    POSITION viewPos = component->document ? component->document->GetFirstViewPosition() : nullptr;
    component->view = viewPos ? component->document->GetNextView(viewPos) : nullptr;
  }
  if (!component->view) {
    reject(std::move(owned), failedInit);
    return nullptr;
  }
  if (auto priority = reinterpret_cast<PFN_GETDLLPRIORITY>(exportOf(*component, MODULE_EXPORT_PRIORITY)))
    component->priority = std::min(priority(), MODULE_DEFAULT_PRIORITY);
  if (auto pim = reinterpret_cast<PFN_GETPIMDISPATCH>(exportOf(*component, MODULE_EXPORT_PIM_DISPATCH))) {
    IDispatch* object = nullptr;
    // The first argument is passed as null. Whatever the export leaves in object is kept as the
    // one owned reference that takeApart releases.
    pim(nullptr, &object);
    component->automationObject = object;
  }

  // The bar button, then the View menu item, as the frame adds them.
  auto loadText = reinterpret_cast<PFN_LOADDLLTEXT>(exportOf(*component, MODULE_EXPORT_LOAD_TEXT));
  // Bar text is required: a missing LoadDllText export or a failed call rejects the module.
  if (!loadText || !loadText(MODULE_TEXT_BAR, &component->barText)) {
    reject(std::move(owned), failedInit);
    return nullptr;
  }
  if (auto loadBitmap =
          reinterpret_cast<PFN_LOADDLLBITMAP>(exportOf(*component, MODULE_EXPORT_LOAD_BITMAP))) {
    // All four images are requested, but hasImages depends only on image 0 having a handle.
    for (int which = 0; which < 4; ++which) loadBitmap(which, &component->images[which]);
    component->hasImages = component->images[0].GetSafeHandle() != nullptr;
  }
  CString menuText;
  // Menu text is optional and is cut at its first tab, so "Tasks\tF3" becomes "Tasks";
  // addViewMenuItem appends its own key.
  if (loadText(MODULE_TEXT_MENU, &menuText)) {
    int tab = menuText.Find('\t');
    component->menuText = tab >= 0 ? menuText.Left(tab) : menuText;
  }
  // Only from here is the component counted and owned by the host; its View menu item follows.
  ++m_moduleCount;
  m_components.push_back(std::move(owned));
  addViewMenuItem(*component);
  return component;
}

// A fake has no library, template or document. Exports, hints and data checks skip it, but
// activation treats it like any component, and find does too when the lookup accepts its view.
HostComponent* TestHost::addFakeComponent(CWnd* view, DWORD creator, const char* menuText) {
  auto owned = std::make_unique<HostComponent>();
  owned->slot = componentCount();
  owned->creator = creator;
  owned->view = view;
  owned->barText = owned->menuText = menuText;
  m_components.push_back(std::move(owned));
  addViewMenuItem(*m_components.back());
  return m_components.back().get();
}

// A rejected component: the error is kept, its views and template are destroyed, the library freed.
// The component never joins the host, so the next one gets the same slot.
void TestHost::reject(std::unique_ptr<HostComponent> component, const CString& error) {
  // lastError keeps only the latest rejection, while errors() keeps them all in order.
  m_lastError = error;
  m_errors.push_back(error);
  // The HostComponent is deleted when the owning pointer goes out of scope at the end of this
  // call.
  takeApart(*component);
}

void TestHost::unloadModule(HostComponent* component) {
  // The component stays in m_components with its slot and its View menu item; only its resources
  // are released, so a second call finds nothing left to release.
  if (component) takeApart(*component);
}

// Releases the automation object and destroys the views and template while the library that made
// them is still loaded; TermDLL runs last, just before FreeLibrary.
void TestHost::takeApart(HostComponent& component) {
  if (component.automationObject) {
    component.automationObject->Release();
    component.automationObject = nullptr;
  }
  if (component.docTemplate) {
    // Documents and views are first copied into vectors, because closing or removing them changes
    // the lists being walked.
    std::vector<CDocument*> documents;
    for (POSITION pos = component.docTemplate->GetFirstDocPosition(); pos;)
      documents.push_back(component.docTemplate->GetNextDoc(pos));
    for (CDocument* document : documents) {
      std::vector<CView*> views;
      for (POSITION pos = document->GetFirstViewPosition(); pos;) views.push_back(document->GetNextView(pos));
      // A document without views is closed directly.
      if (views.empty()) {
        document->OnCloseDocument();
        continue;
      }
      // Removing the last view closes the document; each view then goes with its window.
      for (CView* view : views) {
        // The frame's active-view pointer is cleared first so it never refers to a destroyed view.
        if (GetActiveView() == view) SetActiveView(nullptr, FALSE);
        document->RemoveView(view);
        view->DestroyWindow();
      }
    }
    delete component.docTemplate;
    component.docTemplate = nullptr;
  }
  component.document = nullptr;
  if (component.module) {
    // For a fake component, where module is null, the view is left alone because the host did not
    // create that window.
    component.view = nullptr;
    for (CBitmap& image : component.images) image.DeleteObject();
    if (auto term = reinterpret_cast<PFN_TERMDLL>(exportOf(component, MODULE_EXPORT_TERM))) term();
    ::FreeLibrary(component.module);
    component.module = nullptr;
  }
}

// Inserts the item at position slot in View, ahead of the popup's fixed entries, so components
// appear in slot order. Its command, base + slot, is what onComponentCommand maps back to the
// slot.
void TestHost::addViewMenuItem(const HostComponent& component) {
  CMenuItemLocater locater;
  UINT viewPopup = 0;
  // Without a View popup, as when no menu was built, nothing is added.
  if (!locater.GetMenuPosition(m_menu.m_hMenu, MENU_LOCATOR_VIEW, &viewPopup)) return;
  HMENU popup = ::GetSubMenu(m_menu.m_hMenu, static_cast<int>(viewPopup));
  CString text = component.menuText;
  // Slots 0 to 8 get keys F2 to F10: slot 0 shows "\tF2" and slot 8 shows "\tF10"; later slots get
  // no key.
  if (component.slot <= 8) {
    CString key;
    key.Format("\tF%d", component.slot + 2);
    text += key;
  }
  ::InsertMenu(popup, static_cast<UINT>(component.slot), MF_BYPOSITION | MF_STRING,
               DESKTOP_COMPONENT_COMMAND_BASE + component.slot, text);
}

HostComponent* TestHost::component(int slot) const {
  // Out-of-range slots, negative ones included, give null.
  return slot >= 0 && slot < componentCount() ? m_components[slot].get() : nullptr;
}

HostComponent* TestHost::findByCreator(DWORD creator) const {
  // The first component with that creator wins; loading does not reject a duplicate creator.
  for (const auto& component : m_components)
    if (component->creator == creator) return component.get();
  return nullptr;
}

// ---- The module interface ------------------------------------------------------------------------------

int TestHost::getBitmapResource(const HostComponent& component) {
  auto resource =
      reinterpret_cast<PFN_GETDLLBITMAPRESOURCE>(exportOf(component, MODULE_EXPORT_BITMAP_RESOURCE));
  // Returns -1 when the export is missing; otherwise the export is called with 0.
  return resource ? resource(0) : -1;
}

std::unique_ptr<CPropertyPage> TestHost::loadPropertyPage(const HostComponent& component) {
  auto load = reinterpret_cast<PFN_LOADPROPERTYPAGE>(exportOf(component, MODULE_EXPORT_PROPERTY_PAGE));
  CPropertyPage* page = nullptr;
  // Gives null without the export or when the call fails; otherwise the caller owns the page.
  if (!load || !load(0, &page)) return nullptr;
  return std::unique_ptr<CPropertyPage>(page);
}

BOOL TestHost::checkAllDataFiles(int repair, CString* report) {
  BOOL result = TRUE;
  // The same counter is passed to every module's check in turn.
  int count = 0;
  for (const auto& component : m_components) {
    auto check =
        reinterpret_cast<PFN_CHECKDATFILECONSISTENCY>(exportOf(*component, MODULE_EXPORT_CHECK_DATA));
    if (!check) continue;
    CString message;
    BOOL consistent = FALSE;
    // Any exception counts as a failure: consistent stays FALSE, and the message, possibly empty,
    // is still reported.
    try {
      consistent = check(repair, &count, &message);
    } catch (CException* e) {
      e->Delete();
    } catch (...) {
    }
    // report must be non-null whenever some module's check fails.
    if (!consistent) {
      *report += message + "\n";
      result = FALSE;
    }
  }
  return result;
}

CString TestHost::dataFolder(const HostComponent& component) const {
  CString folder;
  // With the defaults this gives "C:\Tuvo\TestUser\" plus the data directory. No separator is
  // added after the root, so the root must end with one. Unlike dataFilePath, this creates no
  // folders.
  folder.Format("%s%s\\%s", static_cast<const char*>(m_dataRoot), static_cast<const char*>(m_userFolder),
                static_cast<const char*>(component.dataDirectory));
  return folder;
}

CString TestHost::dataFilePath(const HostComponent& component) {
  ::CreateDirectory(m_dataRoot, nullptr);  // the desktop's data root always exists
  // Each level is created separately because CreateDirectory makes one level only; errors such as
  // a folder already existing are ignored.
  CString userFolder = m_dataRoot + m_userFolder;
  ::CreateDirectory(userFolder, nullptr);
  CString folder = userFolder + "\\" + component.dataDirectory;
  ::CreateDirectory(folder, nullptr);
  return folder + "\\" + component.dataFile;
}

BOOL TestHost::sendDataPath(const HostComponent& component) {
  // Needs a view and a current user; nothing is created or sent otherwise.
  if (!component.view || !m_hasUser) return FALSE;
  // The path buffer lives only until SendMessage returns, so a view that keeps the path must copy
  // it.
  CString path = dataFilePath(component);
  component.view->SendMessage(WM_MODULE_SET_DOCUMENT_PATH, 0,
                              reinterpret_cast<LPARAM>(static_cast<LPCSTR>(path)));
  return TRUE;
}

// ---- Activation --------------------------------------------------------------------------------

HostComponent* TestHost::activeComponent() const {
  // The active component is the first one, in slot order, whose view is a live, visible window
  // with the id DESKTOP_COMPONENT_COMMAND_BASE; no index is stored.
  for (const auto& component : m_components)
    if (component->view && component->view->GetSafeHwnd() &&
        component->view->GetDlgCtrlID() == static_cast<int>(DESKTOP_COMPONENT_COMMAND_BASE) &&
        component->view->IsWindowVisible())
      return component.get();
  return nullptr;
}

BOOL TestHost::askMayLeave() {
  HostComponent* active = activeComponent();
  // With no active component, or one without a document, there is nothing to veto.
  if (!active || !active->document) return TRUE;
  DESKTOP_VETO_RECORD veto;
  // The veto record travels as the hint object; any view that sets refused keeps the active
  // component.
  active->document->UpdateAllViews(nullptr, DESKTOP_HINT_MAY_LEAVE, reinterpret_cast<CObject*>(&veto));
  return veto.refused == 0;
}

BOOL TestHost::activateComponent(int slot) {
  HostComponent* next = component(slot);
  if (!next || !next->view || !next->view->GetSafeHwnd()) return FALSE;
  HostComponent* old = activeComponent();
  // The veto is asked even when the slot is already active; a refusal returns FALSE before the
  // activation is recorded.
  if (!askMayLeave()) return FALSE;
  // Recorded before the same-view shortcut, so re-activating the active slot still appears in
  // activations().
  m_activations.push_back(slot);
  if (old == next) return TRUE;
  CWnd* oldView = old ? old->view : nullptr;
  // With no active component, whatever child holds the id is taken as the old view, so the id does
  // not end up on two windows.
  if (!oldView) oldView = FromHandlePermanent(::GetDlgItem(m_hWnd, DESKTOP_COMPONENT_COMMAND_BASE));
  // The ids are swapped: if A holds the base id and B holds 5, then afterwards B holds the base id
  // and A holds 5.
  if (next->view->GetDlgCtrlID() != static_cast<int>(DESKTOP_COMPONENT_COMMAND_BASE)) {
    int formerId = next->view->GetDlgCtrlID();
    if (oldView && oldView != next->view) oldView->SetDlgCtrlID(formerId);
    next->view->SetDlgCtrlID(DESKTOP_COMPONENT_COMMAND_BASE);
  }
  SetActiveView(dynamic_cast<CView*>(next->view));
  // Layout is recalculated after the id change, then the new view is shown and the old one hidden.
  RecalcLayout();
  next->view->ShowWindow(SW_SHOW);
  if (oldView && oldView != next->view) oldView->ShowWindow(SW_HIDE);
  return TRUE;
}

// ---- What the host sends -------------------------------------------------------------------------

void TestHost::sendToModuleViews(UINT message, WPARAM wParam, LPARAM lParam) {
  // FALSE limits the send to direct children of the frame.
  SendMessageToDescendants(message, wParam, lParam, FALSE);
}

LRESULT TestHost::sendToActiveView(UINT message, WPARAM wParam, LPARAM lParam) {
  HostComponent* active = activeComponent();
  // Returns 0 when no component is active.
  return active ? active->view->SendMessage(message, wParam, lParam) : 0;
}

void TestHost::broadcastHint(LPARAM hint, CObject* object) {
  // Components without a document, such as fakes, are skipped.
  for (const auto& component : m_components)
    if (component->document) component->document->UpdateAllViews(nullptr, hint, object);
}

// ---- Find across modules ---------------------------------------------------------------------------

std::vector<FindHit> TestHost::findInModules(const char* text, int wholeWord, int matchCase) {
  std::vector<HostComponent*> order;
  HostComponent* active = activeComponent();
  // The active component is searched first and then the rest in slot order, so the active
  // component's hits come first.
  if (active) order.push_back(active);
  for (const auto& component : m_components)
    if (component.get() != active) order.push_back(component.get());

  std::vector<FindHit> hits;
  for (HostComponent* component : order) {
    // By default, views that are not HostFindView are skipped.
    HostFindView* view = component->view ? m_findLookup(component->view) : nullptr;
    if (!view) continue;
    CString searched = text;
    view->SetFindParameters(searched, wholeWord, matchCase);
    view->BeginGlobalFind();
    FindHit hit;
    while (view->GlobalFindNext(&hit, text, matchCase, wholeWord)) {
      // Each hit is tagged with its slot, and reset after being stored so that no field carries
      // into the next call.
      hit.slot = component->slot;
      hits.push_back(hit);
      hit = FindHit{};
    }
  }
  return hits;
}

BOOL TestHost::goToItem(int slot, LONG itemId, const char* text) {
  HostComponent* target = component(slot);
  HostFindView* view = target && target->view ? m_findLookup(target->view) : nullptr;
  if (!view) return FALSE;
  view->SetGotoItem(itemId, text);
  // Posted rather than sent, so activation through onComponentCommand happens after this returns,
  // when the message loop runs.
  if (target != activeComponent()) PostMessage(WM_COMMAND, DESKTOP_COMPONENT_COMMAND_BASE + slot, 0);
  return TRUE;
}

// ---- State -------------------------------------------------------------------------------------------

void TestHost::setCurrentUser(const char* name, LONG id, const char* folder) {
  // Setting a user also reverses clearCurrentUser.
  m_userName = name;
  m_userId = id;
  m_userFolder = folder;
  m_hasUser = true;
}

int TestHost::receivedCount(UINT message) const {
  // Counts only what m_received holds: host messages since the last clearReceived.
  return static_cast<int>(
      std::count_if(m_received.begin(), m_received.end(),
                    [message](const ReceivedMessage& m) { return m.message == message; }));
}

bool TestHost::renderToPng(const std::string& path) {
  return skarn::Headless::renderToPng(m_hWnd, path);
}

// ---- Messages the frame answers -------------------------------------------------------------------

bool TestHost::isHostMessage(UINT message) {
  // Only these messages are recorded in m_received; WM_COMMAND and ordinary window messages are
  // not.
  switch (message) {
    case WM_DESKTOP_COMPONENT_REQUEST:
    case WM_DESKTOP_ARCHIVE_MODE:
    case WM_DESKTOP_GET_USER_RAW:
    case WM_DESKTOP_GET_RESERVED:
    case WM_DESKTOP_SYNC_NOTIFY:
    case WM_DESKTOP_BUSY:
    case WM_DESKTOP_PROMPT_PASSWORD:
    case WM_DESKTOP_GET_OPTIONS:
    case WM_DESKTOP_THEME_CHANGED:
    case WM_DESKTOP_FILES_DROPPED:
    case WM_DESKTOP_EDIT_USERS:
    case WM_DESKTOP_USERS_CHANGED:
    case WM_DESKTOP_ACTIVATE_COMPONENT:
    case WM_DESKTOP_COMMAND_LINE:
    case WM_DESKTOP_PROCESS_PENDING_FILES:
    case WM_DESKTOP_ADDIN_MENU:
    case WM_DESKTOP_ADDIN_COMMAND:
    case WM_DESKTOP_CALL_FRAME:
    case WM_DESKTOP_LIST_QUERY:
    case WM_DESKTOP_STARTUP_DONE:
    case WM_DESKTOP_GET_MODAL_COUNT:
    case WM_DESKTOP_SAVE_COMPONENT:
    case WM_DESKTOP_RELOAD_COMPONENT:
    case WM_DESKTOP_SAVE_ALL:
    case WM_DESKTOP_RELOAD_ALL:
    case WM_DESKTOP_FORWARD_TO_COMPONENT:
    case WM_DESKTOP_GET_CURRENT_USER:
    case WM_DESKTOP_SET_BAR_WIDTH:
    case WM_MODULE_ADDRESS_REQUEST:
      return true;
    default:
      return false;
  }
}

LRESULT TestHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The record is made before handling, so a message the frame answers itself is recorded too; its
  // pointers are only valid during this call.
  if (isHostMessage(message)) m_received.push_back({message, wParam, lParam});
  switch (message) {
    case WM_DESKTOP_GET_OPTIONS:
      // lParam points to a pointer that receives the frame's own options object; a zero lParam is
      // answered without writing anything.
      if (lParam) *reinterpret_cast<CTuvoDesktopOptions**>(lParam) = &m_options;
      return 0;
    case WM_DESKTOP_COMPONENT_REQUEST:
      return onComponentRequest(wParam, lParam);
    case WM_DESKTOP_GET_CURRENT_USER:
      return onGetCurrentUser(wParam, lParam);
    case WM_DESKTOP_BUSY:
      return onBusy(wParam, lParam);
    case WM_DESKTOP_SYNC_NOTIFY:
      return onSyncNotify(wParam);
    case WM_DESKTOP_ACTIVATE_COMPONENT:
      return onActivateComponent(wParam);
    case WM_DESKTOP_COMMAND_LINE:
      return onCommandLine(wParam);
    case WM_DESKTOP_GET_MODAL_COUNT:
      return m_modalCount;
    case WM_COMMAND:
      // After the component check, WM_COMMAND still falls through to CFrameWnd, so menu commands
      // keep their normal routing.
      onComponentCommand(wParam);
      break;
    default:
      break;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT TestHost::onComponentRequest(WPARAM code, LPARAM lParam) {
  // Gives -1 when no component with that creator is held; otherwise gives its View menu command
  // id.
  auto commandIdOf = [this](DWORD creator) -> LRESULT {
    HostComponent* found = findByCreator(creator);
    return found ? static_cast<LRESULT>(DESKTOP_COMPONENT_COMMAND_BASE + found->slot) : -1;
  };
  switch (code) {
    case DESKTOP_REQUEST_TODO_COMMAND_ID:
      return commandIdOf(DESKTOP_CREATOR_TODO);
    case DESKTOP_REQUEST_ADDRESS_COMMAND_ID:
      return commandIdOf(DESKTOP_CREATOR_ADDRESS);
    case DESKTOP_REQUEST_ADDRESS_FOLDER:
    case DESKTOP_REQUEST_DATE_FOLDER:
    case DESKTOP_REQUEST_MEMO_FOLDER:
    case DESKTOP_REQUEST_TODO_FOLDER: {
      static constexpr DWORD kCreators[] = {DESKTOP_CREATOR_ADDRESS, DESKTOP_CREATOR_DATE,
                                            DESKTOP_CREATOR_MEMO, DESKTOP_CREATOR_TODO};
      HostComponent* found = findByCreator(kCreators[code - DESKTOP_REQUEST_ADDRESS_FOLDER]);
      // lParam must point to a CString that receives the folder; returns 0 without a component,
      // target or user.
      if (!found || !lParam || !m_hasUser) return 0;
      *reinterpret_cast<CString*>(lParam) = dataFolder(*found);
      return 1;
    }
    default:
      return -1;
  }
}

LRESULT TestHost::onGetCurrentUser(WPARAM code, LPARAM lParam) {
  // Returns -1 without a user or without a place to write.
  if (!m_hasUser || !lParam) return -1;
  switch (code) {
    case DESKTOP_USER_NAME:
      *reinterpret_cast<CString*>(lParam) = m_userName;
      return 0;
    case DESKTOP_USER_ID:
      *reinterpret_cast<LONG*>(lParam) = m_userId;
      return 0;
    default:  // the password block and the user object need a user store
      return -1;
  }
}

LRESULT TestHost::onBusy(WPARAM step, LPARAM counter) {
  // lParam chooses the counter: DESKTOP_BUSY_MODAL selects the modal count, and any other value
  // selects the edit count.
  UINT& count = counter == DESKTOP_BUSY_MODAL ? m_modalCount : m_editCount;
  // Entering stops at the UINT maximum and leaving stops at zero. At either limit, or for any
  // other step, the answer is -1 and the count is unchanged.
  if (step == DESKTOP_BUSY_ENTER && count != 0xFFFFFFFFu) {
    ++count;
    return 0;
  }
  if (step == DESKTOP_BUSY_LEAVE && count != 0) {
    --count;
    return 0;
  }
  return -1;
}

LRESULT TestHost::onSyncNotify(WPARAM code) {
  // A ping is answered with the message's own value; codes up to DESKTOP_SYNC_USERS_CHANGED_LAST
  // get m_syncReply, and larger codes get -1.
  if (code == DESKTOP_SYNC_PING) return WM_DESKTOP_SYNC_NOTIFY;
  return code <= DESKTOP_SYNC_USERS_CHANGED_LAST ? m_syncReply : -1;
}

LRESULT TestHost::onActivateComponent(WPARAM view) {
  // wParam carries the view's CWnd pointer; only a view the host holds is activated, and anything
  // else gets FALSE.
  for (const auto& component : m_components)
    if (component->view && reinterpret_cast<WPARAM>(component->view) == view)
      return activateComponent(component->slot);
  return FALSE;
}

// The text is read and the sender released before anything else; a disabled frame drops it, and
// so does any frame an atom that names no text.
LRESULT TestHost::onCommandLine(WPARAM atom) {
  // The buffer has room for the terminator and starts zeroed, so an atom that yields no text
  // leaves it empty.
  char text[DESKTOP_COMMAND_LINE_MAX + 1] = {};
  ::GlobalGetAtomName(static_cast<ATOM>(atom), text, sizeof text);
  ::ReplyMessage(0);
  if (!IsWindowEnabled() || !text[0]) return 0;
  m_commandLines.emplace_back(text);
  // The stack buffer is the hint object, so views may use it only during UpdateAllViews.
  broadcastHint(DESKTOP_HINT_COMMAND_LINE, reinterpret_cast<CObject*>(text));
  return 0;
}

// Component commands are handled first; the frame's command routing runs afterwards as well.
void TestHost::onComponentCommand(WPARAM wParam) {
  UINT id = LOWORD(wParam);
  // Ids below the base are not component commands; ids above it that match no slot are dropped by
  // component().
  if (id < DESKTOP_COMPONENT_COMMAND_BASE) return;
  if (HostComponent* target = component(static_cast<int>(id - DESKTOP_COMPONENT_COMMAND_BASE)))
    activateComponent(target->slot);
}

// Searches the menu currently attached to the frame, not m_menu.
int TestHost::menuPosition(DWORD popupLocator) const {
  CMenuItemLocater locater;
  UINT position = 0;
  return locater.GetMenuPosition(::GetMenu(m_hWnd), popupLocator, &position) ? static_cast<int>(position)
                                                                             : -1;
}

int TestHost::menuItemPosition(DWORD popupLocator, DWORD itemLocator) const {
  CMenuItemLocater locater;
  UINT position = 0;
  return locater.GetMenuItemPosition(::GetMenu(m_hWnd), popupLocator, itemLocator, &position)
             ? static_cast<int>(position)
             : -1;
}

}  // namespace skarn::testing
