#include "addressmemo/CMemoPadView.h"

#include <memory>
#include <utility>

#include "addressmemo/CMemoPadDoc.h"
#include "addressmemo/CModuleTransfer.h"
#include "outside/tuvoui/CGlobalFindInfo.h"
#include "addressmemo/JotterResource.h"
#include "outside/tabula50/CDbIterator.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"

IMPLEMENT_DYNCREATE(CMemoPadView, CTuvoUICompView)

namespace {

constexpr int kMemoFindFields[] = {eMemoText};
// Posted to the view itself: the list filled again to show a memo the editor was written into.
constexpr UINT kShowWrittenMemoMessage = WM_APP + 0x42;

}  // namespace

BEGIN_MESSAGE_MAP(CMemoPadView, CTuvoUICompView)
ON_COMMAND(ID_MODULE_FILE_IMPORT, OnFileImport)
ON_COMMAND(ID_MODULE_FILE_EXPORT, OnFileExport)
ON_COMMAND(ID_MODULE_EDIT_DELETE, OnEditDelete)
ON_UPDATE_COMMAND_UI(ID_MODULE_EDIT_DELETE, OnUpdateEditDelete)
ON_COMMAND(ID_MODULE_EDIT_UNDO, OnEditUndo)
ON_UPDATE_COMMAND_UI(ID_MODULE_EDIT_UNDO, OnUpdateEditUndo)
ON_COMMAND(ID_MODULE_EDIT_SELECT_ALL, OnEditSelectAll)
ON_UPDATE_COMMAND_UI(ID_MODULE_EDIT_SELECT_ALL, OnUpdateEditSelectAll)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrint)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_DIRECT, OnUpdatePrint)
ON_UPDATE_COMMAND_UI(skarn::modules::kFilePageSetupCommand, OnUpdatePrint)
END_MESSAGE_MAP()

CMemoPadView::CMemoPadView() : CTuvoUICompView(IDD_MEMO_VIEW) {}

CMemoPadView::~CMemoPadView() = default;

CMemoPadDoc* CMemoPadView::GetMemoDoc() const {
  return dynamic_cast<CMemoPadDoc*>(m_pDocument);
}

CMemTable* CMemoPadView::GetMemTable() const {
  CMemoPadDoc* doc = GetMemoDoc();
  return doc ? doc->GetMemTable() : nullptr;
}

CString CMemoPadView::TitleOf(const CString& text) {
  int end = text.FindOneOf("\r\n");
  CString title = end < 0 ? text : text.Left(end);
  title.Trim();
  return title;
}

