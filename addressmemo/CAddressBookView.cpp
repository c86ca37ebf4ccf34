#include "addressmemo/CAddressBookView.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "addressmemo/AddressResource.h"
#include "addressmemo/CAddressBookDoc.h"
#include "addressmemo/CModuleTransfer.h"
#include "addressmemo/EditorPhone.h"
#include "outside/tuvoui/CGlobalFindInfo.h"
#include "sharekit/AddrOrder.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"

IMPLEMENT_DYNCREATE(CAddressBookView, CTuvoUICompView)

BEGIN_MESSAGE_MAP(CAddressBookView, CTuvoUICompView)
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

namespace {

// Posted to the view itself: the list filled again to show a record the editor was written into;
// Look up's text changed, and the record it selected is followed.
constexpr UINT kShowWrittenMessage = WM_APP + 0x41, kFollowLookupMessage = WM_APP + 0x42;
constexpr const char* kLayoutSection = "Address";
constexpr UINT kEditorIds[] = {IDC_ADDR_LAST_NAME, IDC_ADDR_FIRST_NAME, IDC_ADDR_COMPANY, IDC_ADDR_PHONE};
constexpr int kEditorFields[] = {eAddrLastName, eAddrFirstName, eAddrCompany};

// A record's texts as the editor's fields show them.
std::vector<CString> ShownTexts(CDbRecord& record) {
  std::vector<CString> texts;
  for (int field : kEditorFields) {
    CString text;
    record.GetField(field, text);
    texts.push_back(text.Trim());
  }
  texts.push_back(EditorPhone::TextOf(static_cast<CAddrRecord&>(record)).Trim());
  return texts;
}

// What Find looks in: names, company, job title and note, addresses, phones and custom fields 1-4
// (19-51), chat and web addresses, custom fields 5-9.
const std::vector<int>& AddressFindFields() {
  static const std::vector<int> fields = [] {
    std::vector<int> all{eAddrLastName, eAddrFirstName, eAddrMiddleName,
                         eAddrCompany,  eAddrJobTitle,  eAddrNote};
    for (int field = eAddrAddress1; field <= eAddrCustom1 + 3; ++field) all.push_back(field);
    all.insert(all.end(), {eAddrChat1, eAddrChat2, eAddrWeb});
    for (int field = eAddrCustom5; field <= eAddrCustom5 + 4; ++field) all.push_back(field);
    return all;
  }();
  return fields;
}

}  // namespace

CAddressBookView::CAddressBookView() : CTuvoUICompView(IDD_ADDRESS_VIEW) {}

CAddressBookView::~CAddressBookView() = default;

CAddressBookDoc* CAddressBookView::GetAddressDoc() const {
  return dynamic_cast<CAddressBookDoc*>(m_pDocument);
}

CAddrTable* CAddressBookView::GetAddrTable() const {
  CAddressBookDoc* doc = GetAddressDoc();
  return doc ? doc->GetAddrTable() : nullptr;
}

CDetailViewAddrInf& CAddressBookView::Shown() {
  if (m_bCards) return m_cards;
  return m_list;
}

BOOL CAddressBookView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                              CWnd* parent, UINT id, void* context) {
  skarn::modules::ResourceModule();  // the template comes from this library
  if (!CTuvoUICompView::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  BuildControls();
  return TRUE;
}

void CAddressBookView::BuildControls() {
  m_lookup.SubclassDlgItem(IDC_ADDR_LOOKUP, this);
  m_filter.SubclassDlgItem(IDC_ADDR_FILTER, this);
  m_category.SubclassDlgItem(IDC_ADDR_CATEGORY, this);
  const CRect none(0, 0, 10, 10);
  m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, none, this,
                IDC_ADDR_LIST);
  m_cards.Create(WS_CHILD | WS_BORDER | WS_TABSTOP, none, this, IDC_ADDR_CARDS);
  if (CFont* font = GetFont()) {
    m_list.SetFont(font);
    m_cards.SetFont(font);
  }
  m_lookup.SetListBox(&m_list);
  m_list.DV_SetEdit(&m_lookup);
  m_cards.DV_SetEdit(&m_lookup);
  m_cards.SetCategoryCombo(&m_filter);
  m_bBuilt = TRUE;
  CRect client;
  GetClientRect(&client);
  Layout(client.Width(), client.Height());
  BindTable();
}

