// The modal sheet in which the user creates a To Do record ("New To Do") or changes one ("Edit To
// Do"): the General and Note pages, and to their right a column of its own with OK, Cancel, New,
// Help, the category controls and the Private check box. It writes the record itself: on OK it
// validates the pages, then changes the record it was given, or appends a new record to the table
// and inserts it at the top of the To Do list.
#pragma once

#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/CTuvoPropertySheet.h"

class CTaskList;

class CTodoPropertySheet : public CTuvoPropertySheet {
  DECLARE_DYNAMIC(CTodoPropertySheet)

 public:
  // table: the document's table; list: the view's list or null; record: the record to change, or
  // null for a new one; categoryId: the view's category (-3 "All" is taken as Unfiled); listIndex:
  // -1 for New, the selected item for Edit; startOnNote: the Note page is shown first.
  CTodoPropertySheet(CString caption, CTodoTable* table, CTaskList* list, CTodoRecord* record, int categoryId,
                     BOOL hidePrivate, int listIndex, BOOL startOnNote, CWnd* parent);
  ~CTodoPropertySheet() override;

  // After IDOK: the new record's list item (-1 when the list does not show it) or the edited item.
  int GetListIndex() const { return m_nListIndex; }
  // TRUE once the user opened the category manager from this sheet.
  BOOL AreCategoriesEdited() const { return m_bCategoriesEdited; }
  BOOL IsMultiCategory() const { return m_bMultiCategory; }

 protected:
  int m_nListIndex;
  BOOL m_bCategoriesEdited = FALSE;
  BOOL m_bMultiCategory = FALSE;
};
