/*
 * Runs a tabbed property sheet as a modal dialog whose template is built in memory. DoModal sizes
 * the page area to the largest page template, has buildItems add a tab strip and a button row, and
 * runs the dialog with DialogBoxIndirectParam; SheetProc passes WM_INITDIALOG to OnInitDialog,
 * which adds the tabs and shows the start page. A page's window is made only when showPage first
 * shows it: createIn turns the page template into a captionless child sized to m_pageArea.
 * m_nActive is the index of the shown page, and page switches from tabs, keys, RemovePage and
 * SetActivePage all go through showPage. OK and Apply run applyAll, and Cancel asks the shown page
 * and then resets every created page.
 */
#include "platform/mfc/CPropertySheet.h"

#include <algorithm>

#include "platform/mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {
// Dialog units the tab control takes around the page area: a tab row above it and a border on each
// side. buildItems adds them to the page size.
constexpr short kTabRow = 16, kTabBorder = 2;
// Outer margin, button size and the gap between buttons, in dialog units like the rest of the
// template.
constexpr short kMargin = 7, kButtonWidth = 50, kButtonHeight = 14, kGap = 4;
}  // namespace

// CPropertyPage

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName), m_nIDCaption(nIDCaption) {}

// showPage calls this each time the page is about to show; after the first time, UpdateData(FALSE)
// refills the controls from the members. An override that returns FALSE keeps the previous page
// shown and puts the tab back.
BOOL CPropertyPage::OnSetActive() {
  // The first time, OnInitDialog has just filled the controls.
  if (m_bFirstSetActive)
    m_bFirstSetActive = FALSE;
  else
    UpdateData(FALSE);
  return TRUE;
}

// UpdateData(TRUE) copies the controls into the members. If validation fails it returns FALSE, and
// the page then stays shown on a tab switch, on Ctrl+Tab, on Apply and on OK.
BOOL CPropertyPage::OnKillActive() {
  return UpdateData(TRUE);
}

// applyAll calls this for each created page. It commits through OnOK, which is empty here, and
// clears the modified flag; a FALSE return stops applyAll and switches to this page.
BOOL CPropertyPage::OnApply() {
  OnOK();
  m_bModified = FALSE;
  return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged;
  // Only setting the flag to TRUE enables Apply, and only once the sheet's window exists. Clearing
  // the flag leaves the button alone; applyAll disables it after a successful apply.
  if (!m_pSheet || !m_pSheet->m_hWnd || !bChanged) return;
  if (HWND apply = ::GetDlgItem(m_pSheet->m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, TRUE);
}

// Gives the tab label that layOut inserts. The caption string is used when m_nIDCaption is nonzero
// and loads, else the template's caption, else an empty string.
CString CPropertyPage::GetCaption() const {
  CString caption;
  if (m_nIDCaption && AfxLoadString(m_nIDCaption, caption)) return caption;
  HINSTANCE module = nullptr;
  if (const skarn::res::Dialog* t = findTemplate(module); t && t->caption) caption = t->caption;
  return caption;
}

// Creates the page window as a child of the sheet, from a copy of its template with the popup
// frame, caption and position removed and WS_CHILD | DS_CONTROL added. The page then sits inside
// the sheet and shares its Tab order.
BOOL CPropertyPage::createIn(CPropertySheet* sheet, const RECT& area) {
  HINSTANCE module = nullptr;
  const skarn::res::Dialog* t = findTemplate(module);
  if (!t) return FALSE;
  // The edited copy is kept in m_childTemplate, so the resource template stays unchanged for
  // GetCaption and for DoModal's sizing.
  m_childTemplate = *t;
  m_childTemplate->style =
      (t->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | WS_THICKFRAME)) |
      WS_CHILD | DS_CONTROL;
  m_childTemplate->caption = nullptr;
  m_childTemplate->x = m_childTemplate->y = 0;
  m_pSheet = sheet;
  // Reset here so the first OnSetActive after creation skips UpdateData(FALSE), which would
  // overwrite what OnInitDialog put in the controls.
  m_bFirstSetActive = TRUE;
  if (!createModeless(&*m_childTemplate, module, sheet)) return FALSE;
  // The template's own size is replaced by m_pageArea, in client pixels, so pages smaller than the
  // largest are stretched to it.
  SetWindowPos(nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// CPropertySheet

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(IDHELP, OnHelpButton)
ON_NOTIFY(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, OnTabSelChanging)
ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, OnTabSelChange)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_strCaption(pszCaption), m_nActive(static_cast<int>(iSelectPage)) {}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nActive(static_cast<int>(iSelectPage)) {
  AfxLoadString(nIDCaption, m_strCaption);
}

// The sheet keeps raw pointers and never deletes a page. Tabs are inserted only in layOut, so a
// page added after the sheet opens gets no tab.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  pPage->m_pSheet = this;
  m_pages.push_back(pPage);
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
  // A page that was never added gives -1, which the index overload ignores.
  RemovePage(GetPageIndex(pPage));
}

