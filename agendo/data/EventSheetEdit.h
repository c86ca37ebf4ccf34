// Edit Event: the event property sheet run on a copy of one shown event, and what was typed in it
// stored afterwards. The copy and its record live in a table of the edit's own, so nothing done to
// the grid's events or the document's table while the sheet and its questions are open (a reload,
// the table read anew) can reach what the sheet shows; once every question is answered, what was
// typed goes to the record of the same id in the table held then (or, when that record is gone,
// deleted or archived, to a new record holding the event as the sheet showed it).
#pragma once
#include <functional>
#include <memory>

#include "agendo/data/CDateEvent.h"

class IEventPropertySheet;

class EventSheetEdit {
 public:
  // Copies `event` (its record's fields and id, the occurrence shown); the sheet starts with the
  // record's categories, or currentCategory when it has none and the table knows it.
  EventSheetEdit(CDateEvent& event, DWORD currentCategory);
  ~EventSheetEdit();
  EventSheetEdit(const EventSheetEdit&) = delete;
  EventSheetEdit& operator=(const EventSheetEdit&) = delete;

  // Runs the sheet and, for an occurrence of a series, the question which occurrences the change
  // is for. TRUE when there is something to store. `table` gives the document's table each time
  // it is needed (it may be read anew while the sheet is open).
  BOOL Run(int sheetArgument, const std::function<CDateTable*()>& table);
  // TRUE when the category manager was opened from the sheet.
  BOOL CategoriesEdited() const { return m_categoriesEdited; }
  // Stores what was typed into `table`: the grid's change flags, 0 when nothing was stored.
  int Apply(CDateTable* table);
  // After Apply: the event that was written (the split-off one for a part of a series) and the id
  // of the record the grid selects again.
  CDateEvent* Applied() const { return m_applied; }
  DWORD StoredRecordId() const { return m_storedId; }

 private:
  // The record of the copied id in `table`, or a new one holding the copy's fields.
  CDateRecord* findOrStoreAnew(CDateTable* table, int* scope);

  std::unique_ptr<CDateTable> m_copyTable;
  std::unique_ptr<CDateEvent> m_copy;
  std::unique_ptr<IEventPropertySheet> m_sheet;
  std::unique_ptr<CDateEvent> m_target;
  std::unique_ptr<CDateEvent> m_unlisted;  // a split-off event no grid took over
  CDateEvent* m_applied = nullptr;
  DWORD m_recordId = 0;
  DWORD m_storedId = 0;
  DWORD m_category;
  int m_scope = eScopeNotRepeating;
  BOOL m_categoriesEdited = FALSE;
};
