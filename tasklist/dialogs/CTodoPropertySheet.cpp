/*
 * Builds the To Do sheet's right-hand column when the window is created, lays it out and binds the
 * categories in OnInitDialog, and writes records on OK or New. Both buttons pull data from the
 * sheet and both pages, then run ValidatePages and then WriteRecord. WriteRecord changes the
 * record of m_recordId while a copy is still held (ApplyToRecord) and otherwise appends one
 * (CreateRecord). Single-category tables use the combo and m_nCategory. Multi-category tables
 * (data format 0) use the check list, whose checks are saved and restored around each rebind.
 * Before each write the table is taken again from the source, so the write goes to the table held
 * at that moment.
 */
#include "tasklist/dialogs/CTodoPropertySheet.h"

#include <algorithm>

#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "sharekit/CTaskList.h"
#include "sharekit/HostMessages.h"
#include "sharekit/SheetColumn.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/module/TaskListResource.h"

namespace {

// The column's starting width; LayOutColumn widens it when a caption needs more room.
constexpr int kColumnWidth = 105;
// The combo entry whose selection opens the category manager instead of choosing a category.
constexpr int kEditCategoriesEntry = -2;
// The view's "All" category; the constructor turns it into 0.
constexpr int kAllCategories = -3;
// Hidden by LayOutColumn.
constexpr UINT IDC_APPLY = 12321;
constexpr UINT IDS_LIST_MODE_1 = 463, IDS_LIST_MODE_2 = 464, IDS_EDIT_CATEGORIES = 465;

// Loads through MFC's resource search rather than from the To Do resource module.
CString ChainString(UINT id) {
  CString text;
  AfxLoadString(id, text);
  return text;
}

// Empty when there is no main window or the message returns nonzero.
CString CurrentUserName() {
  CString name;
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return name;
  if (main->SendMessage(WM_DESKTOP_GET_CURRENT_USER, 0, reinterpret_cast<LPARAM>(&name)) != 0) name.Empty();
  return name;
}

// 00:00 GMT of today's local calendar date: how due dates name a day.
__int64 TodayAsDueDate() {
  const CTimeTz now(skarn::Clock::nowSeconds());
  // A local day late in the evening maps to that same day's 00:00 GMT, whatever the local offset.
  return CTimeTz(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0, "GMT").GetTime();
}

// A copy of `record` in `table` (null without either).
std::unique_ptr<CTodoRecord> copyOf(CTodoTable* table, const CTodoRecord* record) {
  if (!table || !record) return nullptr;
  // The copy lives in the sheet's own table, so it does not depend on the document's table staying
  // the same.
  auto copy = std::make_unique<CTodoRecord>(table, 1);
  copy->Assign(*record);
  return copy;
}

}  // namespace

IMPLEMENT_DYNAMIC(CTodoPropertySheet, CTuvoPropertySheet)

BEGIN_MESSAGE_MAP(CTodoPropertySheet, CTuvoPropertySheet)
ON_WM_CREATE()
ON_COMMAND(IDOK, OnOK)
ON_BN_CLICKED(IDC_TODO_SHEET_NEW, OnSaveAndNew)
ON_CBN_SELENDOK(IDC_TODO_CATEGORY_COMBO, OnCategorySelEndOk)
ON_BN_CLICKED(IDC_TODO_LIST_MODE_1, OnCategoryListMode)
ON_BN_CLICKED(IDC_TODO_LIST_MODE_2, OnCategoryListMode)
ON_BN_CLICKED(IDC_TODO_EDIT_CATEGORIES, OnEditCategories)
END_MESSAGE_MAP()