// Destroys the page's window if it was made, then removes the page from the list and the tab at
// the same index. m_nActive is then clamped to the new last page.
void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
  if (page->m_hWnd) page->DestroyWindow();
  m_pages.erase(m_pages.begin() + nPage);
  if (CTabCtrl* tabs = GetTabControl()) tabs->DeleteItem(nPage);
  // Example: removing page 2 of 3 leaves 2 pages, so m_nActive 2 becomes 1. Removing the only page
  // makes it -1.
  if (m_nActive >= GetPageCount()) m_nActive = GetPageCount() - 1;
  // If the page now at m_nActive was never created, it is created and shown without asking anyone
  // to leave, since the page being left is gone.
  if (m_hWnd && m_nActive >= 0 && !GetActivePage()->m_hWnd) showPage(m_nActive, false);
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// Null when no page is shown: m_nActive is -1 inside OnInitDialog and after the last page is
// removed.
CPropertyPage* CPropertySheet::GetActivePage() const {
  return m_nActive >= 0 && m_nActive < GetPageCount() ? m_pages[static_cast<size_t>(m_nActive)] : nullptr;
}

// Null before the sheet's window exists. The tab control is looked up by its child ID, not stored.
CTabCtrl* CPropertySheet::GetTabControl() const {
  HWND tabs = m_hWnd ? ::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL) : nullptr;
  return tabs ? static_cast<CTabCtrl*>(CWnd::FromHandle(tabs)) : nullptr;
}

// Before the sheet opens this only records the start page for OnInitDialog. Afterwards the shown
// page is asked to leave first.
BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_nActive = nPage;
    return TRUE;
  }
  return showPage(nPage, true);
}