BOOL CMemoPadView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                          UINT id, void* context) {
  skarn::modules::ResourceModule();  // the template comes from this library
  if (!CTuvoUICompView::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  BuildControls();
  return TRUE;
}

void CMemoPadView::BuildControls() {
  m_list.SubclassDlgItem(IDC_MEMO_LIST, this);
  m_text.SubclassDlgItem(IDC_MEMO_TEXT, this);
  m_filter.SubclassDlgItem(IDC_MEMO_FILTER, this);
  m_category.SubclassDlgItem(IDC_MEMO_CATEGORY, this);
  m_bBuilt = TRUE;
  CRect client;
  GetClientRect(&client);
  Layout(client.Width(), client.Height());
  BindTable();
}

// The list on the left, the text on the right, the memo's settings and buttons under the text.
void CMemoPadView::Layout(int width, int height) {
  if (!m_bBuilt) return;
  auto place = [this](UINT id, int x, int y, int w, int h) {
    if (CWnd* control = GetDlgItem(id)) control->MoveWindow(x, y, w, h, FALSE);
  };
  const int margin = 8, row = 24, listW = std::max(120, width / 3);
  place(IDC_MEMO_FILTER_LABEL, margin, 11, 66, 16);
  place(IDC_MEMO_FILTER, 76, 8, std::max(60, listW - 68), 200);
  const int top = 38, bottom = std::max(top + 40, height - margin);
  place(IDC_MEMO_LIST, margin, top, listW, bottom - top);
  const int textX = margin + listW + 8, textW = std::max(60, width - textX - margin);
  const int settings = std::max(top + 30, bottom - row);
  place(IDC_MEMO_TEXT, textX, top, textW, settings - top - 8);
  place(IDC_MEMO_CATEGORY_LABEL, textX, settings + 3, 66, 16);
  place(IDC_MEMO_CATEGORY, textX + 68, settings, 130, 200);
  place(IDC_MEMO_PRIVATE, textX + 206, settings + 2, 80, 20);
  // The buttons end at the right margin unless that would put them over the settings.
  int x = std::max(textX + 292, width - margin - 3 * 74 + 4);
  for (UINT id : {IDC_MEMO_NEW, IDC_MEMO_SAVE, IDC_MEMO_DELETE}) {
    place(id, x, settings, 70, row);
    x += 74;
  }
  Invalidate();
}

void CMemoPadView::BindTable() {
  CMemTable* table = GetMemTable();
  m_list.ResetContent();
  if (!table) return;
  const int filter = m_filter.GetCurCatID();
  m_filter.SetCategoryManager(table->GetCategoryManager(), 1);
  if (filter == -1 || m_filter.SetCurCatID(filter) < 0) m_filter.SetCurCatID(CCategoryCombo::kAll);
  ClearEditor();
}

// The memos in table order that pass the filter and the privacy setting; deleted and archived
// memos never show. The editor is loaded with the memo chosen unless `loadEditor` says it keeps
// what it holds.
void CMemoPadView::Fill(DWORD selectRecordId, BOOL loadEditor) {
  m_list.ResetContent();
  CMemTable* table = GetMemTable();
  if (table) {
    int filter = m_filter.GetCurCatID();
    if (filter == -1) filter = CCategoryCombo::kAll;
    CMemRecord record(table, 1);
    CDbIterator iterator(table);
    for (int rc = iterator.FindFirst(record); rc == 0; rc = iterator.FindNext(record)) {
      if (!IsRecordValid(&record)) continue;
      if (filter != CCategoryCombo::kAll && !record.IsInCategory(filter)) continue;
      const BOOL isPrivate = record.IsTrue(eMemoPrivate);
      if (isPrivate && m_privacy.hide) continue;
      CString text, title;
      record.GetText(text);
      if (IsMasked(record))
        title = skarn::modules::LoadModuleString(IDS_MEMO_MASKED);
      else if (title = TitleOf(text); title.IsEmpty())
        title = skarn::modules::LoadModuleString(IDS_MEMO_UNTITLED);
      const int index = m_list.AddString(title);
      m_list.SetItemData(index, record.GetRecordID());
      if (record.GetRecordID() == selectRecordId) m_list.SetCurSel(index);
    }
  }
  if (m_list.GetCurSel() < 0 && m_list.GetCount() > 0) m_list.SetCurSel(0);
  if (loadEditor) LoadEditor();
}

// Filled again after a person changed what is listed: what the editor holds is kept first, as
// every save keeps it; when it cannot be, it stays in the editor.
void CMemoPadView::KeepAndFill(DWORD selectRecordId) {
  DWORD written = 0;
  const BOOL kept = KeepEditor(written);
  if (!kept) ::MessageBeep(MB_ICONEXCLAMATION);
  Fill(selectRecordId ? selectRecordId : m_dwEditedId, kept);
}

// Another memo chosen in the list: what the editor holds is written into its memo first, and the
// list filled again once the choice is made (not under the list's own notification) to show it.
// When the text cannot be written, it stays in the editor.
void CMemoPadView::SelectionChanged() {
  DWORD written = 0;
  if (!KeepEditor(written)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  if (written) PostMessage(kShowWrittenMemoMessage);
  LoadEditor();
}

// After the file was read again, the memo the editor's text was written into (KeptTexts).
DWORD CMemoPadView::RecordHoldingKeptText(DWORD kept) {
  CMemTable* table = GetMemTable();
  if (!table) return kept;
  CMemRecord probe(table, 1);
  auto textOf = [](CDbRecord& record) {
    CString text;
    static_cast<CMemRecord&>(record).GetText(text);
    return std::vector<CString>{text};
  };
  return m_keptText.Follow(kept, table, probe, textOf, m_keyboard);
}

DWORD CMemoPadView::SelectedId() const {
  const int index = m_list.GetCurSel();
  return index < 0 ? 0 : static_cast<DWORD>(m_list.GetItemData(index));
}

void CMemoPadView::ClearEditor() {
  m_dwEditedId = 0;
  m_text.SetWindowText("");
  m_text.SetReadOnly(FALSE);
  CMemTable* table = GetMemTable();
  const int category = m_filter.GetSelID();
  skarn::modules::FillCategoryChoices(m_category, table ? table->GetCategoryManager() : nullptr,
                                      category > 0 ? category : 0);
  CheckDlgButton(IDC_MEMO_PRIVATE, BST_UNCHECKED);
  m_strLoadedEditor = EditorState();
}

// The selected memo into the editor; a masked memo shows nothing and cannot be changed.
void CMemoPadView::LoadEditor() {
  ClearEditor();
  CMemTable* table = GetMemTable();
  const DWORD id = SelectedId();
  if (!table || !id) return;
  CMemRecord record(table, 1);
  CDbIterator iterator(table);
  if (iterator.FindByRecordID(id, &record) != 0) return;
  if (IsMasked(record)) {
    m_text.SetReadOnly(TRUE);
    return;
  }
  m_dwEditedId = id;
  CString text;
  record.GetText(text);
  m_text.SetWindowText(text);
  skarn::modules::FillCategoryChoices(m_category, table->GetCategoryManager(),
                                      skarn::modules::RecordCategory(record));
  CheckDlgButton(IDC_MEMO_PRIVATE, record.IsTrue(eMemoPrivate) ? BST_CHECKED : BST_UNCHECKED);
  m_strLoadedEditor = EditorState();
}

// The editor's text, category and private flag, to tell whether the person changed them.
CString CMemoPadView::EditorState() {
  CString state;
  m_text.GetWindowText(state);
  state.AppendFormat("\x1F%d\x1F%d", skarn::modules::ChosenCategory(m_category),
                     IsDlgButtonChecked(IDC_MEMO_PRIVATE) == BST_CHECKED ? 1 : 0);
  return state;
}

// Whether the editor holds what its memo does not: a change the person made to the memo shown, or,
// for a new memo, any text. A masked memo cannot be changed.
BOOL CMemoPadView::EditorChanged() {
  if (!m_bBuilt || (m_text.GetStyle() & ES_READONLY)) return FALSE;
  if (m_dwEditedId != 0) return EditorState() != m_strLoadedEditor;
  CString text;
  m_text.GetWindowText(text);
  return !text.Trim().IsEmpty();
}

// Writes the editor into its memo, or into a new one (`written` its id). FALSE when that could not
// be done: the memo is masked or gone, a new memo would be empty, or the table takes no more.
BOOL CMemoPadView::WriteEditor(DWORD& written) {
  CMemTable* table = GetMemTable();
  CMemoPadDoc* doc = GetMemoDoc();
  if (!table || !doc) return FALSE;
  if (m_text.GetStyle() & ES_READONLY) return FALSE;
  CString text;
  m_text.GetWindowText(text);
  CMemRecord record(table, 1);
  const bool existing = m_dwEditedId != 0;
  if (existing) {
    CDbIterator iterator(table);
    if (iterator.FindByRecordID(m_dwEditedId, &record) != 0) return FALSE;
  } else if (CString probe = text; probe.Trim().IsEmpty()) {
    return FALSE;
  }
  record.SetText(text);
  skarn::modules::SetRecordCategory(record, skarn::modules::ChosenCategory(m_category));
  record.SetBool(eMemoPrivate, IsDlgButtonChecked(IDC_MEMO_PRIVATE) == BST_CHECKED);
  if (!existing && table->AppendRecord(&record, 0, 1, TABULA_NO_PLACEMENT) != 0) return FALSE;
  doc->RecordsChanged();
  written = record.GetRecordID();
  if (!existing) m_keyboard.Written(written);
  m_dwEditedId = written;  // the editor now shows what its memo holds
  m_strLoadedEditor = EditorState();
  return TRUE;
}

// The Save button; a masked memo is left as it is.
void CMemoPadView::SaveEditor() {
  if (m_text.GetStyle() & ES_READONLY) return;
  DWORD written = 0;
  if (!WriteEditor(written)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  Fill(written);
}

// A change in the editor written as Save would write it (`written` its memo, 0 when nothing
// changed), before anything takes the editor's place: a save of the desktop's data, another memo
// chosen, the filter or privacy changed, another module shown. FALSE when it could not be; the
// editor keeps it.
BOOL CMemoPadView::KeepEditor(DWORD& written) {
  written = 0;
  return !EditorChanged() || WriteEditor(written);
}

// KeepEditor, and the memo written shown in the list.
BOOL CMemoPadView::KeepEditorShown() {
  DWORD written = 0;
  if (!KeepEditor(written)) return FALSE;
  if (written) Fill(written);
  return TRUE;
}

// The selected memo when Delete may take it (not a masked one), read into `record`.
BOOL CMemoPadView::ReadDeletable(CMemRecord& record) {
  CMemTable* table = GetMemTable();
  const DWORD id = SelectedId();
  if (!table || !id) return FALSE;
  CDbIterator iterator(table);
  return iterator.FindByRecordID(id, &record) == 0 && !IsMasked(record);
}

// The selected memo is marked deleted (and archived, when the person says so), after the question
// the desktop's options ask for; the next synchronisation deletes it on the handheld. Edit > Undo
// brings it back.
void CMemoPadView::DeleteSelected() {
  CMemTable* table = GetMemTable();
  CMemoPadDoc* doc = GetMemoDoc();
  if (!table || !doc) return;
  auto record = std::make_unique<CMemRecord>(table, 1);
  if (!ReadDeletable(*record)) return;
  const DWORD id = record->GetRecordID();
  BOOL archive = FALSE;
  if (!skarn::modules::ConfirmDelete(this, doc->IsArchive(), archive)) return;
  // The question let the desktop's messages run: the table is taken again and the record found by
  // its id.
  table = GetMemTable();
  if (!table) return;
  record = std::make_unique<CMemRecord>(table, 1);
  if (CMemIterator(table).FindByRecordID(id, record.get()) != 0) return;
  const int index = m_list.GetCurSel();
  CUndoDeleteInfo* undo = doc->GetUndoObject();
  undo->Clear();
  undo->SetCategoryID(m_filter.GetCurCatID());
  if (!undo->Add(record.get(), archive)) return;
  record.release();  // the undo store's now
  doc->RecordsChanged();
  Fill(0);
  if (m_list.GetCount() > 0) {
    m_list.SetCurSel(std::min(index, m_list.GetCount() - 1));
    LoadEditor();
  }
}

// The memos of the last delete come back, under the category shown when they went.
void CMemoPadView::OnEditUndo() {
  if (skarn::modules::UndoInFocusedEdit(*this)) return;
  CMemoPadDoc* doc = GetMemoDoc();
  DWORD restored = 0;
  if (!doc || !skarn::modules::RestoreLastDelete(doc->GetUndoObject(), m_filter, restored)) return;
  doc->RecordsChanged();
  KeepAndFill(restored);
}

void CMemoPadView::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  CMemoPadDoc* doc = GetMemoDoc();
  pCmdUI->Enable(skarn::modules::CanUndoInFocusedEdit(*this) || (doc && !doc->GetUndoObject()->IsEmpty()));
}

// Edit > Delete (the Delete key) deletes in the edit control that has the focus, else the record.
void CMemoPadView::OnEditDelete() {
  if (!skarn::modules::DeleteInFocusedEdit(*this)) DeleteSelected();
}

void CMemoPadView::OnUpdateEditDelete(CCmdUI* pCmdUI) {
  CMemTable* table = GetMemTable();
  CMemRecord record(table, 1);
  pCmdUI->Enable(skarn::modules::FocusedEdit(*this) || (table && ReadDeletable(record)));
}

// Edit > Select All (Ctrl+A): the text of the edit control that has the focus (one memo is chosen
// at a time).
void CMemoPadView::OnEditSelectAll() {
  skarn::modules::SelectAllInFocusedEdit(*this);
}

void CMemoPadView::OnUpdateEditSelectAll(CCmdUI* pCmdUI) {
  pCmdUI->Enable(skarn::modules::FocusedEdit(*this) != nullptr);
}

// The module prints nothing: File > Print, Ctrl+P and File > Page Setup stay greyed out while it
// is shown.
void CMemoPadView::OnUpdatePrint(CCmdUI* pCmdUI) {
  pCmdUI->Enable(FALSE);
}

BOOL CMemoPadView::InitialDisplay() {
  m_privacy = skarn::modules::HostPrivacy();
  Fill(RecordHoldingKeptText(std::exchange(m_dwKeptSelection, 0)));
  return TRUE;
}

void CMemoPadView::OnUpdate(CView* sender, LPARAM hint, CObject* object) {
  switch (hint) {
    case MODULE_HINT_TABLE_CLOSING:
      m_dwKeptSelection = object && *reinterpret_cast<BOOL*>(object) ? SelectedId() : 0;
      if (CString text; m_dwKeptSelection == m_dwEditedId) {
        m_text.GetWindowText(text);
        m_keptText.Keep(m_dwKeptSelection, {text});
      } else {
        m_keptText.Keep(0, {});
      }
      m_list.ResetContent();
      return;
    case MODULE_HINT_TABLE_OPENED:
      BindTable();
      return;
    case MODULE_HINT_KEEP_EDITS:
      if (!KeepEditorShown() && object) *reinterpret_cast<BOOL*>(object) = FALSE;
      return;
    case DESKTOP_HINT_THEME_CHANGED:
      Invalidate();
      return;
    case DESKTOP_HINT_WHICH_APPLICATION:
      if (object) *reinterpret_cast<int*>(object) = skarn::modules::kMemoApplication;
      return;
    default:
      CTuvoUICompView::OnUpdate(sender, hint, object);
  }
}

void CMemoPadView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  CTuvoUICompView::OnActivateView(activate, activated, deactivated);
  CModuleTransfer::MergeFileMenu(*this, activate);
  if (!activate) KeepEditorShown();  // another module is shown
  if (activate && GetGotoItem() >= 0) GoToFindItem();
}

BOOL CMemoPadView::FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase, BOOL wholeWord) {
  CMemTable* table = GetMemTable();
  if (!table || !hit) return FALSE;
  CMemRecord record(table, 1);
  const LONG found = skarn::modules::FindRecordWithText(*table, record, m_lHostFindIndex, text, matchCase,
                                                        wholeWord, kMemoFindFields, eMemoPrivate, m_privacy);
  if (found < 0) return FALSE;
  CString memo;
  record.GetText(memo);
  hit->m_lItemId = found;
  hit->m_strFirst = TitleOf(memo);
  hit->m_strSecond.Empty();
  m_lHostFindIndex = found + 1;
  return TRUE;
}

