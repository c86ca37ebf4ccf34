// What Ann's Date Book file holds, read from disk as the next start would read it.
#pragma once

#include <filesystem>
#include <optional>

#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "testing/TestHome.h"

namespace deskapp_test {

// The event of that description in Ann's saved Date Book: its alarm flag and repeat kind; none
// while the file or the event is not there.
struct SavedEvent {
  bool alarm;
  int repeat;
};

// The same in the Date Book file of Ann in the profile whose drive C is `driveC`.
inline std::optional<SavedEvent> SavedDateBookEvent(const char* description,
                                                    const std::filesystem::path& driveC) {
  const std::filesystem::path file = driveC / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  CDateTable table;
  if (!std::filesystem::exists(file) || OpenTable(&table, file.c_str()) != 0) return std::nullopt;
  CDbIterator walk(&table);
  CDateRecord record(&table);
  for (int rc = walk.FindFirst(record); rc == 0; rc = walk.FindNext(record)) {
    CString text;
    record.GetSummary(text);
    if (text != description) continue;
    CRepInfo* rule = record.GetRepInfo();
    return SavedEvent{record.IsTrue(eDateAlarm) != FALSE, rule ? rule->GetRepeatType() : 0};
  }
  return std::nullopt;
}

inline std::optional<SavedEvent> SavedDateBookEvent(const char* description) {
  return SavedDateBookEvent(description, skarn::testing::TestHome::current()->driveC());
}

}  // namespace deskapp_test
