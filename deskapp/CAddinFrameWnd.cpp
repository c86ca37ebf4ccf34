/*
 * Hosts the add-ins in an MFC frame. StartAddins hands the application object to the manager,
 * which loads the add-ins and numbers their commands from ADDIN_FIRST_COMMAND_ID. The frame then
 * builds a toolbar and an "&Addins" popup from those commands. Commands in the id range are
 * enabled by matching the active component's creator against what each command supports. They run
 * through RunAddinCommand, which brackets the call with start and end hints sent to every
 * document's views. Modules use host messages to request context-menu items and posted runs; the
 * frame also answers tool tips, status prompts and help for the range. TearDownAddins, called from
 * OnDestroy, undoes all of it.
 */
#include "deskapp/CAddinFrameWnd.h"

#include <algorithm>
#include <cstring>

#include "deskapp/AddinResource.h"
#include "deskapp/CComponent.h"
#include "deskapp/CComponentExt.h"
#include "platform/base/Unicode.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/HostMessages.h"

namespace {

constexpr DWORD kAddinBarControlStyle = 0x8800;  // TBSTYLE_FLAT | TBSTYLE_TRANSPARENT
constexpr DWORD kAddinBarStyle = 0x50002034;     // child, visible, top, tool tips, fly-by, dynamic
constexpr UINT kHelpIdBase = 0x10000;            // + a command id
constexpr UINT kResourceHelpIdBase = 0x20000;    // + a resource id
// Posted by WM_DESKTOP_ADDIN_COMMAND: runs the command when the message arrives, also one without
// a button or menu item (which the menu's enabling would drop).
constexpr UINT WM_RUN_ADDIN_COMMAND = WM_APP + 0x1A0;

// Maps a creator to its add-in application flag. Any other creator gives 0, which
// IsAddinCommandEnabled treats as unsupported.
int ApplicationBit(DWORD creator) {
  switch (creator) {
    case DESKTOP_CREATOR_ADDRESS:
      return ADDIN_APP_ADDRESS;
    case DESKTOP_CREATOR_DATE:
      return ADDIN_APP_DATE;
    case DESKTOP_CREATOR_MEMO:
      return ADDIN_APP_MEMO;
    case DESKTOP_CREATOR_TODO:
      return ADDIN_APP_TODO;
    default:
      return 0;
  }
}

// Both ends of the range are inclusive.
bool IsAddinCommandId(UINT_PTR id) {
  return id >= static_cast<UINT_PTR>(ADDIN_FIRST_COMMAND_ID) &&
         id <= static_cast<UINT_PTR>(ADDIN_LAST_COMMAND_ID);
}

// Only extension components carry a treat-as creator. Any other component, or a null one, gives 0.
DWORD TreatAsOf(CComponent* component) {
  auto* extension = dynamic_cast<CComponentExt*>(component);
  return extension ? extension->m_record.treatAs : 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(CAddinFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CAddinFrameWnd, CFrameWnd)
ON_WM_DESTROY()
ON_COMMAND_RANGE(ADDIN_FIRST_COMMAND_ID, ADDIN_LAST_COMMAND_ID, OnAddinCommand)
ON_UPDATE_COMMAND_UI_RANGE(ADDIN_FIRST_COMMAND_ID, ADDIN_LAST_COMMAND_ID, OnUpdateAddinCommand)
ON_COMMAND(ID_VIEW_ADDIN_TOOLBAR, OnToggleAddinBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_ADDIN_TOOLBAR, OnUpdateToggleAddinBar)
ON_NOTIFY_EX_RANGE(TTN_GETDISPTEXTA, 0, 0xFFFF, OnAddinToolTip)
ON_NOTIFY_EX_RANGE(TTN_GETDISPTEXTW, 0, 0xFFFF, OnAddinToolTip)
ON_MESSAGE(WM_DESKTOP_ADDIN_MENU, OnAddinMenu)
ON_MESSAGE(WM_DESKTOP_ADDIN_COMMAND, OnAddinCommandMessage)
ON_MESSAGE(WM_COMMANDHELP, OnAddinHelp)
ON_MESSAGE(WM_RUN_ADDIN_COMMAND, OnRunAddinCommand)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetPrompt)
ON_MESSAGE(WM_POPMESSAGESTRING, OnPopPrompt)
ON_WM_MENUSELECT()
END_MESSAGE_MAP()

CAddinFrameWnd::~CAddinFrameWnd() {
  // The destructor unloads the add-ins as well, without touching the menu or the toolbar.
  m_addinManager.UnloadAddins();
}

// ---- Starting and ending ------------------------------------------------------------------------

void CAddinFrameWnd::StartAddins() {
  // The previous application object is released first. Attach then takes over the factory's
  // reference without adding one of its own.
  m_application.Release();
  if (m_applicationFactory) m_application.Attach(m_applicationFactory());
  // If loading yields 0, no toolbar or menu is built at all.
  if (m_addinManager.LoadAddins(m_application, ADDIN_FIRST_COMMAND_ID) == 0) return;
  if (m_addinManager.GetButtonCount() != 0) BuildAddinToolBar();
  if (m_addinManager.GetMenuItemCount() != 0) BuildAddinsMenu();
}

void CAddinFrameWnd::TearDownAddins() {
  // The add-ins are unloaded before the application object they were handed is released, and
  // before their menu and toolbar are taken down.
  m_addinManager.UnloadAddins();
  m_application.Release();
  RemoveAddinsMenu();
  // A toolbar exists only if BuildAddinToolBar created it. The hook runs before it is destroyed,
  // and the layout is recalculated only while the frame still has a window.
  if (m_wndAddinBar.m_hWnd) {
    RemovingAddinToolBar();
    m_wndAddinBar.DestroyWindow();
    if (m_hWnd) RecalcLayout();
  }
}

void CAddinFrameWnd::OnDestroy() {
  TearDownAddins();
  CFrameWnd::OnDestroy();
}

void CAddinFrameWnd::BuildAddinToolBar() {
  // If the bar cannot be created, no buttons are added and the bar is not placed.
  if (!m_wndAddinBar.CreateEx(this, kAddinBarControlStyle, kAddinBarStyle, CRect(0, 0, 0, 0),
                              ID_ADDIN_TOOLBAR))
    return;
  // Buttons are 24 × 22 pixels and hold 16 × 16 images.
  m_wndAddinBar.SetSizes(CSize(24, 22), CSize(16, 16));
  // Commands without a bitmap get no button. A button that fails to add is skipped without
  // stopping the rest.
  for (const auto& [id, command] : m_addinManager.GetCommands())
    if (command->bitmapKind != ADDIN_BITMAP_NONE) AddToolBarButton(*command);
  // The count is passed to the hook. The base hook ignores it and only recalculates the layout.
  PlaceAddinToolBar(m_wndAddinBar.GetToolBarCtrl().GetButtonCount());
}

void CAddinFrameWnd::PlaceAddinToolBar(int) {
  RecalcLayout();
}

// A resource bitmap must exist in the command's module. Any other kind is loaded from its file.
// TB_ADDBITMAP with a null hInst takes nID as the loaded bitmap handle. It returns the index of
// the first image added, or −1 on failure.
BOOL CAddinFrameWnd::AddToolBarButton(const CAddinCommand& command) {
  TBADDBITMAP bitmap{};
  if (command.bitmapKind == ADDIN_BITMAP_RESOURCE) {
    if (!command.module || !::FindResource(command.module, MAKEINTRESOURCE(command.bitmapId), RT_BITMAP))
      return FALSE;
    bitmap.hInst = command.module;
    bitmap.nID = command.bitmapId;
  } else {
    HANDLE loaded = ::LoadImage(nullptr, command.bitmapFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (!loaded) return FALSE;
    bitmap.nID = reinterpret_cast<UINT_PTR>(loaded);
  }
  CToolBarCtrl& bar = m_wndAddinBar.GetToolBarCtrl();
  const int image = static_cast<int>(bar.SendMessage(TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&bitmap)));
  if (image < 0) return FALSE;
  TBBUTTON button{};
  button.iBitmap = image;
  button.idCommand = command.id;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_BUTTON;
  return bar.AddButtons(1, &button);
}

// "&Addins" goes after "Preferences" in the Tools menu, behind a separator; without them, at the
// end of the menu bar.
void CAddinFrameWnd::BuildAddinsMenu() {
  CMenu* bar = GetMenu();
  if (!bar) return;
  // The popup belongs to the frame until RemoveAddinsMenu takes it out and destroys it.
  m_hAddinsMenu = ::CreatePopupMenu();
  CString title;
  title.LoadString(IDS_ADDINS_MENU);
  // A command without menu text stays off the popup but can still have a toolbar button.
  for (const auto& [id, command] : m_addinManager.GetCommands())
    if (!command->menuText.IsEmpty()) ::AppendMenu(m_hAddinsMenu, MF_STRING, command->id, command->menuText);
  CMenuItemLocater locator;
  UINT toolsPosition = 0, preferencesPosition = 0;
  // Both lookups must succeed for the Tools placement. For example, with Preferences at position
  // 5, the separator goes to 6 and the popup to 7.
  if (locator.GetMenuPosition(bar->m_hMenu, MENU_LOCATOR_TOOLS, &toolsPosition) &&
      locator.GetMenuItemPosition(bar->m_hMenu, MENU_LOCATOR_TOOLS, MENU_LOCATOR_TOOLS_PREFERENCES,
                                  &preferencesPosition)) {
    HMENU tools = ::GetSubMenu(bar->m_hMenu, static_cast<int>(toolsPosition));
    ::InsertMenu(tools, preferencesPosition + 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    ::InsertMenu(tools, preferencesPosition + 2, MF_BYPOSITION | MF_POPUP,
                 reinterpret_cast<UINT_PTR>(m_hAddinsMenu), title);
  } else {
    ::AppendMenu(bar->m_hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_hAddinsMenu), title);
  }
  DrawMenuBar();
}

// Takes the popup (and the separator before it) out of the menu and destroys it.
void CAddinFrameWnd::RemoveAddinsMenu() {
  // Without a popup there is nothing to remove, so repeated calls are harmless.
  if (!m_hAddinsMenu) return;
  HMENU popup = m_hAddinsMenu;
  // The member is cleared before removal, so a second call returns at once.
  m_hAddinsMenu = nullptr;
  // With no window there is no menu bar to search, and only the popup is destroyed.
  CMenu* bar = m_hWnd ? GetMenu() : nullptr;
  // Finds the popup among a menu's items and removes it along with the separator directly before
  // it. RemoveMenu leaves the popup itself intact, which allows the explicit DestroyMenu
  // afterwards.
  auto removeFrom = [popup](HMENU menu) -> bool {
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      if (::GetSubMenu(menu, i) != popup) continue;
      ::RemoveMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
      // After item i is removed, item i − 1 has not moved. For example, with the popup at 7, the
      // separator at 6 is checked and removed.
      if (i > 0 && (::GetMenuState(menu, static_cast<UINT>(i - 1), MF_BYPOSITION) & MF_SEPARATOR))
        ::RemoveMenu(menu, static_cast<UINT>(i - 1), MF_BYPOSITION);
      return true;
    }
    return false;
  };
  // The top level is searched first, which covers the appended case. Each submenu is searched
  // next, which covers the Tools case; the search stops at the first hit.
  if (bar && !removeFrom(bar->m_hMenu)) {
    const int count = ::GetMenuItemCount(bar->m_hMenu);
    for (int i = 0; i < count; ++i)
      if (HMENU sub = ::GetSubMenu(bar->m_hMenu, i); sub && removeFrom(sub)) break;
  }
  ::DestroyMenu(popup);
  if (bar) DrawMenuBar();
}