// The memo the desktop's Find chose: shown (under "All" when the filter hides it) and selected.
BOOL CMemoPadView::GoToFindItem() {
  BOOL shown = FALSE;
  CMemTable* table = GetMemTable();
  CMemRecord record(table, 1);
  if (table && GetGotoItem() >= 0 &&
      skarn::modules::ReadShownRecord(*table, record, GetGotoItem(), eMemoPrivate, m_privacy)) {
    if (m_filter.GetCurCatID() != CCategoryCombo::kAll && !record.IsInCategory(m_filter.GetCurCatID()))
      m_filter.SetCurCatID(CCategoryCombo::kAll);
    KeepAndFill(record.GetRecordID());
    shown = SelectedId() == record.GetRecordID();
  }
  SetGotoItem(-1, nullptr);
  return shown;
}

void CMemoPadView::OnFileImport() {
  CMemoPadDoc* doc = GetMemoDoc();
  if (!GetMemTable() || !doc) return;
  if (CModuleTransfer::Import(GetTopLevelParent(), [this] { return GetMemTable(); }) == 0) return;
  doc->RecordsChanged();
  KeepAndFill(0);
}

void CMemoPadView::OnFileExport() {
  CMemTable* table = GetMemTable();
  if (!table) return;
  std::vector<DWORD> selected;
  if (const DWORD id = SelectedId()) selected.push_back(id);
  CModuleTransfer::Export(
      GetTopLevelParent(), [this] { return GetMemTable(); }, selected, m_privacy);
}

