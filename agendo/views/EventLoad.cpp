#include "agendo/views/EventLoad.h"

#include <algorithm>
#include <memory>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/DateViewServices.h"
#include "agendo/data/OccurrenceExpansion.h"
#include "outside/tuvoutility/Untimed.h"
#include "sharekit/RecordFunctions.h"

namespace {

constexpr __int64 kDay = 86400;

struct DayWindow {
  __int64 start;
  __int64 end;  // last second
};

// The record's times as the views compare them: an untimed event at local midnight of its date.
__int64 shownTime(BOOL untimed, __int64 time) {
  return untimed ? v6ToClassicUntimed(time) : time;
}

bool covers(__int64 start, __int64 end, const DayWindow& day) {
  return (start <= day.end && end > day.start) || (start == end && start == day.start);
}

class DayLists {
 public:
  DayLists(CDateTable* table, int days) : m_table(table), m_timed(days), m_untimed(days) {}

  // An event object over its own copy of the record at `offset`.
  void Add(int day, CDateRecord& record, BOOL untimed, __int64 start, BYTE continued) {
    auto copy = std::make_unique<CDateRecord>(m_table, 1);
    CDateIterator reader(m_table);
    if (reader.GetAt(copy.get(), record.GetOffset()) != 0) return;
    auto* event = new CDateEvent(start, m_table, copy.release(), continued);
    if (untimed)
      m_untimed[day].push_back({record.GetRecordID(), event});
    else
      m_timed[day].push_back(event);
  }

  // Each day's untimed events first, by record id (at equal ids as they came), then its timed ones
  // as they came.
  std::vector<std::vector<CDateEvent*>> Take() {
    std::vector<std::vector<CDateEvent*>> lists(m_timed.size());
    for (size_t day = 0; day < lists.size(); ++day) {
      std::vector<Untimed>& untimed = m_untimed[day];
      std::stable_sort(untimed.begin(), untimed.end(),
                       [](const Untimed& a, const Untimed& b) { return a.id < b.id; });
      lists[day].reserve(untimed.size() + m_timed[day].size());
      for (const Untimed& u : untimed) lists[day].push_back(u.event);
      lists[day].insert(lists[day].end(), m_timed[day].begin(), m_timed[day].end());
    }
    return lists;
  }

 private:
  struct Untimed {
    DWORD id;
    CDateEvent* event;
  };
  CDateTable* m_table;
  std::vector<std::vector<CDateEvent*>> m_timed;
  std::vector<std::vector<Untimed>> m_untimed;
};

}  // namespace

EventLoadFilter EventLoadFilter::FromPane(IDatePane* pane, BOOL hidePrivate) {
  EventLoadFilter filter;
  filter.hidePrivate = hidePrivate;
  int id = -3;
  if (pane && pane->GetCurrentCategory(&id)) filter.category = id;
  return filter;
}

bool EventLoadFilter::Accepts(CDateRecord& record) const {
  if (!IsRecordValid(&record)) return false;
  if (hidePrivate && record.IsTrue(eDatePrivate)) return false;
  return category == -3 || record.GetCatMemberField().Find(category) == 0;
}

std::vector<std::vector<CDateEvent*>> LoadEventDays(CDateTable* table, const EventLoadFilter& filter,
                                                    const CTimeTz& firstDay, int days) {
  DayLists lists(table, days);
  if (!table || days <= 0) return lists.Take();
  std::vector<DayWindow> windows;
  for (int k = 0; k < days; ++k) {
    CTimeTz from(firstDay.GetYear(), firstDay.GetMonth(), firstDay.GetDay() + k, 0, 0, 0);
    CTimeTz to(firstDay.GetYear(), firstDay.GetMonth(), firstDay.GetDay() + k + 1, 0, 0, 0);
    windows.push_back({from.GetTime(), std::min<__int64>(to.GetTime() - 1, kNoEndDate)});
  }
  const DayWindow range{windows.front().start, windows.back().end};

  CDateRecord record(table, 1);
  CDateIterator walk(table);
  const int rc = walk.SortByField(eDateStart, FALSE);
  if (rc != 0 && rc != -2) return lists.Take();
  for (int r = walk.FindFirst(&record, 1); r == 0; r = walk.FindNext(&record, 1)) {
    // Sorted by the stored start: past the range (with a day's room for an untimed start read at
    // local midnight) nothing later can show. Each field is read from the record once.
    const __int64 storedStart = record.GetStartTime();
    if (storedStart > range.end + kDay) break;
    if (!filter.Accepts(record)) continue;
    const BOOL untimed = record.IsTrue(eDateUntimed);
    if (!record.IsRepeatingEvt()) {
      const __int64 start = shownTime(untimed, storedStart);
      const __int64 end = shownTime(untimed, record.GetEndTime());
      for (int k = 0; k < days; ++k)
        if (covers(start, end, windows[k])) lists.Add(k, record, untimed, start, start < windows[k].start);
      continue;
    }
    // A series: every occurrence that touches the range, from the one that may have begun before
    // it; each occurrence shows on its first day and as a continuation on the later days.
    const __int64 length = std::max<__int64>(record.GetEndTime() - storedStart, 0);
    __int64 day = 0;
    for (int found = record.CalcNextOccurrance(range.start - length - kDay, day); found == 0;
         found = record.CalcNextOccurrance(day + kDay + kDay / 2, day)) {
      if (day == kNoEndDate) break;
      OccurrenceTimes times{};
      GetOccurrenceTimes(&record, day, &times);
      const __int64 start = __int64(times.start);
      const __int64 end = __int64(times.end);
      if (start > range.end) break;
      if (record.IsException(day)) continue;
      for (int k = 0; k < days; ++k) {
        if (!covers(start, end, windows[k])) continue;
        const BOOL continued = start < windows[k].start;
        // An end-anchored object stands for its occurrence by the occurrence's end.
        lists.Add(k, record, untimed, continued && !untimed ? end : start, continued && !untimed);
      }
    }
  }
  return lists.Take();
}

CTimeTz FirstDayOfWeek(const CTimeTz& date, int weekStart) {
  int back = date.tm_wday - weekStart;
  if (back < 0) back += 7;
  return CTimeTz(date.GetYear(), date.GetMonth(), date.GetDay() - back, 0, 0, 0);
}

int WeekColumnOf(const CTimeTz& firstDay, int year, int month, int day) {
  const long days = CTimeTz(year, month, day, 12, 0, 0).DateToDays() - firstDay.DateToDays();
  return days >= 0 && days < 7 ? int(days) : -1;
}