// ---- Commands ---------------------------------------------------------------------------------------

BOOL CAddinFrameWnd::IsAddinCommandEnabled(UINT id) {
  // With no active component every command is disabled. An extension is first asked for an
  // explicit enable under its own creator, and otherwise falls back to its treat-as creator. For
  // example, a treat-as of DESKTOP_CREATOR_DATE enables the command if its supported applications
  // include ADDIN_APP_DATE.
  CComponent* component = GetAddinActiveComponent();
  if (!component) return FALSE;
  DWORD creator = component->m_dwCreator;
  if (component->m_nKind == COMPONENT_KIND_EXTENSION) {
    if (m_addinManager.GetCommandEnable(static_cast<int>(id), creator)) return TRUE;
    creator = TreatAsOf(component);
  }
  const int bit = ApplicationBit(creator);
  return bit != 0 && (m_addinManager.GetSupportedApps(static_cast<int>(id)) & bit) != 0;
}

void CAddinFrameWnd::OnUpdateAddinCommand(CCmdUI* pCmdUI) {
  pCmdUI->Enable(IsAddinCommandEnabled(pCmdUI->m_nID));
}

void CAddinFrameWnd::OnAddinCommand(UINT id) {
  RunAddinCommand(id);
}

BOOL CAddinFrameWnd::RunAddinCommand(UINT id) {
  // The frame's enabled state before the call is restored afterwards, whatever state the command
  // leaves it in.
  const BOOL wasEnabled = IsWindowEnabled();
  // An unknown id sends no hints and runs nothing.
  if (!m_addinManager.FindCommand(static_cast<int>(id))) return FALSE;
  BroadcastAddinHint(DESKTOP_HINT_ADDIN_COMMAND_STARTS);
  // While the call is in progress, IsAddinCommandRunning reports TRUE.
  m_bAddinCommandRunning = TRUE;
  BOOL threw = FALSE;
  // If the manager reports that the command threw, the user sees a failure message. The command's
  // result is still returned.
  const BOOL result = m_addinManager.CallCommand(static_cast<int>(id), &threw);
  if (threw) AfxMessageBox(IDS_ADDIN_COMMAND_FAILED, MB_OK | MB_ICONSTOP);
  m_bAddinCommandRunning = FALSE;
  BroadcastAddinHint(DESKTOP_HINT_ADDIN_COMMAND_ENDED);
  if (m_hWnd) EnableWindow(wasEnabled);
  EndStatusProgress();
  return result;
}

