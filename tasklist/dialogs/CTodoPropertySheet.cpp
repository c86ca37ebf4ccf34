#include "tasklist/dialogs/CTodoPropertySheet.h"

IMPLEMENT_DYNAMIC(CTodoPropertySheet, CTuvoPropertySheet)

CTodoPropertySheet::CTodoPropertySheet(CString caption, CTodoTable* table, CTaskList*, CTodoRecord*, int,
                                       BOOL, int listIndex, BOOL, CWnd* parent)
    : CTuvoPropertySheet(caption, parent, 0, TRUE, FALSE), m_nListIndex(listIndex) {
  m_bMultiCategory = table && table->GetDataFormat() == 0;
}

CTodoPropertySheet::~CTodoPropertySheet() = default;
