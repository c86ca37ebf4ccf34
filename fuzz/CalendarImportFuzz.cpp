// Reads arbitrary bytes as a calendar file and appends what it holds to a Date Book table; what was
// read is written as iCalendar again and must read back with as many events. Any input must end
// cleanly: a result code, never a crash, an overrun or a hang.
#include <cstdint>
#include <memory>
#include <string_view>

#include "outside/tabula50/CDbIterator.h"
#include "outside/xport50/CTuvoVCalendar.h"

// libical's vCalendar parser keeps a few bytes of the texts it refuses; leak detection looks past
// its own frames so it still stops on a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libical\nleak:dupStr\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTuvoVCalendar calendar;
  if (calendar.ReadText(std::string_view(reinterpret_cast<const char*>(data), size)) != 0) {
    if (calendar.GetEventCount() != 0) __builtin_trap();  // a refused file keeps nothing
    return 0;
  }
  CDateTable table;
  if (calendar.ReadTable(&table) != 0) return 0;
  if (table.GetRecordCount() != calendar.GetEventCount()) __builtin_trap();

  CTuvoVCalendar writer;
  CDateIterator it(&table);
  for (int i = 0; i < table.GetRecordCount(); ++i) {
    CDateRecord record(&table);
    if (it.GetAt(record, i) != 0) __builtin_trap();
    writer.WriteRecord(&record);
  }
  CTuvoVCalendar again;
  if (again.ReadText(writer.WriteText()) != 0 || again.GetEventCount() != table.GetRecordCount())
    __builtin_trap();
  return 0;
}