// The hint goes to every document of every template as the lHint of UpdateAllViews, with no
// sender, so all views receive it.
void CAddinFrameWnd::BroadcastAddinHint(LPARAM hint) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* docTemplate = app->GetNextDocTemplate(t);
    for (POSITION d = docTemplate->GetFirstDocPosition(); d;)
      docTemplate->GetNextDoc(d)->UpdateAllViews(nullptr, hint, nullptr);
  }
}

void CAddinFrameWnd::OnToggleAddinBar() {
  // Without a toolbar the toggle does nothing, even though its menu item stays enabled.
  if (!m_wndAddinBar.m_hWnd) return;
  ShowAddinToolBar(!m_wndAddinBar.IsWindowVisible());
}

void CAddinFrameWnd::ShowAddinToolBar(BOOL show) {
  // FALSE applies the change immediately rather than delaying it.
  ShowControlBar(&m_wndAddinBar, show, FALSE);
}

void CAddinFrameWnd::OnUpdateToggleAddinBar(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TRUE);
  // The item is checked only while the toolbar exists and is visible.
  pCmdUI->SetCheck(m_wndAddinBar.m_hWnd && m_wndAddinBar.IsWindowVisible() ? 1 : 0);
}

LRESULT CAddinFrameWnd::OnAddinCommandMessage(WPARAM wParam, LPARAM) {
  // An id outside the range answers 0. Otherwise 1 is returned once the run is queued, before the
  // command runs, so its result never reaches the sender.
  if (!IsAddinCommandId(wParam)) return 0;
  PostMessage(WM_RUN_ADDIN_COMMAND, wParam, 0);
  return 1;
}