// Fixed rows above and below; the list (or the cards) takes the rest.
void CAddressBookView::Layout(int width, int height) {
  if (!m_bBuilt) return;
  auto place = [this](UINT id, int x, int y, int w, int h) {
    if (CWnd* control = GetDlgItem(id)) control->MoveWindow(x, y, w, h, FALSE);
  };
  const int margin = 8, row = 24;
  place(IDC_ADDR_LOOKUP_LABEL, margin, 11, 60, 16);
  place(IDC_ADDR_LOOKUP, 70, 8, 170, 22);
  place(IDC_ADDR_FILTER_LABEL, 256, 11, 66, 16);
  place(IDC_ADDR_FILTER, 324, 8, 160, 200);
  place(IDC_ADDR_TOGGLE, std::max(492, width - margin - 84), 7, 84, row);
  const int editorTop = std::max(80, height - 3 * (row + 6) - margin);
  const int listTop = 38;
  place(IDC_ADDR_LIST, margin, listTop, std::max(40, width - 2 * margin),
        std::max(20, editorTop - listTop - 8));
  place(IDC_ADDR_CARDS, margin, listTop, std::max(40, width - 2 * margin),
        std::max(20, editorTop - listTop - 8));
  const int labelW = 76, editW = 190, second = margin + labelW + editW + 16;
  const UINT labels[] = {IDC_ADDR_LAST_NAME_LABEL, IDC_ADDR_FIRST_NAME_LABEL, IDC_ADDR_COMPANY_LABEL,
                         IDC_ADDR_PHONE_LABEL};
  for (int i = 0; i < 4; ++i) {
    const int x = i % 2 == 0 ? margin : second, y = editorTop + (i / 2) * (row + 6);
    place(labels[i], x, y + 3, labelW, 16);
    place(kEditorIds[i], x + labelW, y, editW, 22);
  }
  const int third = editorTop + 2 * (row + 6);
  place(IDC_ADDR_CATEGORY_LABEL, margin, third + 3, labelW, 16);
  place(IDC_ADDR_CATEGORY, margin + labelW, third, editW, 200);
  place(IDC_ADDR_PRIVATE, second, third + 2, 90, 20);
  const int buttonX = second + labelW + editW + 16;
  for (UINT id : {IDC_ADDR_NEW, IDC_ADDR_SAVE, IDC_ADDR_DELETE})
    place(id, buttonX, editorTop + static_cast<int>(id - IDC_ADDR_NEW) * (row + 6), 70, row);
  Invalidate();
}

void CAddressBookView::ShowCards(BOOL cards) {
  if (cards == m_bCards) return;
  FillIfPending();
  CAddrRecord* selected = SelectedRecord();
  const DWORD id = selected ? selected->GetRecordID() : 0;
  m_bCards = cards;
  (cards ? static_cast<CWnd&>(m_list) : static_cast<CWnd&>(m_cards)).ShowWindow(SW_HIDE);
  (cards ? static_cast<CWnd&>(m_cards) : static_cast<CWnd&>(m_list)).ShowWindow(SW_SHOW);
  m_lookup.SetListBox(&Shown());
  SetDlgItemText(IDC_ADDR_TOGGLE,
                 skarn::modules::LoadModuleString(cards ? IDS_ADDRESS_SHOW_LIST : IDS_ADDRESS_SHOW_CARDS));
  // The view now shown is filled afresh, with the same record selected.
  KeepAndFill(id);
}

// A new table: the views and the filter over it, every record object of the old one let go.
void CAddressBookView::BindTable() {
  CAddrTable* table = GetAddrTable();
  m_list.DV_DeleteAll();
  m_cards.DV_DeleteAll();
  m_list.DV_SetAddressTable(table);
  m_cards.DV_SetAddressTable(table);
  m_heldTable = GetAddressDoc() ? GetAddressDoc()->GetSharedTable() : nullptr;
  if (!table) return;
  static_cast<void>(m_list.Initialize(table, &m_filter));
  if (!m_list.ReadHeaderColumnInfo(kLayoutSection, FALSE)) m_list.ApplyHeaderState("", FALSE);
  m_cards.Initialize(table);
  const int filter = m_filter.GetCurCatID();
  m_filter.SetCategoryManager(table->GetCategoryManager(), 1);
  if (filter == -1 || m_filter.SetCurCatID(filter) < 0) m_filter.SetCurCatID(CCategoryCombo::kAll);
  skarn::modules::FillCategoryChoices(m_category, table->GetCategoryManager(), 0);
}

