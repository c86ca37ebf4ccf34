/*
 * Turns a date table's records into a flat, sorted list of self-contained entries and answers the
 * list printer's questions about them. Collect must run first. It refuses an inverted range and
 * fills m_entries. It also rebuilds the view's print index list from positions into m_entries plus
 * kNoEntry placeholders, resetting the view's cursor and the overflow marks. The header, footer,
 * record item and range label calls that follow read that index list by position. PageHeader takes
 * the start month on the first header after each Collect and after a month job's last month.
 */
#include "agendo/dialogs/DatePrintJob.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "agendo/data/OccurrenceExpansion.h"
#include "agendo/dialogs/DatePrintItems.h"
#include "agendo/dialogs/DialogResources.h"
#include "agendo/module/DateTimeZones.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/TextFunctions.h"

namespace {

constexpr __int64 kDaySeconds = 86400;

// The zone as the zone list shows it; a name the list does not hold prints as it is stored.
CString zoneDisplayName(const CString& zone) {
  // An empty name means the local zone and stays empty. A name is swapped for its display form
  // only when its id maps back to the same name; an unknown name keeps its stored text, as does a
  // known one with no display name.
  if (zone.IsEmpty()) return zone;
  const int id = GetTimeZoneStringId(zone);
  if (GetTimeZoneName(id) != zone) return zone;
  const CString shown = GetTimeZoneDisplayName(id);
  return shown.IsEmpty() ? zone : shown;
}

// State handed through ForEachOccurrence's void pointer to collectOne: the inclusive window, the
// filters, the output list and the record ids already seen.
struct CollectContext {
  __int64 start;
  __int64 end;
  BOOL hidePrivate;
  BOOL storesZones;
  std::vector<DatePrintEntry>* out;
  std::unordered_set<DWORD> seenIds;
};

void collectOne(CDateRecord* record, OccurrenceTimes* times, void* context) {
  auto* c = static_cast<CollectContext*>(context);
  // The walk's window is wider than the range, so occurrences starting outside [start, end] are
  // dropped here; both ends are inclusive.
  if (times->start < c->start || times->start > c->end) return;
  if (c->hidePrivate && record->IsTrue(eDatePrivate)) return;
  DatePrintEntry e;
  e.start = times->start;
  // Both times are widened to 64 bits before subtracting.
  e.duration = __int64(times->end) - __int64(times->start);
  e.untimed = record->IsUntimed();
  e.isPrivate = record->IsTrue(eDatePrivate);
  record->GetSummary(e.description);
  record->GetNote(e.note);
  record->GetLocation(e.location);
  // Tables of the older format keep no zones: their events print no zone line.
  if (!e.untimed && c->storesZones) {
    CString zone;
    record->GetTimeZone(zone);
    e.zone = zoneDisplayName(zone);
  }
  DWORD id = record->GetRecordID();
  // first is 1 only for the first occurrence of a record the walk meets, counted in walk order
  // before the sort; later occurrences of the same record get 0.
  e.first = c->seenIds.insert(id).second ? 1 : 0;
  c->out->push_back(std::move(e));
}

}  // namespace

std::vector<DatePrintEntry> CollectDatePrintEntries(CDateTable* table, __int64 start, __int64 end,
                                                    BOOL hidePrivate) {
  std::vector<DatePrintEntry> entries;
  // A null table or an inverted range yields an empty list.
  if (!table || start > end) return entries;
  // The zone flag is true only for data format 0. For the walk the window start is clamped at 0
  // and the end pushed two days on, so a range ending at the last second of a day lets the walk
  // run two days past it.
  CollectContext context{start, end, hidePrivate, table->GetDataFormat() == 0, &entries, {}};
  // The walk takes repeating occurrences only when they end inside its window: a day more lets an
  // occurrence that starts on the last day and runs past midnight be listed by its start.
  ForEachOccurrence(table, DWORD(std::max<__int64>(start, 0)), DWORD(end + 2 * kDaySeconds), FALSE,
                    collectOne, &context);
  // Stable sort by start; at equal starts an untimed entry comes before a timed one, and entries
  // that tie on both keep the walk's order.
  std::stable_sort(entries.begin(), entries.end(), [](const DatePrintEntry& a, const DatePrintEntry& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.untimed && !b.untimed;
  });
  return entries;
}

