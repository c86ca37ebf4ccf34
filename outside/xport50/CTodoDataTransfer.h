// The text form of To Do records (the clipboard's plain-text copy). FormatHeader names the fields,
// separated by tabs; FormatData gives one record's values, each introduced by a tab, in the same
// order, so a caller can put "name: " in place of each tab. Tabs inside a value become blanks, so
// a value never shifts the fields after it.
#pragma once

#include "outside/tabula50/CTodoTable.h"
#include "outside/xport50/CDataTransfer.h"
#include "platform/base/CString.h"

class CTodoDataTransfer : public CDataTransfer {
 public:
  // "Description\tPriority\tDue Date\tCompleted\tPrivate\tCategory\tNote"
  static CString FormatHeader();
  // "\t<description>\t<priority>\t<due date or empty>\t<Yes|No>\t<Yes|No>\t<categories>\t<note>";
  // the due date as YYYY-MM-DD.
  static CString FormatData(const CTodoRecord* record);
};