// Steps run in this order so that any refusal leaves the old page shown. First the shown page is
// asked to leave, then the new page is created if needed and asked to show, and only then is the
// old page hidden and m_nActive moved. keepTab puts the tab selection back to m_nActive, because
// the tab control may already have moved it.
BOOL CPropertySheet::showPage(int nPage, bool askCurrent) {
  CPropertyPage* current = GetActivePage();
  CPropertyPage* next = m_pages[static_cast<size_t>(nPage)];
  // False when the page is shown again or nothing was shown (m_nActive -1), so OnKillActive and
  // hiding are skipped.
  bool leaving = current && current->m_hWnd && current != next;
  CTabCtrl* tabs = GetTabControl();
  auto keepTab = [&] {
    if (tabs && m_nActive >= 0) tabs->SetCurSel(m_nActive);
    return FALSE;
  };
  if (leaving && askCurrent && !current->OnKillActive()) return keepTab();
  // Creation happens only here. A page that was never shown has no window and is skipped by
  // applyAll, OnCancel and OnHelpButton.
  if (!next->m_hWnd && !next->createIn(this, m_pageArea)) return keepTab();
  if (!next->OnSetActive()) return keepTab();
  if (leaving) current->ShowWindow(SW_HIDE);
  m_nActive = nPage;
  if (tabs) tabs->SetCurSel(nPage);
  // Puts the page at the top of the Z order and shows it; its position and size from createIn stay
  // as they are.
  next->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  // GetKeyState is negative while a key is held, so only key-downs with Ctrl held and at least two
  // pages go on.
  if (pMsg->message != WM_KEYDOWN || ::GetKeyState(VK_CONTROL) >= 0 || GetPageCount() < 2) return FALSE;
  int step = 0;
  if (pMsg->wParam == VK_TAB) step = ::GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
  if (pMsg->wParam == VK_NEXT) step = 1;
  if (pMsg->wParam == VK_PRIOR) step = -1;
  // The key must be aimed at the sheet or one of its descendants; anything else goes on to normal
  // dispatch.
  if (!step || !m_hWnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))) return FALSE;
  const int count = GetPageCount();
  // The double modulo wraps both ways. With 3 pages, a step of -1 from page 0 gives ((0 - 1) % 3 +
  // 3) % 3 = 2, and a step of +1 from page 2 gives 0.
  if (showPage(((m_nActive + step) % count + count) % count, true)) {
    // The focus goes to the new page's first control.
    if (CPropertyPage* page = GetActivePage())
      if (HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE)) ::SetFocus(first);
  }
  // The keystroke is consumed even when the page refused to be left, so Ctrl+Tab never reaches the
  // focused control.
  return TRUE;
}

void CPropertySheet::OnTabSelChanging(NMHDR*, LRESULT* pResult) {
  // A page with bad data refuses to be left: the tab stays.
  CPropertyPage* current = GetActivePage();
  *pResult = current && current->m_hWnd && !current->OnKillActive();
}

void CPropertySheet::OnTabSelChange(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // askCurrent is false because OnTabSelChanging already called OnKillActive for this switch.
  if (CTabCtrl* tabs = GetTabControl(); tabs && tabs->GetCurSel() >= 0) showPage(tabs->GetCurSel(), false);
}

void CPropertySheet::SetTitle(LPCTSTR lpszText) {
  m_strCaption = lpszText;
  // Before the sheet opens only the stored caption changes; DoModal puts it into the template.
  if (m_hWnd) SetWindowText(lpszText);
}

INT_PTR CALLBACK CPropertySheet::SheetProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  // The sheet was attached when its window was made (see DoModal).
  auto* sheet = dynamic_cast<CPropertySheet*>(FromHandlePermanent(hWnd));
  // This procedure handles only WM_INITDIALOG and returns FALSE for every other message. If no
  // sheet object is found, it returns TRUE so the dialog manager still sets the default focus.
  if (message == WM_INITDIALOG) return sheet ? sheet->OnInitDialog() : TRUE;
  return FALSE;
}

bool CPropertySheet::hasHelp() const {
  // Help shows if the header asks for it or any single page does.
  if (m_psh.dwFlags & PSH_HASHELP) return true;
  return std::any_of(m_pages.begin(), m_pages.end(),
                     [](const CPropertyPage* page) { return page->m_psp.dwFlags & PSP_HASHELP; });
}