void InitialPrintRange(int viewKey, const CTimeTz& date, int weekStart, __int64& start, __int64& end) {
  // Every view starts from the whole date, midnight to 23:59:59; key 100 and any unknown key keep
  // that single day.
  int y = date.GetYear(), m = date.GetMonth(), d = date.GetDay();
  CTimeTz first(y, m, d, 0, 0, 0), last(y, m, d, 23, 59, 59);
  switch (viewKey) {
    case 101:
      while (first.GetDayOfWeek() != weekStart + 1) first.AdjustDays(-1);
      last = CTimeTz(first.GetYear(), first.GetMonth(), first.GetDay(), 23, 59, 59);
      // The last day is built from first's date before moving, so the week ends at 23:59:59 on the
      // sixth day after it.
      last.AdjustDays(6);
      break;
    case 102:
      first = CTimeTz(y, m, 1, 0, 0, 0);
      last = CTimeTz(y, m, DaysInMonth(m, y), 23, 59, 59);
      break;
    case 103:
      first = CTimeTz(y, 1, 1, 0, 0, 0);
      last = CTimeTz(y, 12, 31, 23, 59, 59);
      break;
    default:
      break;
  }
  start = first.GetTime();
  end = last.GetTime();
}

CString DatePrintLabel(__int64 time, int brief) {
  CIntlTime t{CTimeTz(time)};
  // brief 1 is the short date unchanged; any other value strips the weekday from the long date
  // picture.
  if (brief == 1) return t.FormatDate(CIntlTime::kShortDate);
  std::string picture = static_cast<LPCSTR>(CIntlTime::GetDateFormat(CIntlTime::kLongDate, FALSE));
  size_t at = picture.find("dddd");
  // A long picture without a weekday is used as the locale gives it.
  if (at == std::string::npos) return t.FormatDate(CIntlTime::kLongDate);
  // Weekday first: "dddd, MMMM d, yyyy" loses "dddd", then the comma after it (looked for past any
  // quote characters), then leading spaces, leaving "MMMM d, yyyy".
  if (at == 0) {
    picture.erase(0, 4);
    size_t comma = picture.find_first_not_of('\'');
    if (comma != std::string::npos && picture[comma] == ',') picture.erase(comma, 1);
    picture.erase(0, picture.find_first_not_of(' ') == std::string::npos ? picture.size()
                                                                         : picture.find_first_not_of(' '));
  } else {
    // The weekday at the end of a year-first form ("yyyy MMMM d, dddd") takes the comma before it.
    picture.erase(at);
    // Anything after the weekday goes too, since the cut runs to the end of the picture.
    picture.erase(picture.find_last_not_of(' ') + 1);
    if (!picture.empty() && picture.back() == ',') picture.pop_back();
    picture.erase(picture.find_last_not_of(' ') + 1);
  }
  return t.FormatDate(picture.c_str());
}

BOOL CDatePrintJob::Collect(CTuvoUICompView& view, CDateTable* table, BOOL hidePrivate, BOOL maskPrivate) {
  // An inverted range leaves the view's index list and the previous entries untouched.
  if (m_settings.rangeStart > m_settings.rangeEnd) {
    AfxMessageBox(LoadDialogString(IDS_END_BEFORE_START), MB_OK | MB_ICONEXCLAMATION);
    m_settings.errorFlag = 1;
    return FALSE;
  }
  m_settings.errorFlag = 0;
  m_entries = CollectDatePrintEntries(table, m_settings.rangeStart, m_settings.rangeEnd, hidePrivate);
  view.m_printIndex.clear();
  view.m_nPrintPos = 0;
  // Index i points at m_entries[i]: three entries in month format give [0, 1, 2, kNoEntry] and a
  // saved count of 4.
  for (UINT i = 0; i < m_entries.size(); ++i) view.m_printIndex.push_back(i);
  // An empty range still prints its pages (headers and footers) with no record on them.
  m_hasEmptyEntry = m_entries.empty();
  if (m_hasEmptyEntry) view.m_printIndex.push_back(kNoEntry);
  // A month job goes on to its last month even when the entries ran out before it.
  if (m_settings.monthFormat) view.m_printIndex.push_back(kNoEntry);
  // The saved count is where overflow marks appended by month pages begin; m_marks covers the
  // original list with no marks, and m_restart makes the next header reload the month from the
  // range start.
  m_savedCount = view.m_printIndex.size();
  m_marks.assign(m_savedCount, false);
  m_restart = TRUE;
  // Asks for the password only when private entries are masked rather than hidden and at least one
  // entry is private; a refusal empties the index list, so nothing prints, though m_entries stays
  // filled.
  if (maskPrivate && !hidePrivate &&
      std::any_of(m_entries.begin(), m_entries.end(), [](const DatePrintEntry& e) { return e.isPrivate; }) &&
      !PromptForPassword(&view, 2)) {
    view.m_printIndex.clear();
    return FALSE;
  }
  return TRUE;
}

