// Opening and saving table files. Paths are in Windows form (or Linux paths); see README.md for
// the file format and the result codes.
#pragma once

#include "outside/tabula50/CDbTable.h"

// Reads path into table: 0; -2 when the file does not exist (the table is then new and empty:
// no records, "Unfiled" alone, no table values); another negative code when the file could not
// be read or is no sound table of this kind (the table is then unchanged). The flag is kept for
// the callers' sake.
int OpenTable(CDbTable* table, LPCTSTR path, BOOL flag = TRUE);
// Writes table to path atomically: 0 (the table is then no longer dirty), or -9 when it could not
// be written (the old file is unchanged). The table is written as it stands; the two flags are
// kept for the callers' sake.
int SaveTable(CDbTable* table, LPCTSTR path, BOOL flag1 = TRUE, BOOL flag2 = FALSE);
