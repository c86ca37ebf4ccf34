// The main frame's rebar: the main and second toolbars, the user box, the add-in toolbar's band,
// the View drop-down button; the user box's handling; the themes after a colour change and the view told of a
// settings change.
#include "deskapp/CCloseArchiveDlg.h"
#include "deskapp/CDesktopApp.h"
#include "deskapp/CDesktopApplication.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/DeskAppRebarResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DesktopThemes.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/DataFormat.h"
#include "sharekit/HostMessages.h"

namespace {

constexpr UINT IDW_SECOND_TOOLBAR = 0xE805;
constexpr DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP;
constexpr DWORD kBandStyle = RBBS_FIXEDSIZE | RBBS_FIXEDBMP;

BOOL CreateToolBar(CToolBar& bar, CWnd* parent, UINT id, UINT resource) {
  return bar.CreateEx(parent, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, kToolBarStyle, CRect(0, 0, 0, 0), id) &&
         bar.LoadToolBar(resource);
}

// Gives the rebar's last band its id.
void SetLastBandId(CReBarCtrl& rebar, UINT id) {
  REBARBANDINFO band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_ID;
  band.wID = id;
  rebar.SetBandInfo(rebar.GetBandCount() - 1, &band);
}

BOOL AddBand(CReBar& rebar, CWnd* child, UINT id, LPCTSTR text = nullptr) {
  if (!rebar.AddBar(child, text, nullptr, kBandStyle)) return FALSE;
  SetLastBandId(rebar.GetReBarCtrl(), id);
  return TRUE;
}

}  // namespace

BOOL CMainFrame::CreateReBar() {
  if (!CreateToolBar(m_wndMainToolBar, this, IDW_MAIN_TOOLBAR, IDR_MAIN_TOOLBAR) ||
      !CreateToolBar(m_wndSecondToolBar, this, IDW_SECOND_TOOLBAR, IDR_SECOND_TOOLBAR))
    return FALSE;
  if (!m_wndUserBox.CreateBox(this, IDC_USER_BOX)) return FALSE;
  // The View button's arrow widens the toolbar: it is made before the band takes its size.
  MakeViewDropDownButton();

  const DWORD controlStyle =
      RBS_BANDBORDERS | (TUIGetProfileInt("Preferences", "Tooltips", 1) != 0 ? RBS_TOOLTIPS : 0);
  const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP |
                      (TUIGetProfileInt("Preferences", "Toolbar", 1) != 0 ? WS_VISIBLE : 0);
  if (!m_wndReBar.Create(this, controlStyle, style, IDW_REBAR)) return FALSE;
  CString userText;
  AfxLoadString(IDS_USER_BAND, userText);
  if (!AddBand(m_wndReBar, &m_wndMainToolBar, ID_BAND_MAIN_TOOLBAR) ||
      !AddBand(m_wndReBar, &m_wndSecondToolBar, ID_BAND_SECOND_TOOLBAR) ||
      !AddBand(m_wndReBar, &m_wndUserBox, ID_BAND_USER_BOX, userText))
    return FALSE;

  // The main toolbar's band: at least one button, nine buttons wide.
  CRect button;
  m_wndMainToolBar.GetToolBarCtrl().GetItemRect(0, &button);
  REBARBANDINFO band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
  band.cxMinChild = static_cast<UINT>(button.Width());
  band.cyMinChild = static_cast<UINT>(button.Height());
  band.cx = band.cxIdeal = static_cast<UINT>(button.Width() * 9);
  CReBarCtrl& rebar = m_wndReBar.GetReBarCtrl();
  rebar.SetBandInfo(static_cast<UINT>(rebar.IDToIndex(ID_BAND_MAIN_TOOLBAR)), &band);

  m_wndMainToolBar.SetBarStyle(m_wndMainToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED);
  return TRUE;
}