const DatePrintEntry* CDatePrintJob::EntryAt(const CTuvoUICompView& view, int position) const {
  // A position outside the index list throws; a kNoEntry slot gives null, and m_entries.at throws
  // for any other index past the entries.
  if (position < 0 || position >= static_cast<int>(view.m_printIndex.size()))
    throw std::out_of_range("print position");
  UINT index = view.m_printIndex[static_cast<size_t>(position)];
  return index == kNoEntry ? nullptr : &m_entries.at(index);
}

CRecordPrintItem* CDatePrintJob::RecordItem(CTuvoUICompView& view, int position) const {
  // Past the end gives null instead of throwing; a negative position still reaches EntryAt's check
  // and throws.
  if (position >= static_cast<int>(view.m_printIndex.size())) return nullptr;
  const DatePrintEntry* entry = EntryAt(view, position);
  if (!entry) return nullptr;
  // The entry before is null at position 0 and at a kNoEntry slot; the record item then compares
  // its day with time 0's.
  const DatePrintEntry* previous = position >= 1 ? EntryAt(view, position - 1) : nullptr;
  // A new item is allocated on each call; fonts 6 and 7 serve the entry lines and font 5 the date
  // group header.
  return new CDateRecordPrintItem(view.GetPrintFont(6), view.GetPrintFont(7), view.GetPrintFont(5), *entry,
                                  previous, m_settings.printNotes);
}

CPageHeader* CDatePrintJob::PageHeader(CTuvoUICompView& view) {
  CTimeTz start(m_settings.rangeStart);
  // The month counter is set from the range start only on the first header after Collect or after
  // a month job ends, so later month pages keep their advancing month.
  if (m_restart) {
    m_month = start.GetMonth();
    m_year = start.GetYear();
    m_restart = FALSE;
  }
  if (!m_settings.monthFormat && !m_settings.addendum)
    return new CDatePageHeader(view.GetPrintFont(1), view.GetPrintFont(2), 0, 0, start.GetMonth(),
                               start.GetYear());
  // An addendum names the month whose cells it completes.
  BOOL addendum = m_settings.addendum;
  // An addendum header names the saved addendum month, because m_month has already moved on when
  // the month page ended.
  return new CDatePageHeader(view.GetPrintFont(1), view.GetPrintFont(2), m_settings.monthFormat, addendum,
                             addendum ? m_addendumMonth : m_month, addendum ? m_addendumYear : m_year);
}

CPageFooter* CDatePrintJob::PageFooter(CTuvoUICompView& view, int page, const CString& text) const {
  return new CDatePageFooter(m_settings.monthFormat, view.GetPrintFont(3), view.m_printTime, page, text);
}

CString CDatePrintJob::RangeLabel(const CTuvoUICompView& view, int position, int brief) const {
  int last = static_cast<int>(view.m_printIndex.size()) - 1;
  // Positions past the list clamp to the last one. The last position (when not 0) shows the range
  // end, position 0 and kNoEntry slots show the range start, and any other shows its entry's
  // start: with [0, 1, 2], position 5 gives the range end.
  position = std::min(position, last);
  __int64 time = m_settings.rangeStart;
  if (position == last && position > 0)
    time = m_settings.rangeEnd;
  else if (position > 0 && EntryAt(view, position))
    time = EntryAt(view, position)->start;
  return DatePrintLabel(time, brief);
}
