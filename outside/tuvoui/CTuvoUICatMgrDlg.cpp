/*
 * Runs the category manager dialog, built from an in-memory template. Edits go to m_work, a copy
 * of the caller's manager, and the category changes that records need are queued in m_moves;
 * nothing reaches the manager or the table before OnOK. The list is a plain list box sorted by
 * name or, in check mode, a check list box; both carry category ids as item data. Each change
 * rebuilds the list through fillList. Before that, rememberChecks saves the check states into
 * m_checked, because fillList re-applies checks from m_checked alone.
 */
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"

#include <algorithm>

#include "outside/tabula/CategoryList.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CDbRecord.h"
#include "outside/tuvoui/CCategoryNameDlg.h"
#include "outside/tuvoui/CategoryOrder.h"
#include "outside/tuvoui/ControlTheme.h"

namespace {

// The static text above the list that shows the user's name; it stays empty when no user is given.
constexpr UINT IDC_USER = 1010;

// Positions are in dialog units. The category list is not in the template: OnInitDialog creates it
// in the space left of the buttons. Help has no WS_VISIBLE, so it stays hidden unless a help id is
// given.
const skarn::res::DialogItem kItems[] = {
    {"STATIC", "", IDC_USER, WS_CHILD | WS_VISIBLE, 0, 7, 6, 150, 10},
    {"BUTTON", "&New...", CTuvoUICatMgrDlg::IDC_NEW, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 165, 20, 55, 14},
    {"BUTTON", "&Rename...", CTuvoUICatMgrDlg::IDC_RENAME, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 165, 38, 55,
     14},
    {"BUTTON", "&Delete", CTuvoUICatMgrDlg::IDC_DELETE, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 165, 56, 55,
     14},
    {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 165, 100, 55, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 165, 118, 55, 14},
    {"BUTTON", "&Help", IDHELP, WS_CHILD | WS_TABSTOP, 0, 165, 136, 55, 14},
};
// The caption is left empty here; OnInitDialog sets it from the title.
const skarn::res::Dialog kTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   0,
                                   0,
                                   0,
                                   227,
                                   160,
                                   "",
                                   nullptr,
                                   0,
                                   8,
                                   "MS Shell Dlg",
                                   kItems};

// Ids at or below this one, including -1 for no selection, can be neither renamed nor deleted.
constexpr int kUnfiled = skarn::tabula::CategoryList::kUnfiled;

}  // namespace

BEGIN_MESSAGE_MAP(CTuvoUICatMgrDlg, CDialog)
ON_BN_CLICKED(CTuvoUICatMgrDlg::IDC_NEW, OnNew)
ON_BN_CLICKED(CTuvoUICatMgrDlg::IDC_RENAME, OnRename)
ON_BN_CLICKED(CTuvoUICatMgrDlg::IDC_DELETE, OnDelete)
ON_BN_CLICKED(IDHELP, OnHelpButton)
ON_LBN_SELCHANGE(CTuvoUICatMgrDlg::IDC_CATEGORY_LIST, OnSelChange)
END_MESSAGE_MAP()

CTuvoUICatMgrDlg::CTuvoUICatMgrDlg(CDbCatMgr* pManager, CDbTable* pTable, LPCTSTR lpszTitle, LPCTSTR lpszUser,
                                   int nHelpID, BOOL bCheckMode, CView* pView)
    : m_pManager(pManager),
      m_pTable(pTable),
      m_strTitle(lpszTitle ? lpszTitle : ""),
      m_strUser(lpszUser ? lpszUser : ""),
      m_nHelpID(nHelpID),
      m_bCheckMode(bCheckMode) {
  // Without a manager, m_work stays default-constructed and the dialog edits an empty list.
  if (m_pManager) m_work.CopyCatMgr(*m_pManager);
  // DoModal then builds the dialog from kTemplate instead of a dialog resource.
  InitModalIndirect(&kTemplate, pView);
}

// An id that is already checked is not added a second time.
void CTuvoUICatMgrDlg::SetCatCheck(int nID) {
  if (std::find(m_checked.begin(), m_checked.end(), nID) == m_checked.end()) m_checked.push_back(nID);
}