// The View button's arrow shows the View menu's own items (its first entry is a separator).
void CMainFrame::MakeViewDropDownButton() {
  CToolBarCtrl& bar = m_wndMainToolBar.GetToolBarCtrl();
  bar.SetExtendedStyle(bar.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
  const int index = m_wndMainToolBar.CommandToIndex(ID_VIEW_PRIVACY_BUTTON);
  if (index >= 0)
    m_wndMainToolBar.SetButtonStyle(index, m_wndMainToolBar.GetButtonStyle(index) | TBBS_DROPDOWN);
}

void CMainFrame::OnViewDropDown(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = TBDDRET_DEFAULT;
  const auto* info = reinterpret_cast<NMTOOLBAR*>(pNMHDR);
  if (static_cast<UINT>(info->iItem) != ID_VIEW_PRIVACY_BUTTON) return;
  HMENU menu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
  if (!menu) return;
  HMENU view = ::GetSubMenu(menu, 2);
  if (view && ::GetMenuItemCount(view) > 1) {
    ::RemoveMenu(view, 0, MF_BYPOSITION);
    CRect rect(info->rcButton);
    m_wndMainToolBar.ClientToScreen(&rect);
    ::TrackPopupMenu(view, TPM_LEFTALIGN | TPM_TOPALIGN, rect.left, rect.bottom, 0, m_hWnd, nullptr);
  }
  ::DestroyMenu(menu);
}

// ---- Bands of modules and extensions ----------------------------------------------------------------

namespace {

constexpr DWORD kBandExists = 0x80006006;
constexpr DWORD kBandNotInserted = 0x80006007;

}  // namespace

// WM_DESKTOP_CALL_FRAME: the window of the block becomes a band of its own at the rebar's end,
// without gripper, on a new line when asked, else of fixed size. The block's last value says how
// it went; the message answers 1.
LRESULT CMainFrame::OnInsertBand(WPARAM, LPARAM lParam) {
  auto* block = reinterpret_cast<DESKTOP_BAND_BLOCK*>(lParam);
  if (!block || !m_wndReBar.m_hWnd) return 1;
  CReBarCtrl& rebar = m_wndReBar.GetReBarCtrl();
  if (rebar.IDToIndex(block->bandId) >= 0) {
    block->result = kBandExists;
    return 1;
  }
  REBARBANDINFO band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
  band.fStyle = RBBS_NOGRIPPER | RBBS_FIXEDBMP | (block->breakLine ? RBBS_BREAK : RBBS_FIXEDSIZE);
  band.hwndChild = reinterpret_cast<HWND>(static_cast<uintptr_t>(block->childWindow));
  band.cxMinChild = block->minChildWidth;
  band.cyMinChild = block->minChildHeight;
  band.wID = block->bandId;
  block->result = rebar.InsertBand(static_cast<UINT>(-1), &band) ? 0 : kBandNotInserted;
  RecalcLayout();
  return 1;
}

// WM_DESKTOP_LIST_QUERY: the band of the block's id goes; the last value is 1 when it went, 0 when
// there is no such band.
LRESULT CMainFrame::OnRemoveBand(WPARAM, LPARAM lParam) {
  auto* block = reinterpret_cast<DESKTOP_BAND_BLOCK*>(lParam);
  if (!block || !m_wndReBar.m_hWnd) return 1;
  CReBarCtrl& rebar = m_wndReBar.GetReBarCtrl();
  const int index = rebar.IDToIndex(block->bandId);
  block->result = index >= 0 && rebar.DeleteBand(static_cast<UINT>(index)) ? 1 : 0;
  RecalcLayout();
  return 1;
}

// ---- The add-in toolbar's band ---------------------------------------------------------------------

void CMainFrame::PlaceAddinToolBar(int buttonCount) {
  CToolBar& bar = GetAddinToolBar();
  if (!m_wndReBar.m_hWnd || buttonCount == 0) return;
  const bool ownLine = buttonCount > kAddinButtonsBesideMainBar;
  if (!m_wndReBar.AddBar(&bar, nullptr, nullptr, kBandStyle | (ownLine ? RBBS_BREAK : 0))) return;
  CReBarCtrl& rebar = m_wndReBar.GetReBarCtrl();
  SetLastBandId(rebar, ID_BAND_ADDIN_TOOLBAR);
  rebar.MoveBand(rebar.GetBandCount() - 1, ownLine ? 2 : 1);
  RecalcLayout();
}

void CMainFrame::RemovingAddinToolBar() {
  if (!m_wndReBar.m_hWnd) return;
  CReBarCtrl& rebar = m_wndReBar.GetReBarCtrl();
  const int index = rebar.IDToIndex(ID_BAND_ADDIN_TOOLBAR);
  if (index >= 0) rebar.DeleteBand(static_cast<UINT>(index));
}

// The band is shown and hidden with its toolbar, so a hidden bar leaves no gap.
void CMainFrame::ShowAddinToolBar(BOOL show) {
  CReBarCtrl& rebar = m_wndReBar.GetReBarCtrl();
  const int index = m_wndReBar.m_hWnd ? rebar.IDToIndex(ID_BAND_ADDIN_TOOLBAR) : -1;
  if (index < 0) {
    CAddinFrameWnd::ShowAddinToolBar(show);
    return;
  }
  GetAddinToolBar().ShowWindow(show ? SW_SHOW : SW_HIDE);
  rebar.ShowBand(static_cast<UINT>(index), show);
  RecalcLayout();
}

// ---- The user box ----------------------------------------------------------------------------------

void CMainFrame::RefreshUserBox() {
  if (!m_wndUserBox.m_hWnd) return;
  m_wndUserBox.Fill(m_users.GetUserManager());
  if (CUser* user = GetCurrentUser()) m_wndUserBox.SelectName(user->GetName());
}

void CMainFrame::SelectCurrentUserInBox() {
  CUser* user = GetCurrentUser();
  if (!user || !m_wndUserBox.m_hWnd) return;
  m_wndUserBox.SelectName(user->GetName());
  // Another user's private records are not left on show for a user who has a password.
  if (user->HasPassword() && m_options.IsShowingPrivate() && !m_options.IsMaskingPrivate()) {
    m_options.SetShowingPrivate(FALSE);
    TUIWriteProfileInt("Preferences", "Private", 0);
    SendMessageToDescendants(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_HIDE, 1, FALSE);
    FocusActiveView();
  }
}

void CMainFrame::OnUserBoxOpened() {
  m_bUserBoxClosed = FALSE;
}

void CMainFrame::OnUserBoxClosed() {
  if (m_bUserBoxClosed) return;  // a choice was made
  m_bUserBoxClosed = TRUE;
  CUser* user = GetCurrentUser();
  if (user && m_wndUserBox.GetCurrentName() != user->GetName()) m_wndUserBox.SelectName(user->GetName());
}

// The choice is carried out once the box has closed its list: what it asks (a password, messages)
// never runs inside the box's own notification.
void CMainFrame::OnUserBoxChosen() {
  m_bUserBoxClosed = TRUE;
  PostMessage(WM_USER_BOX_CHOSEN);
}

LRESULT CMainFrame::OnUserBoxChoiceMade(WPARAM, LPARAM) {
  ChooseUserFromBox(m_wndUserBox.GetCurrentName());
  SelectCurrentUserInBox();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  return 0;
}

void CMainFrame::ChooseUserFromBox(const CString& name) {
  CUser* current = GetCurrentUser();
  if (CDocument* active = GetActiveDocument()) {
    DESKTOP_VETO_RECORD veto;
    active->UpdateAllViews(nullptr, DESKTOP_HINT_MAY_LEAVE, reinterpret_cast<CObject*>(&veto));
    if (veto.refused) return;
  }
  if (m_archive.IsOpen()) {
    CCloseArchiveDlg ask(this, CCloseArchiveDlg::kSwitchUsers);
    if (ask.DoModal() != IDOK || !LeaveArchiveMode()) return;
  }
  CUser* chosen = m_users.GetUserManager().FindUser(name);
  if (chosen && m_dwSyncingUser != 0 && chosen->GetUserId() == m_dwSyncingUser) {
    CString text;
    AfxFormatString2(text, IDS_USER_LOCKED_BY_SYNC, name, name);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
  TUIWriteProfileString("Preferences", "ComponentBarLayout", m_wndComponentBar.GetToolbar().GetLayout());
  if (chosen && m_dwSyncingUser != 0 && chosen->GetUserId() == m_dwSyncingUser) return;
  if (current && name == current->GetName()) return;
  if (chosen && !IsValidUser(name)) {
    m_bUserBoxClosed = FALSE;
    CString text;
    AfxFormatString1(text, IDS_USER_NEEDS_COMPONENTS, TUIGetProfileString("Core", "DownloadAddress", ""));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!chosen) {  // "Edit Users...": the synchronisation manager's user set-up (it saves first)
    EditUsers();
    if (CUser* now = GetCurrentUser()) {
      TUIWriteProfileString("Preferences", "DesktopUser", now->GetName());
      m_users.SelectUserByName(now->GetName(), FALSE);
    }
    CheckDeviceFamily();
    return;
  }
  CTuvoDesktopOptions chosenOptions;
  CDesktopUsers::BindOptions(chosenOptions, chosen);
  if (chosenOptions.IsPasswordRequired() && chosen->HasPassword() && !PromptForPassword(this, 0, chosen))
    return;
  CWaitCursor wait;
  if (!m_users.SelectUserByName(name, TRUE)) return;
  CheckDeviceFamily();
}

// ---- Themes after a colour change ------------------------------------------------------------------

void CMainFrame::OnSysColorChange() {
  const int depth = DesktopThemes::ColourDepth();
  if (DesktopThemes::CrossesEightBits(m_nColorDepth, depth)) {
    DesktopThemes::ApplyFromProfile();
    m_nColorDepth = depth;
  }
  CFrameWnd::OnSysColorChange();
}

// A system setting changed (the clock's format, fonts, ...): the shown component's view draws itself
// again through its own operation. The object model's event is raised as the message arrives.
void CMainFrame::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
  CFrameWnd::OnSettingChange(uFlags, lpszSection);
  if (auto* view = dynamic_cast<CTuvoUICompView*>(GetActiveView())) view->SystemParametersChanged();
}
