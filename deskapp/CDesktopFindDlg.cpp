/*
 * Runs the desktop's Find dialog. On open it loads the settings and last text; a search fills the
 * result list from views of the modules and, when asked, the extensions. Go To ends the dialog
 * with the chosen hit in m_chosen. The window starts cut down to the part above the result list
 * and grows to its template size once something is found. Which of Find and Go To is the default
 * button follows typing and focus, and OnOK routes Enter to whichever it is.
 */
#include "deskapp/CDesktopFindDlg.h"

#include "deskapp/CComponentManager.h"
#include "deskapp/DeskAppObjectModelResource.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/Profile.h"

// Shared by every instance for the process, so the next dialog opens with the previous text.
CString CDesktopFindDlg::s_strLastFindText;

BEGIN_MESSAGE_MAP(CDesktopFindDlg, CDialog)
ON_BN_CLICKED(IDC_FIND_BUTTON, OnFind)
ON_BN_CLICKED(IDC_FIND_GO_TO, OnGoTo)
ON_EN_CHANGE(IDC_FIND_TEXT, OnTextChanged)
ON_LBN_SELCHANGE(IDC_FIND_RESULTS, OnResultSelected)
ON_LBN_SETFOCUS(IDC_FIND_RESULTS, OnResultsFocused)
ON_LBN_DBLCLK(IDC_FIND_RESULTS, OnGoTo)
END_MESSAGE_MAP()

CDesktopFindDlg::CDesktopFindDlg(CComponentManager& components, CComponent* shown, BringUp bringUp,
                                 CWnd* parent)
    : CDialog(IDD_DESKTOP_FIND, parent),
      m_components(components),
      m_pShown(shown),
      m_bringUp(std::move(bringUp)) {}

BOOL CDesktopFindDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bMatchCase = TUIGetProfileInt("Preferences", "MatchCase", 0) != 0;
  m_bWholeWord = TUIGetProfileInt("Preferences", "MatchWholeWords", 0) != 0;
  // When the profile has no value, match case and whole words start off and extension search
  // starts on.
  m_bSearchExtensions = TUIGetProfileInt("Preferences", "SearchExtensions", 1) != 0;
  m_strFindText = s_strLastFindText;
  CheckDlgButton(IDC_FIND_MATCH_CASE, m_bMatchCase);
  CheckDlgButton(IDC_FIND_WHOLE_WORD, m_bWholeWord);
  CheckDlgButton(IDC_FIND_EXTENSIONS, m_bSearchExtensions);
  SetDlgItemText(IDC_FIND_TEXT, m_strFindText);
  CWnd* main = AfxGetMainWnd();
  // The busy window is the main window, else the parent, else none.
  HWND busyWindow = main ? main->GetSafeHwnd() : (GetParent() ? GetParent()->GetSafeHwnd() : nullptr);
  m_results.Attach(this, IDC_FIND_RESULTS, busyWindow, [this](int slot) { return NameOfSlot(slot); });
  SetDefaultButton(IDC_FIND_BUTTON);
  UpdateButtons();
  // Measured before Collapse shrinks the window, because Expand and IsCollapsed both compare
  // against this template size.
  GetWindowRect(&m_fullRect);
  Collapse();
  return TRUE;
}

BOOL CDesktopFindDlg::IsCollapsed() const {
  CRect now;
  GetWindowRect(&now);
  return now.Height() < m_fullRect.Height();
}

void CDesktopFindDlg::Collapse() {
  CRect list;
  m_results.GetWindowRect(&list);
  // The height runs from the dialog's top to the list's top, leaving the list and everything below
  // it outside the window.
  SetWindowPos(nullptr, 0, 0, m_fullRect.Width(), list.top - m_fullRect.top, SWP_NOMOVE | SWP_NOZORDER);
}