void CPropertySheet::buildItems(short pageWidth, short pageHeight) {
  // The tab control adds its row of tabs above the page area and a thin border around it; the
  // buttons go below it, flush right.
  struct Button {
    const char* text;
    UINT id;
    DWORD style;
  };
  // OK is the default button and starts a group. Apply starts disabled until a page calls
  // SetModified.
  std::vector<Button> row{{"OK", static_cast<UINT>(IDOK), WS_GROUP | BS_DEFPUSHBUTTON},
                          {m_cancelToClose ? "Close" : "Cancel", static_cast<UINT>(IDCANCEL), BS_PUSHBUTTON}};
  if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) row.push_back({"&Apply", ID_APPLY_NOW, WS_DISABLED | BS_PUSHBUTTON});
  if (hasHelp()) row.push_back({"Help", static_cast<UINT>(IDHELP), BS_PUSHBUTTON});
  auto count = static_cast<short>(row.size());
  // Example with OK, Cancel and Apply: 3 * 50 + 2 * 4 = 158 wide.
  short rowWidth = static_cast<short>(count * kButtonWidth + (count - 1) * kGap);
  // The strip is the page width plus two borders, widened to the button row if that is wider. A
  // 200-wide page gives 204; a 150-wide page gives 154, which is below 158, so 158.
  short tabWidth = std::max<short>(static_cast<short>(pageWidth + 2 * kTabBorder), rowWidth);
  // A 100-high page gives 100 + 16 + 2 = 118.
  short tabHeight = static_cast<short>(pageHeight + kTabRow + kTabBorder);
  short buttonsY = static_cast<short>(kMargin + tabHeight + kMargin);
  // The tab control is the first item and at least two buttons follow, so m_items.back() in
  // DoModal is always the last button.
  m_items = {{WC_TABCONTROL, "", AFX_IDC_TAB_CONTROL, WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, kMargin,
              kMargin, tabWidth, tabHeight}};
  // The row ends at the strip's right edge: with a 204-wide strip and a 158-wide row, x = 7 + 204
  // - 158 = 53.
  auto x = static_cast<short>(kMargin + tabWidth - rowWidth);
  for (const Button& b : row) {
    m_items.push_back({"BUTTON", b.text, b.id, WS_VISIBLE | WS_TABSTOP | b.style, 0, x, buttonsY,
                       kButtonWidth, kButtonHeight});
    x = static_cast<short>(x + kButtonWidth + kGap);
  }
  // Provisional area in dialog units. layOut replaces it with the tab control's display area, or
  // maps it to pixels when there is no tab control.
  m_pageArea = CRect(kMargin, kMargin, kMargin + tabWidth, kMargin + pageHeight);
}

INT_PTR CPropertySheet::DoModal() {
  // With no pages nothing is shown and -1 is returned. Otherwise the result is the code passed to
  // EndDialog, such as IDOK or IDCANCEL.
  if (m_pages.empty()) return -1;
  // The page area is as large as the largest page.
  short width = 0, height = 0;
  for (CPropertyPage* page : m_pages) {
    HINSTANCE module = nullptr;
    // A page whose template is not found does not count toward the size.
    if (const skarn::res::Dialog* t = page->findTemplate(module)) {
      width = std::max(width, t->cx);
      height = std::max(height, t->cy);
    }
  }
  buildItems(width, height);
  const skarn::res::DialogItem& lastButton = m_items.back();
  // The last button is the rightmost and lowest item, so its far corner plus the margin gives the
  // dialog size. With a 118-high strip and a 158-wide row, that is 115 + 50 + 7 = 172 by 132 + 14
  // + 7 = 153. WS_EX_CONTROLPARENT lets Tab move into the child pages.
  m_template = skarn::res::Dialog{
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
      WS_EX_CONTROLPARENT,
      0,
      0,
      static_cast<short>(lastButton.x + lastButton.cx + kMargin),
      static_cast<short>(lastButton.y + lastButton.cy + kMargin),
      m_strCaption,
      nullptr,
      0,
      8,
      "MS Shell Dlg",
      m_items};
  // The owner is the given parent if its window exists, else the main window, else the active
  // window.
  HWND parent = m_pParentWnd && m_pParentWnd->m_hWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!parent) {
    CWnd* main = AfxGetMainWnd();
    parent = main && main->m_hWnd ? main->m_hWnd : ::GetActiveWindow();
  }
  INT_PTR result;
  {
    skarn::afx::AttachNextWindow attach(this);
    result = ::DialogBoxIndirectParam(AfxGetResourceHandle(), &*m_template, parent, &SheetProc, 0);
  }
  // After the dialog is destroyed, the handles left in the sheet and in its created pages are
  // detached. A second DoModal then starts with no windows and creates the pages again.
  if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
  for (CPropertyPage* page : m_pages)
    if (page->m_hWnd && !::IsWindow(page->m_hWnd)) page->Detach();
  return result;
}

