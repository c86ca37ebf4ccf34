/*
 * Turns a To Do record into one line of tab-introduced values in the header's field order, with
 * dates as YYYY-MM-DD and tabs inside text replaced by blanks.
 */
#include "outside/xport50/CTodoDataTransfer.h"

#include <cstdio>
#include <string>

#include "outside/tabula/Recurrence.h"

namespace {

// For example, "a\tb" becomes "a b".
std::string withoutTabs(CString text) {
  std::string s = text.GetString();
  for (char& c : s)
    if (c == '\t') c = ' ';
  return s;
}

std::string dueDateText(__int64 due) {
  // No date, and also any negative value, gives an empty field rather than a date.
  if (due == TABULA_NO_DATE || due < 0) return "";
  int year = 0, month = 0, day = 0;
  skarn::tabula::Recurrence::civil(int(due / 86400), year, month, day);  // due dates are GMT midnights
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

}  // namespace

CString CTodoDataTransfer::FormatHeader() {
  return CString("Description\tPriority\tDue Date\tCompleted\tPrivate\tCategory\tNote");
}

CString CTodoDataTransfer::FormatData(const CTodoRecord* record) {
  // A null record gives an empty line, without even the tabs.
  if (!record) return CString();
  CString description, note, categories;
  record->GetDescription(description);
  record->GetNote(note);
  record->GetAllCatName(categories);
  std::string line;
  line += "\t" + withoutTabs(description);
  // The priority is written as its plain number.
  line += "\t" + std::to_string(record->GetPriority());
  line += "\t" + dueDateText(record->GetDueDate());
  line += std::string("\t") + (record->IsCompleted() ? "Yes" : "No");
  line += std::string("\t") + (record->IsTrue(eTodoPrivate) ? "Yes" : "No");
  line += "\t" + withoutTabs(categories);
  line += "\t" + withoutTabs(note);
  return CString(line.c_str());
}