void CDesktopFindDlg::Expand() {
  SetWindowPos(nullptr, 0, 0, m_fullRect.Width(), m_fullRect.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

void CDesktopFindDlg::SetDefaultButton(UINT id) {
  // Keeps exactly one of the two buttons in default style.
  const UINT other = id == IDC_FIND_BUTTON ? IDC_FIND_GO_TO : IDC_FIND_BUTTON;
  SetDefID(id);
  if (auto* button = static_cast<CButton*>(GetDlgItem(id))) button->SetButtonStyle(BS_DEFPUSHBUTTON);
  if (auto* button = static_cast<CButton*>(GetDlgItem(other))) button->SetButtonStyle(BS_PUSHBUTTON);
}

void CDesktopFindDlg::UpdateButtons() {
  CString text;
  GetDlgItemText(IDC_FIND_TEXT, text);
  GetDlgItem(IDC_FIND_BUTTON)->EnableWindow(!text.IsEmpty());
  const BOOL selected = m_results.GetCurSel() >= 0;
  GetDlgItem(IDC_FIND_GO_TO)->EnableWindow(selected);
  // The list is disabled while nothing is selected, which holds until a search finds something.
  m_results.EnableWindow(selected);
}

void CDesktopFindDlg::ReadControls() {
  GetDlgItemText(IDC_FIND_TEXT, m_strFindText);
  m_bMatchCase = IsDlgButtonChecked(IDC_FIND_MATCH_CASE) != 0;
  m_bWholeWord = IsDlgButtonChecked(IDC_FIND_WHOLE_WORD) != 0;
  m_bSearchExtensions = IsDlgButtonChecked(IDC_FIND_EXTENSIONS) != 0;
}

void CDesktopFindDlg::OnTextChanged() {
  SetDefaultButton(IDC_FIND_BUTTON);
  UpdateButtons();
}

void CDesktopFindDlg::OnResultSelected() {
  UpdateButtons();
}

void CDesktopFindDlg::OnResultsFocused() {
  SetDefaultButton(IDC_FIND_GO_TO);
}

// The component's menu text cut at its first tab, without "&" (the list shortens it to fit, then
// cuts it before its first "(").
CString CDesktopFindDlg::NameOfSlot(int slot) const {
  CString text;
  // Walks every component until GetAt returns null; the first with this slot whose menu text is
  // obtained wins. Example: "&Calendar\tCtrl+1" gives "Calendar"; with no such component the text
  // is empty.
  for (int i = 0; CComponent* component = m_components.GetAt(COMPONENT_KIND_ALL, i); ++i)
    if (component->m_nSlot == slot && component->GetMenuText(&text)) break;
  if (int tab = text.Find('\t'); tab >= 0) text = text.Left(tab);
  text.Remove('&');
  return text;
}

void CDesktopFindDlg::SearchComponent(CComponent* component) {
  // Only views of this class can be searched; any other component adds no hits.
  auto* view = dynamic_cast<CTuvoUICompView*>(component->GetView());
  if (!view) return;
  CString text = m_strFindText;
  view->SetFindParameters(text, m_bWholeWord, m_bMatchCase);
  view->BeginGlobalFind();
  CGlobalFindInfo hit;
  while (view->GlobalFindNext(&hit, m_strFindText, m_bMatchCase, m_bWholeWord)) {
    hit.m_nSlot = component->m_nSlot;
    m_results.AddHit(hit);
    // Reset so that no field of one hit carries over into the next.
    hit = CGlobalFindInfo();
  }
}

void CDesktopFindDlg::OnFind() {
  ReadControls();
  // With empty text nothing is cleared, searched or saved.
  if (m_strFindText.IsEmpty()) return;
  m_results.RemoveAll();
  {
    CWaitCursor wait;
    CView* shownView = m_pShown ? m_pShown->GetView() : nullptr;
    // The shown component goes first when it is a module, or an extension while extension search
    // is on.
    if (m_pShown && (m_pShown->m_nKind == COMPONENT_KIND_MODULE ||
                     (m_pShown->m_nKind == COMPONENT_KIND_EXTENSION && m_bSearchExtensions)))
      SearchComponent(m_pShown);
    for (int i = 0; CComponent* module = m_components.GetAt(COMPONENT_KIND_MODULE, i); ++i)
      if (module->GetView() != shownView || !shownView) SearchComponent(module);
    if (m_bSearchExtensions)
      for (int i = 0; CComponent* extension = m_components.GetAt(COMPONENT_KIND_EXTENSION, i); ++i) {
        if (extension == m_pShown) continue;
        // An extension that cannot be brought up is left out of the search.
        if (m_bringUp && !m_bringUp(extension)) continue;
        if (extension->GetView() && extension->GetView() != shownView) SearchComponent(extension);
      }
  }
  const int found = m_results.GetCount();
  CString count;
  count.Format("%d", found);
  CString foundText;
  AfxFormatString1(foundText, IDS_FIND_ITEMS_FOUND, count);
  SetDlgItemText(IDC_FIND_COUNT, foundText);
  // With no hits, a message appears and Go To and the list are disabled. The edit's text is then
  // selected so it can be retyped.
  if (found == 0) {
    CString nothing;
    AfxFormatString1(nothing, IDS_FIND_NOTHING_FOUND, m_strFindText);
    AfxMessageBox(nothing, MB_OK | MB_ICONINFORMATION);
    GetDlgItem(IDC_FIND_GO_TO)->EnableWindow(FALSE);
    m_results.EnableWindow(FALSE);
    CEdit* edit = static_cast<CEdit*>(GetDlgItem(IDC_FIND_TEXT));
    GotoDlgCtrl(edit);
    edit->SetSel(0, -1);
  } else {
    Expand();
    m_results.SetCurSel(0);
    UpdateButtons();
    GotoDlgCtrl(&m_results);
    SetDefaultButton(IDC_FIND_GO_TO);
  }
  // The settings and text are stored only after a search has run.
  s_strLastFindText = m_strFindText;
  TUIWriteProfileInt("Preferences", "MatchCase", m_bMatchCase);
  TUIWriteProfileInt("Preferences", "MatchWholeWords", m_bWholeWord);
  TUIWriteProfileInt("Preferences", "SearchExtensions", m_bSearchExtensions);
}

void CDesktopFindDlg::OnGoTo() {
  const CGlobalFindInfo* hit = m_results.GetHit(m_results.GetCurSel());
  // With no hit for the current selection, the dialog stays open.
  if (!hit) return;
  m_chosen = *hit;
  EndDialog(IDOK);
}

void CDesktopFindDlg::OnOK() {
  // LOWORD drops the flag that GetDefID returns in the high word, leaving the control id.
  const UINT defaultId = LOWORD(GetDefID());
  if (defaultId == IDC_FIND_BUTTON) {
    OnFind();
    return;
  }
  const BOOL listReady = ::GetFocus() == m_results.GetSafeHwnd() && m_results.GetCurSel() >= 0;
  // Enter goes to the selected hit when Go To is default, or when the list has focus and a
  // selection; otherwise it beeps.
  if (defaultId != IDC_FIND_GO_TO && !listReady) {
    ::MessageBeep(MB_OK);
    return;
  }
  OnGoTo();
}