BOOL CTuvoUICatMgrDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strTitle.IsEmpty() ? CString("Categories") : "Categories - " + m_strTitle);
  if (!m_strUser.IsEmpty()) SetDlgItemText(IDC_USER, "User: " + m_strUser);
  if (m_nHelpID) GetDlgItem(IDHELP)->ShowWindow(SW_SHOW);
  // The list's area in dialog units, which MapDialogRect converts to pixels for the current font.
  CRect area(7, 20, 157, 153);
  MapDialogRect(&area);
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
                      LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  // Both kinds of list are created with the same control id, so the single ON_LBN_SELCHANGE entry
  // serves either mode.
  CListBox& list = m_bCheckMode ? static_cast<CListBox&>(m_checks) : m_list;
  if (m_bCheckMode)
    m_checks.Create(style, area, this, IDC_CATEGORY_LIST);
  else
    m_list.Create(style, area, this, IDC_CATEGORY_LIST);
  list.SetFont(skarn::tuvoui::controlFont());
  // The list follows the buttons in the tab order.
  list.SetWindowPos(GetDlgItem(IDHELP), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Nothing is selected at first, so updateButtons leaves Rename and Delete disabled.
  fillList(-1);
  list.SetFocus();
  // FALSE keeps the dialog from moving the focus away from the list that was just focused.
  return FALSE;
}

void CTuvoUICatMgrDlg::fillList(int selectId) {
  CListBox& list = m_bCheckMode ? static_cast<CListBox&>(m_checks) : m_list;
  if (m_bCheckMode) {
    m_checks.SetCategoryManager(&m_work, 2);
    // Each id in m_checked is checked again after the control reloads from m_work.
    for (int id : m_checked) m_checks.SetCatCheck(id);
  } else {
    m_list.ResetContent();
    // Each row's item data is its category id, which selectedId reads back.
    for (const auto& [id, name] : skarn::tuvoui::categoriesByName(&m_work)) {
      int index = m_list.InsertString(m_list.GetCount(), name);
      m_list.SetItemData(index, static_cast<DWORD_PTR>(id));
    }
  }
  // The row whose id equals selectId becomes selected; with -1, or an id that is not listed,
  // nothing is selected.
  for (int i = 0; i < list.GetCount(); ++i)
    if (static_cast<int>(list.GetItemData(i)) == selectId) list.SetCurSel(i);
  updateButtons();
}

int CTuvoUICatMgrDlg::selectedId() const {
  const CListBox& list = m_bCheckMode ? static_cast<const CListBox&>(m_checks) : m_list;
  // With no row selected the result is -1, which never passes the greater-than-Unfiled test.
  int index = list.GetCurSel();
  return index < 0 ? -1 : static_cast<int>(list.GetItemData(index));
}

void CTuvoUICatMgrDlg::rememberChecks() {
  if (!m_bCheckMode) return;
  // The list is rebuilt from the control, so a box the user unchecked is dropped as well.
  m_checked.clear();
  for (int i = 0; i < m_checks.GetCount(); ++i)
    if (m_checks.GetCheck(i) == BST_CHECKED) m_checked.push_back(m_checks.GetCatID(i));
}

void CTuvoUICatMgrDlg::updateButtons() {
  const int id = selectedId();
  GetDlgItem(IDC_RENAME)->EnableWindow(id > kUnfiled);
  GetDlgItem(IDC_DELETE)->EnableWindow(id > kUnfiled);
}

void CTuvoUICatMgrDlg::OnSelChange() {
  updateButtons();
}

void CTuvoUICatMgrDlg::showError(LPCTSTR text) {
  MessageBox(text, "Categories", MB_OK | MB_ICONEXCLAMATION);
}

void CTuvoUICatMgrDlg::OnNew() {
  rememberChecks();
  // The count is checked before the name is asked for, so the user does not type a name that
  // cannot be added.
  if (m_work.GetCount() >= skarn::tabula::CategoryList::kMaxCategories) {
    showError("No more categories can be added: there can be 15 besides Unfiled.");
    return;
  }
  CCategoryNameDlg ask("New Category", "", this);
  if (ask.DoModal() != IDOK) return;
  // A non-negative id means the name is already in use.
  if (m_work.GetIDbyName(ask.m_strName) >= 0) {
    showError("A category of that name exists already.");
    return;
  }
  if (m_work.Add(ask.m_strName, 0, CDbCatMgr::STATUS_ADDED) != 0) {
    showError("The category could not be added.");
    return;
  }
  m_bCategoriesChanged = TRUE;
  // The new category's id is looked up by name so that its row ends up selected.
  fillList(m_work.GetIDbyName(ask.m_strName));
}

