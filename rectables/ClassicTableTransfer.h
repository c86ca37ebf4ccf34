// The classic file of a record table, read in and written out by converting every record: the one
// form of the Date Book, To Do, Address Book and Memo Pad tables' ImportFromPreCobbinTable and
// ExportAsPreCobbinTable. `Classic...` are the classic table's types, `Own...` the table's own
// iterator and record; the records convert themselves (CopyFromOldFormat, CopyToOldFormat).
#pragma once

#include "outside/tabula22/Tabula22Types.h"
#include "rectables/CQvBaseTable.h"
#include "rectables/QvTableFile.h"

namespace skarn::rectables {

template <class ClassicTable, class ClassicIterator, class ClassicRecord, class OwnIterator, class OwnRecord>
class ClassicTableTransfer {
 public:
  // Reads the classic file at `path` into `table`: its table string and categories, then
  // `afterHeader()`, then every record. QV_BAD_FILE when the file cannot be read. With `yield` 0
  // the classic table does not yield while it reads.
  template <class AfterHeader>
  static int Import(CQvBaseTable& table, LPCTSTR path, int yield, AfterHeader afterHeader) {
    ClassicTable classic;
    if (yield == 0) basetable_DisableYield(1);
    const int rc = classic.OpenFrom(path, 0);
    if (yield == 0) basetable_DisableYield(0);
    if (rc != 0) return QV_BAD_FILE;
    table.SetTableString(classic.GetTableString());
    *table.GetCategoryManager() = *classic.GetCategoryManager();
    afterHeader();
    ClassicIterator it(classic);
    ClassicRecord from(classic);
    for (int found = it.FindFirst(from, 0); found == 0; found = it.FindNext(from, 0)) {
      OwnRecord to(table);
      if (table.AppendBlankRecord(to) == 0) to.CopyFromOldFormat(from);
    }
    return 0;
  }
  static int Import(CQvBaseTable& table, LPCTSTR path, int yield) {
    return Import(table, path, yield, [] {});
  }

  // Writes `table` as the classic file at `path`; the classic table's result.
  static int Export(CQvBaseTable& table, LPCTSTR path, int yield) {
    ClassicTable classic;
    classic.SetTableString(table.GetTableString());
    *classic.GetCategoryManager() = *table.GetCategoryManager();
    OwnIterator it(table);
    OwnRecord from(table);
    for (int found = it.FindFirst(from, 0); found == 0; found = it.FindNext(from, 0)) {
      ClassicRecord to(classic);
      if (classic.AppendBlankRecord(to) == 0) from.CopyToOldFormat(to);
    }
    if (yield == 0) basetable_DisableYield(1);
    const int rc = classic.SaveTo(path);
    if (yield == 0) basetable_DisableYield(0);
    return rc;
  }
};

}  // namespace skarn::rectables
