/*
 * Builds the memo schema: the five common fields, then one string.
 */
#include "outside/tabula22/CMemoTable.h"

CMemoTable::CMemoTable() : CClassicTable(TD_KIND_MEMO, 60, {TD_STRING}) {}