// The shown view filled from the table, the record `selectRecordId` chosen (else the one selected
// before its file was read again, else the first), and the editor loaded with it unless
// `loadEditor` says it keeps what it holds.
void CAddressBookView::Fill(DWORD selectRecordId, BOOL loadEditor) {
  m_bFillPending = FALSE;
  if (const DWORD kept = std::exchange(m_dwKeptSelection, 0); !selectRecordId)
    selectRecordId = RecordHoldingKeptTexts(kept);
  const BOOL filling = m_bFilling;
  m_bFilling = TRUE;
  CAddrTable* table = GetAddrTable();
  int filter = m_filter.GetCurCatID();
  if (filter == -1) filter = CCategoryCombo::kAll;
  // Only the view shown holds records; the other is filled when it is shown (filling turns a
  // window's redraw back on, which shows it).
  (m_bCards ? static_cast<CDetailViewAddrInf&>(m_list) : static_cast<CDetailViewAddrInf&>(m_cards))
      .DV_DeleteAll();
  CDetailViewAddrInf& view = Shown();
  if (table) {
    view.DV_SetMaskPrivate(m_privacy.mask);
    view.DV_FillFromTable(table, static_cast<DWORD>(filter), m_privacy.hide, kListByName);
  } else {
    view.DV_DeleteAll();
  }
  m_lookup.Clear();
  int index = selectRecordId ? FindItemByRecordId(selectRecordId) : -1;
  if (index < 0 && Shown().DV_GetItemCount() > 0) index = 0;
  if (index >= 0) Shown().DV_SelectAndScroll(index);
  // Look up's text stays over the file read again while a record still begins with it.
  if (const CString lookup = std::exchange(m_strKeptLookup, CString());
      !lookup.IsEmpty() && view.DV_Lookup(lookup) >= 0) {
    m_lookup.SetWindowText(lookup);
    m_lookup.SetSel(lookup.GetLength(), lookup.GetLength());
  }
  // Drawn whole, frame and all: the fill hid the view a while (a reload after a synchronisation).
  ::RedrawWindow(Shown().DV_GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  m_bFilling = filling;
  if (loadEditor) LoadEditor();
}

// Filled again after a person changed what is listed: what the editor holds is kept first, as
// every save keeps it; when it cannot be, it stays in the editor.
void CAddressBookView::KeepAndFill(DWORD selectRecordId) {
  DWORD written = 0;
  const BOOL kept = KeepEditor(written);
  if (!kept) ::MessageBeep(MB_ICONEXCLAMATION);
  Fill(selectRecordId ? selectRecordId : m_dwEditedId, kept);
}

// Another record chosen in the list or the cards: what the editor holds is written into its record
// first. The list is filled again once the choice is made (not under the view's own notification),
// to show the written record as it now is. When the text cannot be written, it stays in the editor.
void CAddressBookView::SelectionChanged() {
  if (m_bFilling) return;
  DWORD written = 0;
  if (!KeepEditor(written)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  if (written) PostMessage(kShowWrittenMessage);
  LoadEditor();
}

// A record selected for the person (Look up, Find's Go To, the Date Book's request), which the
// cards do not report as the list does: the editor follows it as it follows a click.
void CAddressBookView::FollowSelection() {
  CAddrRecord* selected = SelectedRecord();
  if ((selected ? selected->GetRecordID() : 0) != m_dwLoadedSelection) SelectionChanged();
}

// KeepAndFill, and Look up's text stays, for the letters typed next.
void CAddressBookView::KeepAndFillKeepingLookup(DWORD selectRecordId) {
  CString lookup;
  m_lookup.GetWindowText(lookup);
  KeepAndFill(selectRecordId);
  if (lookup.IsEmpty()) return;
  m_lookup.SetWindowText(lookup);
  m_lookup.SetSel(lookup.GetLength(), lookup.GetLength());
}

// Filled again with the record selected.
void CAddressBookView::ShowWrittenRecord() {
  CAddrRecord* selected = SelectedRecord();
  KeepAndFillKeepingLookup(selected ? selected->GetRecordID() : 0);
  if (selected) return;
  Shown().DV_SelectAllItems(FALSE);
  ClearEditor();
}

// After the file was read again, the record the editor's texts were written into (KeptTexts).
DWORD CAddressBookView::RecordHoldingKeptTexts(DWORD kept) {
  CAddrTable* table = GetAddrTable();
  if (!table) return kept;
  CAddrRecord probe(table, 1);
  return m_keptTexts.Follow(kept, table, probe, ShownTexts, m_keyboard);
}

int CAddressBookView::FindItemByRecordId(DWORD id) {
  CDetailViewAddrInf& view = Shown();
  for (int i = 0; i < view.DV_GetItemCount(); ++i) {
    DWORD_PTR data = view.DV_GetItemData(i);
    if (!IsNoAddrRecord(data) && reinterpret_cast<CAddrRecord*>(data)->GetRecordID() == id) return i;
  }
  return -1;
}

CAddrRecord* CAddressBookView::SelectedRecord() {
  const int index = Shown().DV_GetFirstSelectedItem();
  if (index < 0) return nullptr;
  DWORD_PTR data = Shown().DV_GetItemData(index);
  return IsNoAddrRecord(data) ? nullptr : reinterpret_cast<CAddrRecord*>(data);
}

CString CAddressBookView::EditorText(UINT id) {
  CString text;
  GetDlgItemText(id, text);
  text.Trim();
  return text;
}

void CAddressBookView::ClearEditor() {
  m_dwEditedId = 0;
  m_nEditorCategory = -1;
  for (UINT id : kEditorIds) SetDlgItemText(id, "");
  CAddrTable* table = GetAddrTable();
  int category = m_filter.GetSelID();
  skarn::modules::FillCategoryChoices(m_category, table ? table->GetCategoryManager() : nullptr,
                                      category > 0 ? category : 0);
  CheckDlgButton(IDC_ADDR_PRIVATE, BST_UNCHECKED);
  m_dwLoadedSelection = 0;
  MarkEditorLoaded();
  m_nLoadedChoice = skarn::modules::ChosenCategory(m_category);
}

// What the editor now shows is what its record holds.
void CAddressBookView::MarkEditorLoaded() {
  m_strLoadedEditor = EditorState();
  for (size_t i = 0; i < std::size(kEditorIds); ++i) m_loadedTexts[i] = EditorText(kEditorIds[i]);
}

// The selected record into the editor; a masked private record shows nothing of itself.
void CAddressBookView::LoadEditor() {
  ClearEditor();
  CAddrRecord* record = SelectedRecord();
  if (!record) return;
  m_dwLoadedSelection = record->GetRecordID();
  const BOOL masked = m_privacy.mask && record->IsTrue(eAddrPrivate);
  if (masked) return;
  m_dwEditedId = record->GetRecordID();
  for (size_t i = 0; i < std::size(kEditorFields); ++i) {
    CString text;
    record->GetField(kEditorFields[i], text);
    SetDlgItemText(kEditorIds[i], text);
  }
  SetDlgItemText(IDC_ADDR_PHONE, EditorPhone::TextOf(*record));
  LoadEditorCategory(*record);
  CheckDlgButton(IDC_ADDR_PRIVATE, record->IsTrue(eAddrPrivate) ? BST_CHECKED : BST_UNCHECKED);
  MarkEditorLoaded();
}

void CAddressBookView::LoadEditorCategory(CAddrRecord& record) {
  CAddrTable* table = GetAddrTable();
  m_nEditorCategory = skarn::modules::RecordCategory(record);
  skarn::modules::FillCategoryChoices(m_category, table ? table->GetCategoryManager() : nullptr,
                                      m_nEditorCategory);
  m_nLoadedChoice = skarn::modules::ChosenCategory(m_category);
}

// The editor's texts and private flag, to tell whether the person changed them.
CString CAddressBookView::EditorState() {
  CString state;
  for (UINT id : kEditorIds) state += EditorText(id) + '\x1F';
  return state + (IsDlgButtonChecked(IDC_ADDR_PRIVATE) == BST_CHECKED ? '1' : '0');
}

// Whether the editor holds what its record does not: a change the person made to the record shown,
// or, for a new record, any name, company or phone.
BOOL CAddressBookView::EditorChanged() {
  if (!m_bBuilt) return FALSE;
  if (m_dwEditedId == 0) {
    for (UINT id : kEditorIds)
      if (!EditorText(id).IsEmpty()) return TRUE;
    return FALSE;
  }
  return EditorState() != m_strLoadedEditor || skarn::modules::ChosenCategory(m_category) != m_nLoadedChoice;
}

// After records moved to categories in a view, or categories were added, renamed or deleted
// there: the filter lists the table's categories (all of them when the one it showed is gone)
// and the editor's category follows its record; what the person typed in the editor stays.
void CAddressBookView::CategoriesChanged() {
  CAddrTable* table = GetAddrTable();
  if (!table) return;
  const int filter = m_filter.GetCurCatID();
  m_filter.SetCategoryManager(table->GetCategoryManager(), 1);
  if (m_filter.GetCurCatID() != filter || filter == -1) {
    m_filter.SetCurCatID(CCategoryCombo::kAll);
    KeepAndFill(0);
    return;
  }
  if (m_dwEditedId == 0) {
    skarn::modules::FillCategoryChoices(m_category, table->GetCategoryManager(),
                                        skarn::modules::ChosenCategory(m_category));
    return;
  }
  CAddrRecord record(table, 1);
  CAddrIterator iterator(table);
  if (iterator.FindByRecordID(m_dwEditedId, &record) == 0) LoadEditorCategory(record);
}

// Writes the editor into its record, or into a new one (`written` its id). FALSE when that could
// not be done: its record is gone, a new record would hold no name, company or phone, or the table
// takes no more records.
BOOL CAddressBookView::WriteEditor(DWORD& written) {
  CAddrTable* table = GetAddrTable();
  CAddressBookDoc* doc = GetAddressDoc();
  if (!table || !doc) return FALSE;
  CString texts[4];
  bool empty = true;
  for (size_t i = 0; i < 4; ++i) {
    texts[i] = EditorText(kEditorIds[i]);
    empty = empty && texts[i].IsEmpty();
  }
  CAddrRecord record(table, 1);
  const bool existing = m_dwEditedId != 0;
  if (existing) {
    CAddrIterator iterator(table);
    if (iterator.FindByRecordID(m_dwEditedId, &record) != 0) return FALSE;
  } else if (empty) {
    return FALSE;
  }
  // Only the fields the person changed are written: one left alone keeps its value whole.
  auto changed = [&](size_t i) { return !existing || texts[i] != m_loadedTexts[i]; };
  for (size_t i = 0; i < std::size(kEditorFields); ++i)
    if (changed(i)) record.SetField(kEditorFields[i], texts[i]);
  if (changed(3)) EditorPhone::SetTextOf(record, texts[3]);
  // The editor shows one category: the record's others are kept unless the person chose another.
  const int chosen = skarn::modules::ChosenCategory(m_category);
  if (!existing || chosen != m_nEditorCategory) skarn::modules::SetRecordCategory(record, chosen);
  record.SetBool(eAddrPrivate, IsDlgButtonChecked(IDC_ADDR_PRIVATE) == BST_CHECKED);
  if (!existing && table->AppendRecord(&record, 0, 1, TABULA_NO_PLACEMENT) != 0) return FALSE;
  doc->RecordsChanged();
  written = record.GetRecordID();
  if (!existing) m_keyboard.Written(written);
  // The editor now shows what its record holds.
  m_dwEditedId = written;
  m_nEditorCategory = chosen;
  MarkEditorLoaded();
  m_nLoadedChoice = chosen;
  return TRUE;
}

// The Save button.
void CAddressBookView::SaveEditor() {
  DWORD written = 0;
  if (!WriteEditor(written)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  Fill(written);
}

// A change in the editor written as Save would write it (`written` its record, 0 when nothing
// changed), before anything takes the editor's place: a save of the desktop's data, another record
// chosen, the filter or privacy changed, another module shown. FALSE when it could not be; the
// editor keeps it.
BOOL CAddressBookView::KeepEditor(DWORD& written) {
  written = 0;
  return !EditorChanged() || WriteEditor(written);
}

// KeepEditor, and the record written shown in the list.
BOOL CAddressBookView::KeepEditorShown() {
  DWORD written = 0;
  if (!KeepEditor(written)) return FALSE;
  if (written) Fill(written);
  return TRUE;
}

// The record that Delete would take: the selected one, unless it is masked.
CAddrRecord* CAddressBookView::DeletableRecord() {
  CAddrRecord* record = SelectedRecord();
  return record && !(m_privacy.mask && record->IsTrue(eAddrPrivate)) ? record : nullptr;
}

// The selected records are marked deleted (and archived, when the person says so), after the
// question the desktop's options ask for; the next synchronisation deletes them on the handheld.
// A masked private record among them stays. Edit > Undo brings them back.
void CAddressBookView::DeleteSelected() {
  CAddrTable* table = GetAddrTable();
  CAddressBookDoc* doc = GetAddressDoc();
  if (!table || !doc || !DeletableRecord()) return;
  std::vector<DWORD> ids;
  CDetailViewAddrInf& view = Shown();
  for (POSITION pos = view.DV_GetFirstSelectedItemPosition(); pos;) {
    const DWORD_PTR data = view.DV_GetItemData(view.DV_GetNextSelectedItem(pos));
    if (IsNoAddrRecord(data)) continue;
    auto* record = reinterpret_cast<CAddrRecord*>(data);
    if (!(m_privacy.mask && record->IsTrue(eAddrPrivate))) ids.push_back(record->GetRecordID());
  }
  BOOL archive = FALSE;
  if (!skarn::modules::ConfirmDelete(this, doc->IsArchive(), archive, ids.size() > 1)) return;
  // The question let the desktop's messages run: the table is taken again and the records found
  // by their ids.
  table = GetAddrTable();
  if (!table) return;
  const int index = Shown().DV_GetFirstSelectedItem();
  CUndoDeleteInfo* undo = doc->GetUndoObject();
  undo->Clear();
  undo->SetCategoryID(m_filter.GetCurCatID());
  for (DWORD id : ids) {
    auto record = std::make_unique<CAddrRecord>(table, 1);
    CAddrIterator iterator(table);
    if (iterator.FindByRecordID(id, record.get()) != 0 || !undo->Add(record.get(), archive)) continue;
    record.release();  // the undo store's now
  }
  if (undo->IsEmpty()) return;
  doc->RecordsChanged();
  Fill(0);
  const int count = Shown().DV_GetItemCount();
  if (count > 0) {
    Shown().DV_SelectAllItems(FALSE);
    Shown().DV_SelectAndScroll(std::min(index, count - 1));
    LoadEditor();
  }
}

// The records of the last delete come back, under the category shown when they went.
void CAddressBookView::OnEditUndo() {
  if (skarn::modules::UndoInFocusedEdit(*this)) return;
  CAddressBookDoc* doc = GetAddressDoc();
  DWORD restored = 0;
  if (!doc || !skarn::modules::RestoreLastDelete(doc->GetUndoObject(), m_filter, restored)) return;
  doc->RecordsChanged();
  KeepAndFill(restored);
}

void CAddressBookView::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  CAddressBookDoc* doc = GetAddressDoc();
  pCmdUI->Enable(skarn::modules::CanUndoInFocusedEdit(*this) || (doc && !doc->GetUndoObject()->IsEmpty()));
}

// The module prints nothing: File > Print, Ctrl+P and Page Setup stay greyed out while it is shown.
void CAddressBookView::OnUpdatePrint(CCmdUI* pCmdUI) {
  pCmdUI->Enable(FALSE);
}

// Edit > Delete (the Delete key) deletes in the edit control that has the focus, else the record.
void CAddressBookView::OnEditDelete() {
  if (!skarn::modules::DeleteInFocusedEdit(*this)) DeleteSelected();
}

void CAddressBookView::OnUpdateEditDelete(CCmdUI* pCmdUI) {
  pCmdUI->Enable(skarn::modules::FocusedEdit(*this) || DeletableRecord());
}

// Edit > Select All (Ctrl+A): the text of the focused edit control, else every record listed.
void CAddressBookView::OnEditSelectAll() {
  if (!skarn::modules::SelectAllInFocusedEdit(*this)) Shown().DV_SelectAllItems(TRUE);
}

void CAddressBookView::OnUpdateEditSelectAll(CCmdUI* pCmdUI) {
  pCmdUI->Enable(skarn::modules::FocusedEdit(*this) || Shown().DV_GetItemCount() > 0);
}

// Shown now, the view fills at once. Loaded while another module is shown (the desktop's start
// loads every module), it fills when it is first shown: sorting a large address book nobody sees
// would only hold up the desktop's first picture. Until then it answers the Date Book as the fill
// would have left it.
BOOL CAddressBookView::InitialDisplay() {
  m_privacy = skarn::modules::HostPrivacy();
  CFrameWnd* frame = GetParentFrame();
  if (frame && frame->GetActiveView() == this) {
    Fill(0);
  } else {
    Shown().DV_DeleteAll();
    m_bFillPending = TRUE;
  }
  return TRUE;
}

// The item a fill selects first: the first, when the filter lets any record in.
int CAddressBookView::FirstSelectedItem() {
  if (!m_bFillPending) return Shown().DV_GetFirstSelectedItem();
  const int filter = m_filter.GetCurCatID();
  const DWORD category = static_cast<DWORD>(filter == -1 ? CCategoryCombo::kAll : filter);
  return m_list.DVC_ListsAny(GetAddrTable(), category, m_privacy.hide) ? 0 : -1;
}

void CAddressBookView::OnUpdate(CView* sender, LPARAM hint, CObject* object) {
  switch (hint) {
    case MODULE_HINT_TABLE_CLOSING:
      m_dwKeptSelection = object && *reinterpret_cast<BOOL*>(object) ? m_dwLoadedSelection : 0;
      m_keptTexts.Keep(m_dwKeptSelection == m_dwEditedId ? m_dwKeptSelection : 0,
                       {std::begin(m_loadedTexts), std::end(m_loadedTexts)});
      m_strKeptLookup.Empty();
      if (m_dwKeptSelection) m_lookup.GetWindowText(m_strKeptLookup);
      m_bFilling = TRUE;
      m_list.DV_DeleteAll();
      m_cards.DV_DeleteAll();
      m_bFilling = FALSE;
      m_list.DV_SetAddressTable(nullptr);
      m_cards.DV_SetAddressTable(nullptr);
      m_heldTable.reset();
      return;
    case MODULE_HINT_TABLE_OPENED:
      BindTable();
      ClearEditor();
      return;
    case MODULE_HINT_KEEP_EDITS:
      if (!KeepEditorShown() && object) *reinterpret_cast<BOOL*>(object) = FALSE;
      return;
    case DESKTOP_HINT_THEME_CHANGED:
      Invalidate();
      return;
    case DESKTOP_HINT_WHICH_APPLICATION:
      if (object) *reinterpret_cast<int*>(object) = skarn::modules::kAddressApplication;
      return;
    default:
      CTuvoUICompView::OnUpdate(sender, hint, object);
  }
}

void CAddressBookView::TakeOverPending() {
  BOOL refill = m_bReselect || m_bFillPending;
  if (m_nPendingCategory != -1 && m_filter.SetCurCatID(m_nPendingCategory) >= 0) refill = TRUE;
  if (refill) KeepAndFill(0);
  if (m_nPendingItem >= 0 && m_nPendingItem < Shown().DV_GetItemCount()) {
    Shown().DV_SelectAllItems(FALSE);
    Shown().DV_SelectAndScroll(m_nPendingItem);
    FollowSelection();
  }
  m_nPendingCategory = -1;
  m_nPendingItem = -1;
  m_bReselect = FALSE;
}

void CAddressBookView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  CTuvoUICompView::OnActivateView(activate, activated, deactivated);
  CModuleTransfer::MergeFileMenu(*this, activate);
  if (!activate) {
    KeepEditorShown();  // another module is shown
    return;
  }
  TakeOverPending();
  if (GetGotoItem() >= 0) GoToFindItem();
  ::SetFocus(Shown().DV_GetHwnd());
}

BOOL CAddressBookView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDC_ADDR_NEW:
      if (!KeepEditorShown()) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return TRUE;
      }
      Shown().DV_SelectAllItems(FALSE);
      ClearEditor();
      GetDlgItem(IDC_ADDR_LAST_NAME)->SetFocus();
      return TRUE;
    case IDC_ADDR_SAVE:
      SaveEditor();
      return TRUE;
    case IDC_ADDR_DELETE:
      DeleteSelected();
      return TRUE;
    case IDC_ADDR_TOGGLE:
      ShowCards(!m_bCards);
      return TRUE;
    case IDC_ADDR_FILTER:
      if (code == CBN_SELENDOK || code == CBN_SELCHANGE) KeepAndFill(0);
      return TRUE;
    case ID_ADDR_CARD_SELECTED:
      SelectionChanged();
      return TRUE;
    case IDC_ADDR_LOOKUP:
      if (code == EN_CHANGE) PostMessage(kFollowLookupMessage);
      return CTuvoUICompView::OnCommand(wParam, lParam);
    case ID_ADDRESS_RECORDS_CHANGED:
      if (CAddressBookDoc* doc = GetAddressDoc()) doc->RecordsChanged();
      CategoriesChanged();
      return TRUE;
    default:
      return CTuvoUICompView::OnCommand(wParam, lParam);
  }
}

