/*
 * Runs the event property sheet on a detached copy of one event, then writes what was typed into
 * whichever table is current when Apply is called. The constructor copies the event's table and
 * record into m_copyTable and fills the copy's pending categories. Run shows the sheet on that
 * copy and settles m_scope, asking which occurrences are meant when a series was changed. Apply
 * finds the record by the saved id, or appends a new one, splits the series when only part of it
 * changes, applies the sheet and then replaces the record's categories. Apply returns 0 unless Run
 * created the sheet.
 */
#include "agendo/data/EventSheetEdit.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/DateDialogServices.h"

EventSheetEdit::EventSheetEdit(CDateEvent& event, DWORD currentCategory) : m_category(currentCategory) {
  event.CommitEditText();
  CDateTable* table = event.GetTable();
  // The copy table is a copy of the event's table, or an empty table when the event has none, so
  // the copied record always has a table of its own.
  m_copyTable = table ? std::make_unique<CDateTable>(*table) : std::make_unique<CDateTable>();
  std::unique_ptr<CDateRecord> record;
  if (CDateRecord* source = event.GetRecord()) {
    record = std::make_unique<CDateRecord>(m_copyTable.get(), 1);
    record->Assign(*source, FALSE);
    // m_recordId stays 0 for an event without a record, and findOrStoreAnew then always appends a
    // new record.
    m_recordId = source->GetRecordID();
  }
  m_copy = std::make_unique<CDateEvent>(event.m_timeStart, m_copyTable.get(), record.release(), 0);
  m_copy->m_timeStart = event.m_timeStart;
  m_copy->m_timeEnd = event.m_timeEnd;
  m_copy->m_bUntimed = event.m_bUntimed;
  m_copy->m_bAlarm = event.m_bAlarm;
  m_copy->m_nAlarmAdvance = event.m_nAlarmAdvance;
  m_copy->m_nAlarmUnit = event.m_nAlarmUnit;

  std::vector<DWORD>& categories = m_copy->m_pendingCategories;
  if (CDateRecord* copied = m_copy->GetRecord()) {
    CDbCatMemberField& field = copied->GetCatMemberField();
    // Ids are read until GetNext yields 0, so 0 marks the end of the list.
    for (int id = field.GetFirst(); id != 0; id = field.GetNext()) categories.push_back(DWORD(id));
  }
  // currentCategory is used only when the record brought no categories and the copy table's
  // category manager accepts the id.
  if (categories.empty() && m_copyTable->GetCategoryManager() &&
      m_copyTable->GetCategoryManager()->IsValidID(int(currentCategory)))
    categories.push_back(currentCategory);
}

EventSheetEdit::~EventSheetEdit() = default;

BOOL EventSheetEdit::Run(int sheetArgument, const std::function<CDateTable*()>& table) {
  if (!g_pDateDialogs) return FALSE;
  // table() is read here and the callable is handed to the sheet as well, so the sheet can fetch
  // the table again while it is open.
  m_sheet = g_pDateDialogs->CreateEventPropertySheet(table(), m_category, LoadDateString(32853), m_copy.get(),
                                                     1, sheetArgument);
  if (!m_sheet) return FALSE;
  m_sheet->SetTableSource(table);
  const INT_PTR answer = m_sheet->DoModal();
  // This is read before the answer is checked, so a visit to the category manager is reported even
  // when the sheet is cancelled.
  m_categoriesEdited = m_sheet->CategoriesEdited();
  if (answer != IDOK) return FALSE;
  const IEventPropertySheet& sheet = *m_sheet;
  // An OK with no page modified and an unchanged private flag stores nothing.
  if (!sheet.IsGeneralModified() && !sheet.IsNoteModified() && !sheet.IsRepeatModified() &&
      sheet.GetPrivate() == m_copy->IsPrivate())
    return FALSE;
  CDateRecord* record = m_copy->GetRecord();
  // A plain event keeps m_scope at eScopeNotRepeating.
  if (!record || !record->IsRepeatingEvt()) return TRUE;
  // A new repeat type covers the whole series from its first occurrence, or only this and later
  // ones otherwise. A new end date always covers the whole series. Any other change asks the user,
  // and cancelling that question returns FALSE.
  if (sheet.IsRepeatTypeModified())
    m_scope = m_copy->IsFirstOccurrence() ? eScopeAll : eScopeThisAndFuture;
  else if (sheet.IsEndDateModified())
    m_scope = eScopeAll;
  else
    m_scope = m_copy->QueryRepeatScope(sheet.GetRepeatKind(), 6547, 0);
  return m_scope != eScopeCancel;
}

CDateRecord* EventSheetEdit::findOrStoreAnew(CDateTable* table, int* scope) {
  auto record = std::make_unique<CDateRecord>(table, 1);
  CDateIterator walk(table);
  // A record deleted or archived meanwhile is kept as it is: the edit must not vanish into it.
  if (m_recordId != 0 && walk.FindByRecordID(m_recordId, record.get()) == 0 &&
      !record->IsStatus(eStatusDeleted) && !record->IsArchived()) {
    // A record that stopped repeating meanwhile has no occurrences to choose among.
    if (!record->IsRepeatingEvt()) *scope = eScopeNotRepeating;
    return record.release();
  }
  // Gone while the sheet was open (purged, deleted or archived): the event as the sheet showed it
  // is stored again, whole, and what was typed applies to all of it.
  record = std::make_unique<CDateRecord>(table, 1);
  // When the append fails, the unique_ptr frees the new record and Apply stores nothing.
  if (table->AppendRecord(record.get(), 0, 1, 0x7FFFFFFF) != 0) return nullptr;
  if (CDateRecord* shown = m_copy->GetRecord()) {
    record->Assign(*shown, FALSE);
  } else {
    // Without a shown record, only the start and end are written.
    record->SetField(eDateStart, m_copy->m_timeStart, 0);
    record->SetField(eDateEnd, m_copy->m_timeEnd, 0);
  }
  *scope = record->IsRepeatingEvt() ? eScopeAll : eScopeNotRepeating;
  return record.release();
}

int EventSheetEdit::Apply(CDateTable* table) {
  if (!m_sheet || !table) return 0;
  int scope = m_scope;
  // The scope may be narrowed here when the record stopped repeating or was stored anew.
  CDateRecord* record = findOrStoreAnew(table, &scope);
  if (!record) return 0;
  m_storedId = record->GetRecordID();
  m_target = std::make_unique<CDateEvent>(m_copy->m_timeStart, table, record, 0);
  m_target->m_timeStart = m_copy->m_timeStart;
  m_target->m_timeEnd = m_copy->m_timeEnd;
  CDateEvent* target = m_target.get();
  if (scope == eScopeThisOccurrence || scope == eScopeThisAndFuture) {
    target = m_target->SplitRepeating(scope);
    if (!target) return 0;
    // With no active grid, the split-off event is held here so that it is freed together with the
    // edit.
    if (!g_pActiveGrid) m_unlisted.reset(target);
  }
  m_applied = target;
  const int changes = target->ApplySheet(m_sheet.get(), scope);

  // The sheet's categories replace those of the record edited.
  const std::vector<DWORD>& categories = m_copy->m_pendingCategories;
  // An empty list leaves the record's categories untouched.
  if (categories.empty()) return changes;
  m_target->BeginModify(-1);
  BOOL stored = record->ResetField(eDateCategories) == 0;
  for (DWORD id : categories)
    if (stored && record->ReplaceCatID(0, int(id), 1) != 0) stored = FALSE;
  m_target->EndModify(FALSE);
  return changes;
}