LRESULT CAddinFrameWnd::OnRunAddinCommand(WPARAM wParam, LPARAM) {
  return RunAddinCommand(static_cast<UINT>(wParam));
}

// wParam is the requesting module's creator and lParam points at its request. The answer is always
// 1, whether or not items were added.
LRESULT CAddinFrameWnd::OnAddinMenu(WPARAM wParam, LPARAM lParam) {
  const auto* request = reinterpret_cast<const DESKTOP_ADDIN_MENU_REQUEST*>(lParam);
  if (!request || !request->menu) return 1;
  if (!m_addinManager.ContextMenuEnabled()) return 1;
  const DWORD creator = static_cast<DWORD>(wParam);
  DWORD treatAs = 0;
  // A treat-as creator is used only when the active component is the one making the request.
  if (CComponent* active = GetAddinActiveComponent(); active && active->m_dwCreator == creator)
    treatAs = TreatAsOf(active);
  bool first = true;
  for (const auto& [id, command] : m_addinManager.GetCommands()) {
    const auto& texts = request->selected ? command->selectedTexts : command->unselectedTexts;
    CString text;
    // Each command's texts are chosen by whether something is selected. The requester's creator is
    // looked up first, then the treat-as creator. A command with no text for either is skipped.
    if (auto it = texts.find(creator); it != texts.end()) text = it->second;
    if (text.IsEmpty() && treatAs)
      if (auto it = texts.find(treatAs); it != texts.end()) text = it->second;
    if (text.IsEmpty()) continue;
    // A single separator goes before the first item added. If nothing is added, the menu stays
    // unchanged.
    if (first) ::AppendMenu(request->menu, MF_SEPARATOR, 0, nullptr);
    first = false;
    ::AppendMenu(request->menu, MF_STRING, static_cast<UINT_PTR>(id), text);
  }
  return 1;
}