BOOL CAddressBookView::FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase,
                                       BOOL wholeWord) {
  CAddrTable* table = GetAddrTable();
  if (!table || !hit) return FALSE;
  CAddrRecord record(table, 1);
  const LONG found =
      skarn::modules::FindRecordWithText(*table, record, m_lHostFindIndex, text, matchCase, wholeWord,
                                         AddressFindFields(), eAddrPrivate, m_privacy);
  if (found < 0) return FALSE;
  hit->m_lItemId = found;
  hit->m_strFirst = skarn::sharekit::AddrDisplayText(&record, kListByName);
  hit->m_strSecond = EditorPhone::TextOf(record);
  m_lHostFindIndex = found + 1;
  return TRUE;
}

// The record the desktop's Find chose: shown (under "All" when the filter hides it) and selected.
BOOL CAddressBookView::GoToFindItem() {
  FillIfPending();
  BOOL shown = FALSE;
  CAddrTable* table = GetAddrTable();
  CAddrRecord record(table, 1);
  if (table && GetGotoItem() >= 0 &&
      skarn::modules::ReadShownRecord(*table, record, GetGotoItem(), eAddrPrivate, m_privacy)) {
    const DWORD id = record.GetRecordID();
    if (FindItemByRecordId(id) < 0) {
      m_filter.SetCurCatID(CCategoryCombo::kAll);
      KeepAndFill(id);
    }
    if (const int item = FindItemByRecordId(id); item >= 0) {
      Shown().DV_SelectAllItems(FALSE);
      Shown().DV_SelectAndScroll(item);
      FollowSelection();
      shown = TRUE;
    }
  }
  SetGotoItem(-1, nullptr);
  return shown;
}