// Runs from OnInitDialog. It adds one tab per page in list order. It then converts the strip's
// window rectangle to client coordinates and shrinks it to the display area, which becomes
// m_pageArea in pixels.
void CPropertySheet::layOut() {
  // The pages go into the tab control's display area.
  CTabCtrl* tabs = GetTabControl();
  if (!tabs) {
    ::MapDialogRect(m_hWnd, &m_pageArea);
    return;
  }
  for (int i = 0; i < GetPageCount(); ++i) tabs->InsertItem(i, GetPage(i)->GetCaption());
  CRect display;
  tabs->GetWindowRect(&display);
  ScreenToClient(&display);
  tabs->AdjustRect(FALSE, &display);
  m_pageArea = display;
}

BOOL CPropertySheet::OnInitDialog() {
  layOut();
  // The tab strip ends the Tab order: a page's last control is followed by the sheet's buttons.
  if (CTabCtrl* tabs = GetTabControl())
    tabs->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The requested start page is clamped into range; iSelectPage 5 with 3 pages starts at 2.
  // m_nActive is then set to -1 so showPage sees no page to leave, and page 0 is tried if the
  // start page refuses.
  int start = std::clamp(m_nActive, 0, GetPageCount() - 1);
  m_nActive = -1;
  if (!SetActivePage(start)) SetActivePage(0);
  return TRUE;
}

// Shared by OK and Apply. The shown page must first agree to leave (validate) before any page
// applies. Created pages apply in list order, and the first refusal stops the rest and switches to
// that page.
BOOL CPropertySheet::applyAll() {
  CPropertyPage* active = GetActivePage();
  if (active && active->m_hWnd && !active->OnKillActive()) return FALSE;
  for (CPropertyPage* page : m_pages)
    if (page->m_hWnd && !page->OnApply()) {
      SetActivePage(page);
      return FALSE;
    }
  if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, FALSE);
  return TRUE;
}

void CPropertySheet::OnOK() {
  if (applyAll()) EndDialog(IDOK);
}

void CPropertySheet::OnApplyNow() {
  applyAll();
}

void CPropertySheet::OnCancel() {
  CPropertyPage* active = GetActivePage();
  // Only the shown page is asked. If it agrees, every created page gets OnReset before the dialog
  // ends with IDCANCEL.
  if (active && active->m_hWnd && !active->OnQueryCancel()) return;
  for (CPropertyPage* page : m_pages)
    if (page->m_hWnd) page->OnReset();
  EndDialog(IDCANCEL);
}

BOOL CPropertySheet::PressButton(int nButton) {
  // Maps PSBTN_ codes to button IDs.
  UINT id = nButton == PSBTN_OK         ? IDOK
            : nButton == PSBTN_CANCEL   ? IDCANCEL
            : nButton == PSBTN_APPLYNOW ? ID_APPLY_NOW
            : nButton == PSBTN_HELP     ? IDHELP
                                        : 0;
  // FALSE for an unknown code, a closed sheet or an absent button, such as Apply under
  // PSH_NOAPPLYNOW. The WM_COMMAND is posted, so the press runs later from the message loop.
  if (!id || !m_hWnd || !::GetDlgItem(m_hWnd, static_cast<int>(id))) return FALSE;
  PostMessage(WM_COMMAND, id, reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, static_cast<int>(id))));
  return TRUE;
}

void CPropertySheet::CancelToClose() {
  m_cancelToClose = true;
  // Before the sheet opens, buildItems reads m_cancelToClose instead.
  if (m_hWnd) ::SetDlgItemText(m_hWnd, IDCANCEL, "Close");
}

void CPropertySheet::OnHelpButton() {
  CPropertyPage* page = GetActivePage();
  // A nonzero OnCmdMsg result means a handler took ID_HELP, which stops the chain.
  if (page && page->m_hWnd && page->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr)) return;
  if (OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr)) return;
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
}

void CPropertySheet::EndDialog(int nEndID) {
  ::EndDialog(m_hWnd, nEndID);
}