// ---- Texts ------------------------------------------------------------------------------------------

void CAddinFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  // Status texts for the command range come from the manager. Every other id keeps the frame's
  // usual lookup.
  if (IsAddinCommandId(nID)) {
    m_addinManager.GetStatusText(static_cast<int>(nID), rMessage);
    return;
  }
  CFrameWnd::GetMessageString(nID, rMessage);
}

BOOL CAddinFrameWnd::OnAddinToolTip(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  // When TTF_IDISHWND is set, idFrom holds a window handle. It is turned into that control's id
  // before the range check.
  UINT_PTR id = pNMHDR->idFrom;
  auto* ansi = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
  if (ansi->uFlags & TTF_IDISHWND) id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
  // Tips outside the command range go to MFC's own handler.
  if (!IsAddinCommandId(id)) return CFrameWnd::OnToolTipText(0, pNMHDR, pResult);
  CString tip;
  m_addinManager.GetToolTip(static_cast<int>(id), tip);
  if (pNMHDR->code == TTN_GETDISPTEXTA) {
    // The ANSI tip is cut to fit the buffer, leaving one place for the terminating NUL.
    const size_t length = std::min(static_cast<size_t>(tip.GetLength()), sizeof ansi->szText - 1);
    std::memcpy(ansi->szText, tip.GetString(), length);
    ansi->szText[length] = 0;
  } else {
    auto* wide = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
    // The count returned includes the terminator, so written − 1 is the end of the text. A failed
    // conversion writes 0 at index 0, which leaves an empty tip.
    const int written = ::MultiByteToWideChar(CP_ACP, 0, tip, -1, wide->szText, 40);
    wide->szText[written > 0 ? written - 1 : 0] = 0;
  }
  *pResult = 0;
  ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
  // TRUE marks the notification handled. Before returning, the tip window is raised above other
  // windows without being activated.
  return TRUE;
}

// ---- Help ----------------------------------------------------------------------------------------

// The status bar's prompts, followed for help: a command's prompt (wParam; a text in lParam names
// no command), the idle text, a menu item's prompt.
LRESULT CAddinFrameWnd::OnSetPrompt(WPARAM wParam, LPARAM lParam) {
  // A text in lParam stands for no command, so it clears the remembered prompt.
  m_nPromptCommand = lParam ? 0 : static_cast<UINT>(wParam);
  return CFrameWnd::OnSetMessageString(wParam, lParam);
}

LRESULT CAddinFrameWnd::OnPopPrompt(WPARAM wParam, LPARAM lParam) {
  m_nPromptCommand = 0;
  return CFrameWnd::OnPopMessageString(wParam, lParam);
}

void CAddinFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  // 0xFFFF means the menu closed. Separators and popups carry no command. In all of these cases no
  // prompt command is kept.
  m_nPromptCommand = nFlags == 0xFFFF || (nFlags & (MF_SEPARATOR | MF_POPUP)) ? 0 : nItemID;
  CFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
}

// The help context lParam names; with 0, the command whose prompt the status bar shows
// (0x10000 + its id), else the frame's own resource (0x20000 + its id). Help for an add-in command
// is a message; other help is the application's.
LRESULT CAddinFrameWnd::OnAddinHelp(WPARAM, LPARAM lParam) {
  // The idle message id counts as showing no command.
  const bool prompt = m_nPromptCommand != 0 && m_nPromptCommand != AFX_IDS_IDLEMESSAGE;
  UINT_PTR helpId = static_cast<UINT_PTR>(lParam);
  // For example, with lParam 0 and a prompt command of ADDIN_FIRST_COMMAND_ID, helpId becomes
  // 0x10000 plus that id and gets the message box. With no prompt and an m_nIDHelp of 128, helpId
  // becomes 0x20080 and goes to WinHelp.
  if (!helpId) helpId = prompt ? kHelpIdBase + m_nPromptCommand : kResourceHelpIdBase + m_nIDHelp;
  // The range check also applies to a help id passed in lParam.
  if (helpId >= kHelpIdBase + ADDIN_FIRST_COMMAND_ID && helpId <= kHelpIdBase + ADDIN_LAST_COMMAND_ID) {
    AfxMessageBox(IDS_NO_ADDIN_HELP, MB_OK);
    return TRUE;
  }
  if (CWinApp* app = AfxGetApp()) app->WinHelp(helpId, HELP_CONTEXT);
  return TRUE;
}