void CTuvoUICatMgrDlg::OnRename() {
  const int id = selectedId();
  if (id <= kUnfiled) return;
  rememberChecks();
  CCategoryNameDlg ask("Rename Category", m_work.GetNameByID(id), this);
  if (ask.DoModal() != IDOK) return;
  const int other = m_work.GetIDbyName(ask.m_strName);
  // A name that resolves to the same id is not a merge; it falls through to a plain rename.
  if (other >= 0 && other != id) {
    // The name of another category: the two become one.
    CString question;
    question.Format("A category named \"%s\" exists already. Merge \"%s\" into it?",
                    static_cast<LPCTSTR>(m_work.GetNameByID(other)),
                    static_cast<LPCTSTR>(m_work.GetNameByID(id)));
    if (MessageBox(question, "Categories", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The merged category stays in the manager marked as deleted. Its records are queued to move
    // to the other category, and a check on it passes to the other category.
    m_work.MarkDeleted(id);
    m_moves.emplace_back(id, other);
    if (std::find(m_checked.begin(), m_checked.end(), id) != m_checked.end()) SetCatCheck(other);
    std::erase(m_checked, id);
    m_bCategoriesChanged = TRUE;
    fillList(other);
    return;
  }
  if (m_work.MarkRenamed(id, ask.m_strName) != 0) {
    showError("The category could not be renamed.");
    return;
  }
  m_bCategoriesChanged = TRUE;
  fillList(id);
}

void CTuvoUICatMgrDlg::OnDelete() {
  const int id = selectedId();
  if (id <= kUnfiled) return;
  rememberChecks();
  CString question;
  question.Format("Delete the category \"%s\"? Its records are moved to Unfiled.",
                  static_cast<LPCTSTR>(m_work.GetNameByID(id)));
  if (MessageBox(question, "Categories", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_work.MarkDeleted(id);
  // The deleted category's records are queued to move to Unfiled when OK is pressed.
  m_moves.emplace_back(id, kUnfiled);
  std::erase(m_checked, id);
  m_bCategoriesChanged = TRUE;
  fillList(-1);
}

void CTuvoUICatMgrDlg::OnHelpButton() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(static_cast<DWORD_PTR>(m_nHelpID));
}

void CTuvoUICatMgrDlg::moveRecords(int fromId, int toId) {
  if (!m_pTable) return;
  CDbIterator walk(m_pTable);
  std::unique_ptr<CDbRecord> record(m_pTable->ConstructRecord());
  for (int rc = walk.FindFirst(record.get()); rc == 0; rc = walk.FindNext(record.get())) {
    // Records outside fromId are skipped, and so is every move from Unfiled.
    if (!record->IsInCategory(fromId) || fromId == kUnfiled) continue;
    // m_bRecordsChanged is set only when a replacement returns 0.
    if (record->ReplaceCatID(fromId, toId) == 0) m_bRecordsChanged = TRUE;
  }
}

void CTuvoUICatMgrDlg::OnOK() {
  rememberChecks();
  // Read before CDialog::OnOK ends the dialog, while the list still exists.
  m_nSelectedCatID = selectedId();
  if (m_bCategoriesChanged && m_pManager) {
    // The edited list replaces the caller's manager only when something changed, and the manager
    // is marked dirty.
    m_pManager->CopyCatMgr(m_work);
    m_pManager->SetDirty(TRUE);
  }
  // Moves replay in the order they were made. For example, if category 3 is merged into 5 and 5 is
  // then deleted, records of 3 first go to 5 and then from 5 to Unfiled.
  for (const auto& [from, to] : m_moves) moveRecords(from, to);
  if (m_bRecordsChanged && m_pTable) m_pTable->SetDirty(TRUE);
  CDialog::OnOK();
}