void CAddressBookView::OnFileImport() {
  CAddressBookDoc* doc = GetAddressDoc();
  if (!GetAddrTable() || !doc) return;
  if (CModuleTransfer::Import(GetTopLevelParent(), [this] { return GetAddrTable(); }) == 0) return;
  doc->RecordsChanged();
  KeepAndFill(0);
}

void CAddressBookView::OnFileExport() {
  CAddrTable* table = GetAddrTable();
  if (!table) return;
  std::vector<DWORD> selected;
  CDetailViewAddrInf& view = Shown();
  for (POSITION at = view.DV_GetFirstSelectedItemPosition(); at;) {
    const DWORD_PTR data = view.DV_GetItemData(view.DV_GetNextSelectedItem(at));
    if (!IsNoAddrRecord(data)) selected.push_back(reinterpret_cast<CAddrRecord*>(data)->GetRecordID());
  }
  CModuleTransfer::Export(
      GetTopLevelParent(), [this] { return GetAddrTable(); }, selected, m_privacy);
}

BOOL CAddressBookView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_ADDR_LIST && header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    if ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) SelectionChanged();
  }
  return CTuvoUICompView::OnNotify(wParam, lParam, result);
}

// The keyboard given back after the records may have been shown afresh: to the list when the
// editor's record went or is hidden (what the editor held was written before, as every save is).
LRESULT CAddressBookView::AnswerKeyboardPlace(WPARAM step, HWND control) {
  if (step == KEYBOARD_PLACE_TAKEN) {
    const UINT id = EditorKeyboard::ChildIdOf(m_hWnd, control);
    const bool inEditor =
        std::find(std::begin(kEditorIds), std::end(kEditorIds), id) != std::end(kEditorIds) ||
        id == IDC_ADDR_CATEGORY || id == IDC_ADDR_PRIVATE;
    m_keyboard.Taken(inEditor, m_dwEditedId, inEditor && EditorChanged());
    return 0;
  }
  return m_keyboard.MovedAway(m_dwEditedId) ? reinterpret_cast<LRESULT>(Shown().DV_GetHwnd()) : 0;
}