CTodoPropertySheet::CTodoPropertySheet(CString caption, CTodoTable* table, CTaskList* list,
                                       CTodoRecord* record, int categoryId, BOOL hidePrivate, int listIndex,
                                       BOOL startOnNote, CWnd* parent)
    // A sheet started on the Note page creates only that page; General is made when first shown.
    : CTuvoPropertySheet(caption, parent, startOnNote ? 1 : 0, TRUE, TRUE),
      m_nListIndex(listIndex),
      m_bMultiCategory(table && table->GetDataFormat() == 0),
      m_pTable(table),
      m_pList(list),
      m_copyTable(record && table ? std::make_unique<CTodoTable>(*table) : nullptr),
      m_copy(copyOf(m_copyTable.get(), record)),
      m_pRecord(m_copy.get()),
      m_recordId(record ? record->GetRecordID() : 0),
      m_nCategory(categoryId == kAllCategories ? 0 : categoryId),
      m_bHidePrivate(hidePrivate),
      m_bStartOnNote(startOnNote),
      m_general(m_pRecord),
      m_note(m_pRecord, m_bMultiCategory) {
  // Categories come from the document's table, not from the copy.
  m_pCatMgr = table ? table->GetCategoryManager() : nullptr;
  m_hIcon = ::LoadIcon(TodoResourceModule(), MAKEINTRESOURCE(IDI_TODO_SHEET));
  // General is added first, so index 0 is General and 1 is Note, matching the start page passed to
  // the base.
  AddPage(&m_general);
  AddPage(&m_note);
}

CTodoPropertySheet::~CTodoPropertySheet() = default;

int CTodoPropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTuvoPropertySheet::OnCreate(lpCreateStruct) == -1) return -1;
  CRect window;
  GetWindowRect(&window);
  // The sheet is first grown by 120 by 30; LayOutColumn later sets the final size.
  SetWindowPos(nullptr, 0, 0, window.Width() + 120, window.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(&window);
  // All controls start at the top near the right edge; LayOutColumn moves them into place.
  const int x = window.Width() - 105;
  struct Control {
    int id;
    const char* cls;
    CString text;
    DWORD style;
  };
  const Control controls[] = {
      {IDC_TODO_SHEET_NEW, "BUTTON", LoadTodoString(IDS_TODO_NEW_BUTTON),
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
      {IDC_TODO_CATEGORY_TEXT, "STATIC", LoadTodoString(IDS_TODO_CATEGORY_LABEL), WS_CHILD | WS_VISIBLE},
      {IDC_TODO_LIST_MODE_1, "BUTTON", ChainString(IDS_LIST_MODE_1),
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
      {IDC_TODO_LIST_MODE_2, "BUTTON", ChainString(IDS_LIST_MODE_2),
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON},
      {IDC_TODO_CATEGORY_LIST, "LISTBOX", "", 0x50A10152},
      // A plain sorted drop-down list: the UI library's category combo draws no items of its own.
      {IDC_TODO_CATEGORY_COMBO, "COMBOBOX", "", 0x50210103},
      {IDC_TODO_EDIT_CATEGORIES, "BUTTON", ChainString(IDS_EDIT_CATEGORIES),
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
      {IDC_TODO_PRIVATE, "BUTTON", LoadTodoString(IDS_TODO_PRIVATE_BUTTON),
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
  };
  for (const Control& c : controls) {
    // Three controls are created into members the sheet works with; every other one is a plain
    // CWnd owned by m_columnControls.
    CWnd* control = c.id == IDC_TODO_CATEGORY_COMBO  ? static_cast<CWnd*>(&m_categoryCombo)
                    : c.id == IDC_TODO_CATEGORY_LIST ? static_cast<CWnd*>(&m_categoryList)
                    : c.id == IDC_TODO_LIST_MODE_1
                        ? static_cast<CWnd*>(&m_listModeRadio)
                        : m_columnControls.emplace_back(std::make_unique<CWnd>()).get();
    // The combo's height includes the room for its drop-down list.
    const int height = c.id == IDC_TODO_CATEGORY_COMBO ? 140 : c.id == IDC_TODO_CATEGORY_LIST ? 108 : 20;
    // A single failed creation fails the whole window.
    if (!control->CreateEx(0, c.cls, c.text, c.style, CRect(x, 0, x + kColumnWidth, height), this,
                           UINT(c.id)))
      return -1;
  }
  return 0;
}

void CTodoPropertySheet::DoDataExchange(CDataExchange* pDX) {
  CTuvoPropertySheet::DoDataExchange(pDX);
  // The check box exists only after OnCreate; before that the exchange skips it.
  if (GetDlgItem(IDC_TODO_PRIVATE)) DDX_Check(pDX, IDC_TODO_PRIVATE, m_bPrivate);
}

BOOL CTodoPropertySheet::OnInitDialog() {
  CTuvoPropertySheet::OnInitDialog();
  // The first list mode starts checked, matching mode 1, which BindCategories uses for the list.
  m_listModeRadio.SetCheck(BST_CHECKED);
  LayOutColumn();
  BindCategories();
  // Read after binding and before the UpdateData(FALSE) below, which shows it in the check box.
  if (m_pRecord) m_bPrivate = m_pRecord->IsTrue(eTodoPrivate);
  if (m_bStartOnNote) {
    SetActivePage(&m_note);
    if (m_note.m_editNote.m_hWnd) m_note.m_editNote.SetFocus();
    m_note.PlaceCaretAtEnd();
  } else {
    SetActivePage(&m_general);
    m_general.FocusDescription();
  }
  if (m_hIcon) SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  UpdateData(FALSE);
  // FALSE because the focus has already been set to a page control.
  return FALSE;
}

void CTodoPropertySheet::LayOutColumn() {
  // The tab strip and the sheet lose the room the button row below the pages needed.
  const int narrower = NarrowTabStrip(*this, 55);
  const int widest = WidestCaption(*this, {int(IDOK), int(IDCANCEL), int(IDC_TODO_SHEET_NEW),
                                           int(IDC_TODO_SHEET_HELP), int(IDC_TODO_PRIVATE)});
  // For example, a widest caption of 120 gives w = 136, so the sheet grows by 31 and shrinks by
  // the narrowed amount.
  const int w = std::max(widest + 16, kColumnWidth);
  CRect rect;
  GetWindowRect(&rect);
  SetWindowPos(nullptr, 0, 0, rect.Width() - narrower + (w - kColumnWidth), rect.Height(),
               SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(&rect);
  // The column starts w + 15 pixels from the client area's right edge.
  const int x = rect.Width() - w - 15;
  PlaceIfThere(*this, IDOK, x, 26, w, 24);
  PlaceIfThere(*this, IDCANCEL, x, 56, w, 24);
  PlaceIfThere(*this, IDC_TODO_SHEET_NEW, x, 86, w, 24);
  PlaceIfThere(*this, IDC_TODO_SHEET_HELP, x, 116, w, 24);
  // Private lines up with the bottom of the current page's frame.
  int privateTop = rect.Height() - 40;
  CWnd* check = GetDlgItem(IDC_TODO_PRIVATE);
  CPropertyPage* active = GetActivePage();
  CWnd* frame = nullptr;
  if (active == &m_general && m_general.m_hWnd) frame = m_general.GetDlgItem(IDC_TODO_GENERAL_FRAME);
  if (active == &m_note && m_note.m_hWnd) frame = m_note.GetDlgItem(IDC_TODO_NOTE_FRAME);
  if (check) {
    CRect checkRect;
    check->GetWindowRect(&checkRect);
    if (frame) {
      CRect frameRect;
      frame->GetWindowRect(&frameRect);
      ScreenToClient(&frameRect);
      // The check's bottom meets the frame's bottom; without a frame it stays 40 above the client
      // area's bottom.
      privateTop = frameRect.bottom - checkRect.Height();
    }
    check->SetWindowPos(nullptr, x, privateTop, w, checkRect.Height(), SWP_NOZORDER);
  }
  // The category controls stack upward, starting 35 pixels above the Private check.
  const int above = privateTop - 35;
  int top = above;
  if (m_bMultiCategory) {
    PlaceIfThere(*this, IDC_TODO_EDIT_CATEGORIES, x, above, w, 25);
    PlaceIfThere(*this, IDC_TODO_CATEGORY_LIST, x, above - 113, w, 108);
    PlaceIfThere(*this, IDC_TODO_LIST_MODE_2, x, above - 136, w, 20);
    PlaceIfThere(*this, IDC_TODO_LIST_MODE_1, x, above - 158, w, 20);
    top = above - 158;
  } else {
    PlaceIfThere(*this, IDC_TODO_CATEGORY_COMBO, x, above, w, 20 + 120);
  }
  // The label sits 20 pixels above the topmost category control: the first mode radio, or the
  // combo in single mode.
  PlaceIfThere(*this, IDC_TODO_CATEGORY_TEXT, x, top - 55 + 35, w, 16);
  for (int id :
       {IDC_TODO_CATEGORY_LIST, IDC_TODO_LIST_MODE_1, IDC_TODO_EDIT_CATEGORIES, IDC_TODO_LIST_MODE_2})
    ShowIfThere(*this, id, m_bMultiCategory);
  ShowIfThere(*this, IDC_TODO_CATEGORY_COMBO, !m_bMultiCategory);
  ShowIfThere(*this, IDC_APPLY, false);
  ChainControls(*this, {int(IDOK), int(IDCANCEL), int(IDC_TODO_SHEET_NEW), int(IDC_TODO_SHEET_HELP),
                        int(IDC_TODO_CATEGORY_TEXT), int(IDC_TODO_LIST_MODE_1), int(IDC_TODO_LIST_MODE_2),
                        int(IDC_TODO_CATEGORY_LIST), int(IDC_TODO_EDIT_CATEGORIES),
                        int(IDC_TODO_CATEGORY_COMBO), int(IDC_TODO_PRIVATE)});
}

void CTodoPropertySheet::BindCategories() {
  if (!m_pCatMgr) return;
  int initial = m_nCategory;
  // The record's first category takes the place of the view's category.
  if (m_pRecord) initial = m_pRecord->GetCatMemberField().GetFirst();
  m_nCategory = initial;
  if (m_bMultiCategory) {
    m_categoryList.SetCategoryManager(m_pCatMgr, 1);
    // An empty list takes the focus instead of checking anything.
    if (m_categoryList.GetCount() > 0)
      m_categoryList.SetCatCheck(initial);
    else
      m_categoryList.SetFocus();
    if (m_pRecord) {
      CDbCatMemberField& categories = m_pRecord->GetCatMemberField();
      // Then every category of the record is checked; the loop ends when GetNext returns 0.
      for (int id = categories.GetFirst(); id != 0; id = categories.GetNext()) m_categoryList.SetCatCheck(id);
    }
  } else {
    m_categoryCombo.SetCategoryManager(m_pCatMgr, 2);
    m_categoryCombo.SetCurCatID(initial);
  }
}

std::vector<int> CTodoPropertySheet::CheckedCategories() const {
  std::vector<int> ids;
  // Empty before the list window exists.
  if (!m_categoryList.m_hWnd) return ids;
  for (int i = 0; i < m_categoryList.GetCount(); ++i)
    if (m_categoryList.GetCheck(i) == BST_CHECKED) ids.push_back(m_categoryList.GetCatID(i));
  return ids;
}

void CTodoPropertySheet::RecheckCategories(const std::vector<int>& ids) {
  for (int id : ids) m_categoryList.SetCatCheck(id);
}

void CTodoPropertySheet::RebindCategoryList() {
  // The mode follows the first radio: 1 when it is checked, else 2. Callers save the checks before
  // this call and restore them after it.
  m_categoryList.SetCategoryManager(m_pCatMgr, m_listModeRadio.GetCheck() == BST_CHECKED ? 1 : 2);
  if (m_categoryList.GetCount() == 0) m_categoryList.SetFocus();
}

void CTodoPropertySheet::RunCategoryManager() {
  // Set before the dialog runs, whatever the user then does in it.
  m_bCategoriesEdited = TRUE;
  CString title;
  {
    // The To Do module is the resource source only inside this block.
    CResourceSwitch resources(TodoResourceModule());
    title = LoadTodoString(IDS_TODO_SHORT_NAME);
  }
  CTuvoUICatMgrDlg dialog(m_pCatMgr, m_pTable, title, CurrentUserName(), 0, FALSE, nullptr);
  dialog.DoModal();
  // In multi-category mode the list is rebound by OnEditCategories.
  if (m_bMultiCategory) return;
  m_categoryCombo.SetCategoryManager(m_pCatMgr, 2);
  // A category picked in the manager wins. Otherwise the old one is selected again, and when the
  // combo no longer has it (GetSelID gives -1) the category falls back to 0.
  if (dialog.m_nSelectedCatID != -1)
    m_nCategory = dialog.m_nSelectedCatID;
  else if (m_categoryCombo.SetCurCatID(m_nCategory), m_categoryCombo.GetSelID() == -1)
    m_nCategory = 0;
}

void CTodoPropertySheet::OnCategorySelEndOk() {
  const int chosen = m_categoryCombo.GetCurCatID();
  // Any real category is simply taken; only the manager entry goes on to the code below.
  if (chosen != kEditCategoriesEntry) {
    m_nCategory = chosen;
    return;
  }
  if (m_pCatMgr && m_pTable) RunCategoryManager();
  if (m_pList && m_pList->GetSafeHwnd()) m_pList->Invalidate();
  // The combo moves off the manager entry back to the sheet's category.
  m_categoryCombo.SetCurCatID(m_nCategory);
}

void CTodoPropertySheet::OnCategoryListMode() {
  if (!m_pCatMgr || !m_categoryList.m_hWnd) return;
  const std::vector<int> checked = CheckedCategories();
  RebindCategoryList();
  RecheckCategories(checked);
}

void CTodoPropertySheet::OnEditCategories() {
  if (!m_bMultiCategory || !m_pCatMgr || !m_pTable) return;
  const std::vector<int> checked = CheckedCategories();
  RunCategoryManager();
  RebindCategoryList();
  RecheckCategories(checked);
  if (m_pList && m_pList->GetSafeHwnd()) m_pList->Invalidate();
}

BOOL CTodoPropertySheet::PreTranslateMessage(MSG* pMsg) {
  // Only Escape keys that IsKeyForSheet accepts are handled here; every other message goes to the
  // base.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && IsKeyForSheet(pMsg)) {
    if (m_general.IsOpened() && m_general.IsDueListDropped()) {
      // Escape in the open date menu cancels only the menu's choice.
      m_general.SetListCancelled(TRUE);
      m_general.m_dueCombo.ShowDropDown(FALSE);
      return TRUE;
    }
    // Escape meant for another open list is passed on; otherwise it cancels the whole sheet.
    if (!IsKeyForOpenList(pMsg)) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
  }
  return CTuvoPropertySheet::PreTranslateMessage(pMsg);
}

void CTodoPropertySheet::ShowStop(UINT id) {
  AfxMessageBox(LoadTodoString(id), MB_OK | MB_ICONSTOP);
}

// A record needs a description or a note, whichever page the sheet started on: a record opened on
// the Note page keeps its description, so that one counts.
BOOL CTodoPropertySheet::ValidatePages(BOOL generalUsed) {
  CString description;
  if (m_general.IsOpened())
    description = m_general.m_strDescription;
  else if (m_pRecord)
    m_pRecord->GetDescription(description);
  // For example, a sheet opened on Note with a stored description and an empty note passes this
  // check.
  if (description.IsEmpty() && m_note.m_strNote.IsEmpty()) {
    AfxMessageBox(LoadTodoString(IDS_TODO_TEXT_BLANK), MB_OK | MB_ICONINFORMATION);
    SetActivePage(&m_general);
    m_general.FocusDescription();
    return FALSE;
  }
  __int64 due = 0;
  // The due date is checked only once the General page window exists; otherwise the record's date
  // stays as it is.
  if (generalUsed && m_general.IsOpened() && !m_general.GetDueDate(due)) {
    SetActivePage(&m_general);
    m_general.m_editDate.SetFocus();
    return FALSE;
  }
  return TRUE;
}

BOOL CTodoPropertySheet::WriteRecord() {
  return m_pRecord ? ApplyToRecord() : CreateRecord();
}

void CTodoPropertySheet::OnOK() {
  // OK does nothing while the date menu is dropped.
  if (m_general.IsOpened() && m_general.IsDueListDropped()) return;
  // The sheet's own values are pulled first, then each page that has a window.
  UpdateData(TRUE);
  if (m_general.IsOpened()) m_general.UpdateData(TRUE);
  if (m_note.m_hWnd) m_note.UpdateData(TRUE);
  if (!ValidatePages(TRUE)) return;
  if (WriteRecord()) EndDialog(IDOK);
}

void CTodoPropertySheet::OnSaveAndNew() {
  UpdateData(TRUE);
  if (m_general.IsOpened()) m_general.UpdateData(TRUE);
  if (m_note.m_hWnd) m_note.UpdateData(TRUE);
  if (!ValidatePages(TRUE)) return;
  const BOOL written = WriteRecord();
  // The list is refreshed, even after a failed write, only while m_nListIndex is not -1;
  // CreateRecord sets it to -1 when the filter hides the new record.
  if (m_nListIndex != -1 && m_pList && m_pList->GetSafeHwnd()) m_pList->RefreshAllItemData(nullptr);
  if (!written) return;
  // After a successful write every value goes back to blank for the next new record, and m_pRecord
  // is already null, so the next write creates a record.
  SetActivePage(&m_general);
  m_bCategoriesEdited = FALSE;
  m_bPrivate = FALSE;
  m_general.ResetForNew();
  m_note.ResetForNew();
  UpdateData(FALSE);
  SetWindowText(LoadTodoString(IDS_TODO_NEW_CAPTION));
  m_general.FocusDescription();
  // List checks are cleared, then the list is rebound in the current mode with nothing checked.
  if (m_bMultiCategory) {
    for (int i = 0; i < m_categoryList.GetCount(); ++i) m_categoryList.SetCheck(i, BST_UNCHECKED);
    OnCategoryListMode();
  } else {
    m_nCategory = 0;
    m_categoryCombo.SetCurCatID(0);
  }
}

void CTodoPropertySheet::WriteCategories(CTodoRecord& record, BOOL replaceAll) {
  // With replaceAll the field is rebuilt from the checked categories; without it each checked id
  // is added to what the record holds (CreateRecord clears the field first).
  if (m_bMultiCategory) {
    if (!m_pCatMgr) return;
    if (replaceAll) {
      CDbCatMemberField field;
      // Category 0 is never written from the list, and no category is written before the list
      // window exists.
      for (CDbCategory* c = m_pCatMgr->GetFirst(FALSE); c; c = m_pCatMgr->GetNext(FALSE))
        if (c->GetID() != 0 && m_categoryList.m_hWnd && m_categoryList.IsCatCheck(c->GetID()))
          field.Replace(0, c->GetID());
      record.SetCatMemberField(field);
    } else {
      for (CDbCategory* c = m_pCatMgr->GetFirst(FALSE); c; c = m_pCatMgr->GetNext(FALSE))
        if (c->GetID() != 0 && m_categoryList.m_hWnd && m_categoryList.IsCatCheck(c->GetID()))
          record.ReplaceCatID(0, c->GetID(), TRUE);
    }
    return;
  }
  // The combo's current id, or m_nCategory once the combo window is gone; a negative id, such as
  // the manager entry, becomes 0.
  const int chosen = m_categoryCombo.m_hWnd ? m_categoryCombo.GetCurCatID() : m_nCategory;
  const int id = chosen < 0 ? 0 : chosen;
  if (replaceAll) {
    const int first = record.GetCatMemberField().GetFirst();
    // Only the record's first category is swapped; any others stay as they are.
    if (id != first) record.ReplaceCatID(first, id, TRUE);
  } else {
    record.ReplaceCatID(0, id, TRUE);
  }
}

void CTodoPropertySheet::takeTableAgain() {
  // Taken again even at the same address: a table read anew may be made where the dropped one was.
  if (!m_tableSource) return;
  m_pTable = m_tableSource();
  // Without a table there is no category manager either, and WriteCategories then writes nothing
  // in multi-category mode.
  m_pCatMgr = m_pTable ? m_pTable->GetCategoryManager() : nullptr;
}

std::unique_ptr<CTodoRecord> CTodoPropertySheet::editedRecord() {
  auto record = std::make_unique<CTodoRecord>(m_pTable, 1);
  CTodoIterator walk(m_pTable);
  // A record deleted or archived meanwhile is left so: the edit must not vanish into it.
  if (walk.FindByRecordID(m_recordId, record.get()) == 0 && !record->IsStatus(eStatusDeleted) &&
      !record->IsArchived())
    return record;
  // Gone while the sheet was open (purged, deleted or archived): what was typed is kept in a new
  // record with the copy's fields.
  record = std::make_unique<CTodoRecord>(m_pTable, 1);
  // A table that takes no new record gets the record-limit message, and nothing is written.
  if (m_pTable->AppendRecord(record.get(), 0, 1, 0x7FFFFFFF) != 0) {
    ShowStop(IDS_TODO_RECORD_LIMIT);
    return nullptr;
  }
  record->Assign(*m_pRecord);
  // The new id is kept, so GetWrittenRecordId and any later lookup name this record.
  m_recordId = record->GetRecordID();
  return record;
}

BOOL CTodoPropertySheet::ApplyToRecord() {
  takeTableAgain();
  if (!m_pTable || !m_pRecord) return FALSE;
  __int64 due = 0;
  // Checked again here because ApplyToRecord is public and can run without ValidatePages.
  if (m_general.IsOpened() && !m_general.GetDueDate(due)) return FALSE;
  const std::unique_ptr<CTodoRecord> edited = editedRecord();
  if (!edited) return FALSE;
  CTodoRecord& record = *edited;
  const BOOL markCompletion = m_pList && m_pList->IsMarkingCompletionDate();
  if (m_general.IsOpened()) {
    // SetCompleted runs only when the check differs from the record's state.
    if ((m_general.m_nCompleted != 0) != (record.IsTrue(eTodoCompleted) != FALSE))
      record.SetCompleted(m_general.m_nCompleted != 0, markCompletion);
    record.SetDescription(m_general.m_strDescription);
    record.SetField(eTodoDueDate, due);
    record.SetField(eTodoPriority, m_general.GetPriority());
  }
  record.SetBool(eTodoPrivate, m_bPrivate);
  WriteCategories(record, TRUE);
  record.SetNote(m_note.m_strNote);
  // A second write from this sheet makes a new record.
  m_pRecord = nullptr;
  return TRUE;
}

BOOL CTodoPropertySheet::CreateRecord() {
  takeTableAgain();
  // Without a table nothing can be written, and the sheet must not close as if it had been.
  if (!m_pTable) return FALSE;
  auto record = std::make_unique<CTodoRecord>(m_pTable);
  // The record is appended before the due date is read, so a failure below must mark it deleted.
  if (m_pTable->AppendRecord(record.get(), 0, 1, 0x7FFFFFFF) != 0) {
    ShowStop(IDS_TODO_RECORD_LIMIT);
    return FALSE;
  }
  __int64 due = TASK_NO_DUE_DATE;
  if (m_general.IsOpened() && !m_general.GetDueDate(due)) {
    record->SetStatus(eStatusDeleted);
    return FALSE;
  }
  const BOOL markCompletion = m_pList && m_pList->IsMarkingCompletionDate();
  const BOOL completed = m_general.m_nCompleted != 0;
  // A new record completed while the list marks completion dates gets today's date in its due
  // field.
  if (completed && markCompletion) due = TodayAsDueDate();
  record->SetDescription(m_general.m_strDescription);
  record->SetField(eTodoDueDate, due);
  // Without the General page window the priority is 1.
  record->SetField(eTodoPriority, m_general.IsOpened() ? m_general.GetPriority() : 1);
  record->SetBool(eTodoPrivate, m_bPrivate);
  record->ResetField(eTodoCategories);
  WriteCategories(*record, FALSE);
  record->SetNote(m_note.m_strNote);
  record->SetCompleted(completed, markCompletion);
  m_recordId = record->GetRecordID();
  if (!m_pList || !m_pList->GetSafeHwnd()) return TRUE;
  // A record the list's filter hides is written but not inserted; -1 tells the caller it has no
  // list item.
  if (!m_pList->PassThruFilter(record.get())) {
    m_nListIndex = -1;
    return TRUE;
  }
  auto* data = new TaskItemData{record.get(), 0xFFFFFFFF};
  const int index = m_pList->InsertRecord(0, reinterpret_cast<DWORD_PTR>(data), FALSE, 0);
  // When insertion fails, the record object is freed on return and its table row is marked
  // deleted.
  if (index < 0) {
    delete data;
    record->SetStatus(eStatusDeleted);
    ShowStop(IDS_TODO_NO_MEMORY);
    return FALSE;
  }
  record.release();  // the list item owns it now
  m_nListIndex = index;
  return TRUE;
}
