/*
 * Builds the to-do schema: the five common fields, then twelve own fields at positions 5-16.
 */
#include "outside/tabula22/CToDoTable.h"

CToDoTable::CToDoTable()
    : CClassicTable(TD_KIND_TODO, 40,
                    {TD_STRING, TD_DATE, TD_BOOLEAN, TD_INTEGER, TD_STRING, TD_REPEAT, TD_BOOLEAN, TD_DATE,
                     TD_BOOLEAN, TD_INTEGER, TD_INTEGER, TD_DATE}) {}
