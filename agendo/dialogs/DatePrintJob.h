// The Date Book's print job: the settings the print dialog fills, the list of printed events and
// occurrences of a range, and the view base's printing answers for list pages built on them.
#pragma once
#include <memory>
#include <vector>

#include "outside/tabula50/Tabula50.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Base.h"

struct DatePrintSettings {
  int printNotes = 0;
  int monthFormat = 0;
  int addendum = 0;
  __int64 rangeStart = 0;  // first second of the range
  __int64 rangeEnd = 0;    // last second of the range
  int viewKey = 100;       // 100 day, 101 week, 102 month, 103 year
  CTimeTz currentDate;
  int errorFlag = 0;  // the last range was refused
  int months = 0;
};

// One printed event or occurrence. The entry keeps the texts it prints, so it never points into
// a table whose records may change or go away while the job lives.
struct DatePrintEntry {
  __int64 start = 0;     // local wall-clock seconds; local midnight for untimed events
  __int64 duration = 0;  // seconds
  BOOL untimed = FALSE;
  BOOL isPrivate = FALSE;
  CString description;
  CString note;
  CString location;
  CString zone;   // the record's zone name; "" for the local zone
  int first = 1;  // 1 for the first entry made from its record
};

// Every valid (not archived, not deleted) event and occurrence starting in [start, end], without
// private ones when hidePrivate is set, sorted by start with untimed entries first among equal
// starts and equal entries in table order.
std::vector<DatePrintEntry> CollectDatePrintEntries(CDateTable* table, __int64 start, __int64 end,
                                                    BOOL hidePrivate);

// The range a print job starts with for a view key and date: the day, the week from weekStart
// (0 Sunday .. 6 Saturday), the month or the year.
void InitialPrintRange(int viewKey, const CTimeTz& date, int weekStart, __int64& start, __int64& end);

// A date label of the page header: brief 1 the short date, else the long date without weekday.
CString DatePrintLabel(__int64 time, int brief);

class CDatePrintJob {
 public:
  DatePrintSettings m_settings;

  // Builds the entry list and the view's print index list for the settings' range. FALSE when
  // the range is inverted (message 6548, error flag set) or when a private entry is masked and
  // the user does not give the password.
  BOOL Collect(CTuvoUICompView& view, CDateTable* table, BOOL hidePrivate, BOOL maskPrivate);
  CRecordPrintItem* RecordItem(CTuvoUICompView& view, int position) const;
  // Also starts a month-format job's month counting on its first page.
  CPageHeader* PageHeader(CTuvoUICompView& view);
  CPageFooter* PageFooter(CTuvoUICompView& view, int page, const CString& text) const;
  CString RangeLabel(const CTuvoUICompView& view, int position, int brief) const;
  BOOL TwoColumns() const { return !m_settings.monthFormat; }
  const std::vector<DatePrintEntry>& Entries() const { return m_entries; }

  // The view's PrintRecords: a month page in month format, else the base's list printing, after
  // which an addendum that is done hands over to the next month.
  void PrintRecords(CTuvoUICompView& view, CDC* pDC, CRect& body);
  // The month page of the month being printed: a six-week grid whose day cells list their
  // entries; those that do not fit are listed on the addendum pages that follow.
  void PrintMonthPage(CTuvoUICompView& view, CDC* pDC, CRect& body);
  // "9-10a", "9:30-10:15a", "11-1p"; "14-15:30" with a 24-hour clock; "*" for untimed events.
  static CString ShortTimeRange(const DatePrintEntry& entry, BOOL dropWholeHours);
  // Prints what fits of text on the line (the part up to its first space in the small font when
  // first is set) and leaves the rest in text; a word wider than the line ends in "...".
  static void PrintCellLine(CTuvoUICompView& view, CDC* pDC, CRect line, CString& text, BOOL first);

 private:
  static constexpr UINT kNoEntry = 0xFFFFFFFF;  // keeps a month job going after its last entry
  void DrawMonthDayCell(CTuvoUICompView& view, CDC* pDC, const CRect& cell, int day, int month, int year,
                        BOOL inMonth);
  BOOL IsMark(const CTuvoUICompView& view, int position) const;
  BOOL IsEntryAt(const CTuvoUICompView& view, int position) const;
  int m_month = 0, m_year = 0;  // the month being printed
  int m_addendumMonth = 0, m_addendumYear = 0;
  BOOL m_restart = TRUE;
  int m_resumePosition = 0;
  size_t m_savedCount = 0;
  std::vector<bool> m_marks;  // positions of the index list that are overflow marks
  const DatePrintEntry* EntryAt(const CTuvoUICompView& view, int position) const;
  std::vector<DatePrintEntry> m_entries;
  BOOL m_hasEmptyEntry = FALSE;
};
