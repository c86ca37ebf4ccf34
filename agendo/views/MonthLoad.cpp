#include "agendo/views/MonthLoad.h"

#include <algorithm>
#include <memory>

#include "agendo/data/AgendoGlobals.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/Untimed.h"
#include "outside/tuvoutility/ZoneTime.h"

namespace {

constexpr int kCells = 42;
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2031;

using Record = std::shared_ptr<CDateRecord>;

// The grid's calendar days and its load window. Days are counted in the desktop's zone.
class MonthGrid {
 public:
  explicit MonthGrid(MonthCells& cells)
      : m_cells(cells), m_zone(skarn::tabula::Zone::named(tzuGetSystemTimezone())) {
    const CMonthCell& first = cells.front();
    const CMonthCell& last = cells.back();
    m_firstDay = skarn::tabula::Recurrence::dayNumber(first.m_year, first.m_month, first.m_day);
    m_from = first.m_year < kFirstYear
                 ? m_zone->dayStart(skarn::tabula::Recurrence::dayNumber(kFirstYear, 1, 1))
                 : m_zone->dayStart(m_firstDay);
    const int lastDay = skarn::tabula::Recurrence::dayNumber(last.m_year, last.m_month, last.m_day);
    const __int64 to = last.m_year > kLastYear ? kNoEndDate : m_zone->dayStart(lastDay + 1) - 1;
    m_limit = std::min<__int64>(to, kNoEndDate);
  }

  __int64 from() const { return m_from; }
  __int64 limit() const { return m_limit; }

  // The cell of the local day of a time, -1 outside the grid.
  int cellOf(__int64 time) const { return cellOfDay(m_zone->dayOf(time)); }
  int cellOfDay(int day) const {
    const int index = day - m_firstDay;
    return index >= 0 && index < kCells ? index : -1;
  }

  // Places the entry in its cell; an entry outside the grid is dropped with its share of the record.
  bool place(int cell, const Record& record, __int64 time, BOOL continued, BOOL shared) {
    if (cell < 0) return false;
    auto entry = std::make_unique<CMonthEntry>();
    entry->m_shared = shared;
    entry->m_record = record;
    entry->m_time = time;
    entry->m_continued = continued;
    m_cells[size_t(cell)].AddEntry(std::move(entry), TRUE);
    return true;
  }

  // Continued entries for every local day after the one `start` falls on whose midnight lies before
  // `end` and not after the limit. Answers whether one was placed.
  bool placeLaterDays(const Record& record, __int64 start, __int64 end, __int64 time, bool shared) {
    bool placed = false;
    // Days before the grid place nothing: begin at its first day at the earliest.
    for (int day = std::max(m_zone->dayOf(start) + 1, m_firstDay);; ++day) {
      const __int64 midnight = m_zone->dayStart(day);
      if (midnight >= end || midnight > m_limit) break;
      const int cell = cellOfDay(day);
      if (cell < 0) break;
      placed |= place(cell, record, time, TRUE, shared || placed);
    }
    return placed;
  }