LRESULT CAddressBookView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MODULE_KEYBOARD_PLACE:
      return AnswerKeyboardPlace(wParam, reinterpret_cast<HWND>(lParam));
    case WM_MODULE_ADDRESS_REQUEST:
      return AnswerAddressRequest(wParam, lParam);
    case WM_MODULE_SET_DOCUMENT_PATH:
      if (CAddressBookDoc* doc = GetAddressDoc(); doc && lParam)
        doc->m_strDataFilePath = CModuleTableDoc::NormalisePath(reinterpret_cast<const char*>(lParam));
      return 0;
    case WM_MODULE_PRIVACY_CHANGED:
    case WM_MODULE_OPTIONS_CHANGED:
      m_privacy = message == WM_MODULE_OPTIONS_CHANGED ? skarn::modules::HostPrivacy()
                                                       : skarn::modules::PrivacyFromMessage(wParam);
      if (!m_bFillPending) KeepAndFillKeepingLookup(0);
      return 0;
    case kShowWrittenMessage:
      ShowWrittenRecord();
      return 0;
    case kFollowLookupMessage:
      FollowSelection();
      return 0;
    case WM_MODULE_EDIT_SELECTION:
      if (CWnd* first = GetDlgItem(IDC_ADDR_LAST_NAME)) first->SetFocus();
      return 0;
    case WM_DESTROY:
      // The layout is kept only when the list had columns (a table was shown).
      if (m_bBuilt && m_heldTable) m_list.WriteHeaderColumnInfo(kLayoutSection);
      break;
    default:
      break;
  }
  LRESULT result = CTuvoUICompView::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) Layout(LOWORD(lParam), HIWORD(lParam));
  return result;
}