BOOL CMemoPadView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDC_MEMO_NEW:
      if (!KeepEditorShown()) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return TRUE;
      }
      m_list.SetCurSel(-1);
      ClearEditor();
      m_text.SetFocus();
      return TRUE;
    case IDC_MEMO_SAVE:
      SaveEditor();
      return TRUE;
    case IDC_MEMO_DELETE:
      DeleteSelected();
      return TRUE;
    case IDC_MEMO_LIST:
      if (code == LBN_SELCHANGE) SelectionChanged();
      return TRUE;
    case IDC_MEMO_FILTER:
      if (code == CBN_SELENDOK || code == CBN_SELCHANGE) KeepAndFill(0);
      return TRUE;
    default:
      return CTuvoUICompView::OnCommand(wParam, lParam);
  }
}

// The desktop takes the keyboard from a control of the view before something that may show the
// memos afresh, and gives it back after: to the list when the editor's memo went or is hidden.
// What the editor held was written before, as every save and refill writes it.
LRESULT CMemoPadView::AnswerKeyboardPlace(WPARAM step, HWND control) {
  if (step == KEYBOARD_PLACE_TAKEN) {
    const UINT id = EditorKeyboard::ChildIdOf(m_hWnd, control);
    const bool inEditor = id == IDC_MEMO_TEXT || id == IDC_MEMO_CATEGORY || id == IDC_MEMO_PRIVATE;
    m_keyboard.Taken(inEditor, m_dwEditedId, inEditor && EditorChanged());
    return 0;
  }
  return m_keyboard.MovedAway(m_dwEditedId) ? reinterpret_cast<LRESULT>(m_list.GetSafeHwnd()) : 0;
}

LRESULT CMemoPadView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MODULE_KEYBOARD_PLACE:
      return AnswerKeyboardPlace(wParam, reinterpret_cast<HWND>(lParam));
    case WM_MODULE_SET_DOCUMENT_PATH:
      if (CMemoPadDoc* doc = GetMemoDoc(); doc && lParam)
        doc->m_strDataFilePath = CModuleTableDoc::NormalisePath(reinterpret_cast<const char*>(lParam));
      return 0;
    case WM_MODULE_PRIVACY_CHANGED:
      m_privacy = skarn::modules::PrivacyFromMessage(wParam);
      KeepAndFill(0);
      return 0;
    case WM_MODULE_OPTIONS_CHANGED:
      m_privacy = skarn::modules::HostPrivacy();
      KeepAndFill(0);
      return 0;
    case kShowWrittenMemoMessage:
      KeepAndFill(SelectedId());
      return 0;
    default:
      break;
  }
  LRESULT result = CTuvoUICompView::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) Layout(LOWORD(lParam), HIWORD(lParam));
  return result;
}