 private:
  MonthCells& m_cells;
  std::shared_ptr<const skarn::tabula::Zone> m_zone;
  int m_firstDay = 0;
  __int64 m_from = 0;
  __int64 m_limit = 0;
};

__int64 shownStart(CDateRecord& record) {
  return record.IsUntimed() ? v6ToClassicUntimed(record.GetStartTime()) : record.GetStartTime();
}

Record newRecord(CDateTable* table) {
  return std::make_shared<CDateRecord>(table, 1);
}

// Plain events: their start day and the later days they reach.
void loadPlainEvents(CDateTable* table, CDateIterator& walk, const EventLoadFilter& filter, MonthGrid& grid) {
  Record record = newRecord(table);
  constexpr __int64 kDay = 86400;
  for (int r = walk.FindFirst(record.get(), 1); r == 0; r = walk.FindNext(record.get(), 1)) {
    // Sorted by the stored start; an untimed start moves by less than a day when read at local
    // midnight, so nothing later can start inside the window.
    if (record->GetStartTime() > grid.limit() + kDay) break;
    const BOOL untimed = record->IsUntimed();
    const __int64 start = shownStart(*record);
    const __int64 end = untimed ? start : record->GetEndTime();
    if (start > grid.limit()) continue;
    if (end <= grid.from() && start != grid.from()) continue;
    if (record->IsRepeatingEvt() || !filter.Accepts(*record)) continue;
    const bool placed = grid.place(grid.cellOf(start), record, start, FALSE, FALSE);
    if (!untimed) grid.placeLaterDays(record, start, end, record->GetStartTime(), placed);
    if (record.use_count() > 1) record = newRecord(table);
  }
}

// Each occurrence of a series on the day it starts.
void loadOccurrenceStarts(CDateTable* table, CRepEvtIterator& walk, const EventLoadFilter& filter,
                          MonthGrid& grid) {
  Record record = newRecord(table);
  __int64 occurrence = 0;
  for (int r = walk.FindFirstRepEvent(record.get(), grid.from(), grid.limit(), occurrence);
       r == 0 || r == TABULA_EXCEPTION_DATE;
       r = walk.FindNextRepEvent(record.get(), grid.from(), grid.limit(), occurrence)) {
    if (occurrence == kNoEndDate || !filter.Accepts(*record)) continue;
    const skarn::tabula::Recurrence* series = record->recurrence();
    if (!series) continue;
    bool placed = false;
    for (int day = series->dayOf(occurrence); day != skarn::tabula::Recurrence::kNoDay;
         day = record->nextOccurrenceDay(*series, day + 1)) {
      if (series->isException(day)) continue;
      const __int64 start = record->occurrenceStart(*series, day);
      if (start > grid.limit()) break;
      if (start < grid.from()) continue;
      placed |= grid.place(grid.cellOf(start), record, start, FALSE, placed);
    }
    if (record.use_count() > 1) record = newRecord(table);
  }
}

// Occurrences of a series that end on a later day than they begin: continued lines on the days
// after their start day.
void loadOccurrenceEnds(CDateTable* table, CRepEvtIterator& walk, const EventLoadFilter& filter,
                        MonthGrid& grid) {
  Record record = newRecord(table);
  __int64 end = 0;
  for (int r = walk.FindFirstRepEventEnd(record.get(), grid.from(), grid.limit(), end);
       r == 0 || r == TABULA_EXCEPTION_DATE;
       r = walk.FindNextRepEventEnd(record.get(), grid.from(), grid.limit(), end)) {
    if (end == kNoEndDate || record->IsUntimed() || !filter.Accepts(*record)) continue;
    const skarn::tabula::Recurrence* series = record->recurrence();
    if (!series) continue;
    const __int64 length = record->GetEndTime() - record->GetStartTime();
    bool placed = false;
    // From the day before the one the end's occurrence seems to start on, in case a clock change
    // made the occurrence shorter than the first one.
    for (int day = record->nextOccurrenceDay(*series, series->dayOf(end - length) - 1);
         day != skarn::tabula::Recurrence::kNoDay; day = record->nextOccurrenceDay(*series, day + 1)) {
      const __int64 start = record->occurrenceStart(*series, day);
      const __int64 finish = record->occurrenceEnd(*series, day);
      if (start > grid.limit()) break;
      if (finish < grid.from() || series->isException(day)) continue;
      placed |= grid.placeLaterDays(record, start, finish, finish, placed);
    }
    if (record.use_count() > 1) record = newRecord(table);
  }
}

}  // namespace

int MonthCellOf(const MonthCells& cells, int year, int month, int day) {
  const long first =
      CTimeTz(cells.front().m_year, cells.front().m_month, cells.front().m_day, 12, 0, 0).DateToDays();
  const long index = CTimeTz(year, month, day, 12, 0, 0).DateToDays() - first;
  return index >= 0 && index < kCells ? int(index) : -1;
}

void LoadMonthEntries(CDateTable* table, const EventLoadFilter& filter, MonthCells& cells) {
  if (!table) return;
  MonthGrid grid(cells);
  // Every pass walks the records in the order of their stored starts; the order is a snapshot of
  // the table, so one sort serves all three.
  CRepEvtIterator walk(table);
  const int rc = walk.SortByField(eDateStart, FALSE);
  if (rc != 0 && rc != -2) return;
  loadPlainEvents(table, walk, filter, grid);
  loadOccurrenceStarts(table, walk, filter, grid);
  loadOccurrenceEnds(table, walk, filter, grid);
}
