// The Date Book table and its records (fields: eDateField).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "outside/tabula/Recurrence.h"
#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CDbTable.h"
#include "outside/tabula50/CRepInfo.h"

class CDateRecord;

class CDateTable : public CDbTable {
 public:
  static constexpr DWORD KIND = 0x64617465;  // 'date'
  static const skarn::tabula::Schema& Layout();

  CDateTable();
  // An empty table with layout's categories and table values.
  explicit CDateTable(const CDateTable& layout);

  CDbRecord* ConstructRecord() override;

  // When set, the month view repeats a record's line for each of its entries in a day cell.
  BOOL m_bRepeatedLine = FALSE;

 private:
  friend class CDateRecord;
  // A record's occurrences as worked out from its row (no recurrence without a rule), shared by
  // the record objects that stand on that row.
  struct WorkedSeries {
    std::optional<skarn::tabula::Recurrence> recurrence;
    bool untimed = false;
    // The desktop's zone when the series uses it (an untimed event's local midnight, or an event
    // without a zone name): such a series is worked out again when the desktop's zone changes.
    std::shared_ptr<const skarn::tabula::Zone> desktop;
  };
  // The series worked out for the record at index while the table has not changed since; null when
  // none is kept.
  std::shared_ptr<const WorkedSeries> keptSeries(size_t index) const;
  void keepSeries(size_t index, std::shared_ptr<const WorkedSeries> series) const;

  // Walks ask for the same rows' series over and over: they are kept per row until the table's
  // generation moves (any change to any record).
  mutable uint64_t m_keptGeneration = 0;
  mutable std::unordered_map<size_t, std::shared_ptr<const WorkedSeries>> m_kept;
};

class CDateRecord : public CDbRecord {
 public:
  explicit CDateRecord(CDateTable* table, int mode = 1);
  explicit CDateRecord(CDbTable* table, int mode = 1);
  ~CDateRecord() override;

  // The series' first occurrence (fields 6 and 7); 0 when unset.
  __int64 GetStartTime() const;
  __int64 GetEndTime() const;
  // As above, but an untimed event's GMT midnight is given as local midnight of the same date.
  __int64 GetStartTimeClassic() const;
  __int64 GetEndTimeClassic() const;
  // Kept while the record stays bound to the same row of an unchanged table: the day views ask it
  // of every event at each layout and paint.
  BOOL IsUntimed() const;

  int SetSummary(LPCTSTR text) { return SetField(eDateDescription, text); }
  int GetSummary(CString& text) const { return GetField(eDateDescription, text); }
  int GetLocation(CString& text) const { return GetField(eDateLocation, text); }
  int SetLocation(LPCTSTR text) { return SetField(eDateLocation, text); }
  // The event's time-zone name; empty means the desktop's zone.
  int GetTimeZone(CString& zone) const { return GetField(eDateTimeZone, zone); }
  int SetTimeZone(LPCTSTR zone) { return SetField(eDateTimeZone, zone); }
  // The alarm unit (eAlarmUnit); unit stays unchanged when the record has none.
  int GetAlarmAdvUnit(int& unit) const { return GetField(eDateAlarmUnit, unit); }
  int SetAlarmAdvUnit(int unit) { return SetField(eDateAlarmUnit, unit); }

  // The record's rule (owned by the record, valid until the rule changes); null without one.
  CRepInfo* GetRepInfo();
  int SetRepInfo(const CRepDaily& rule) { return setRule(rule); }
  int SetRepInfo(const CRepWeekly& rule) { return setRule(rule); }
  int SetRepInfo(const CRepMonthlyByDay& rule) { return setRule(rule); }
  int SetRepInfo(const CRepMonthlyByDate& rule) { return setRule(rule); }
  int SetRepInfo(const CRepYearlyByDate& rule) { return setRule(rule); }
  int SetRepInfo(const CRepInfo& rule) { return setRule(rule); }
  // Removes the rule and its exception dates.
  int StopRepeatingEvt();
  BOOL IsRepeatingEvt() const;

  // Exception dates: days (of the event's zone) on which an occurrence is left out. A date is
  // kept as 00:00 of its day.
  int AddException(__int64 date);
  int RemoveException(__int64 date);
  BOOL IsException(__int64 date) const;
  int GetNumExceptions() const;
  // The exceptions in date order: 0 and a date, or -1 when there are no (more).
  int FindFirstException(__int64& date);
  int FindNextException(__int64& date);

  // The day (00:00 in the event's zone) of the first occurrence on or after the day of from:
  // 0, -1 when there is none (the rule ended or 2031 is over), kNotFound when the record has
  // no rule. Exception days count as occurrences (IsException tells them). The start's day is the
  // series' first occurrence whether or not the rule would pick it.
  int CalcNextOccurrance(__int64 from, __int64& next) const {
    // Walks call this once per occurrence: kept in the header so that it costs no call.
    const skarn::tabula::Recurrence* r = recurrence();
    if (!r) return skarn::tabula::kNotFound;
    const int day = nextOccurrenceDay(*r, r->dayOf(from));
    if (day == skarn::tabula::Recurrence::kNoDay) return TABULA_NO_MORE;
    next = r->dayValue(day);
    return 0;
  }
  // As CalcNextOccurrance, from the day after the day of occurrence (in the event's zone): a walk
  // that steps with this always moves on, wherever its occurrences fall in the desktop's days.
  int CalcOccurranceAfter(__int64 occurrence, __int64& next) const {
    const skarn::tabula::Recurrence* r = recurrence();
    if (!r) return skarn::tabula::kNotFound;
    const int day = nextOccurrenceDay(*r, r->dayOf(occurrence) + 1);
    if (day == skarn::tabula::Recurrence::kNoDay) return TABULA_NO_MORE;
    next = r->dayValue(day);
    return 0;
  }

  // The occurrences of this record (null without a rule), and when the occurrence of a day starts
  // and ends: untimed events at local midnight of their date. The series is worked out once per
  // record content and kept until the record or the record object's position changes.
  const skarn::tabula::Recurrence* recurrence() const {
    // Asked once per occurrence by the walks: the kept series of an attached record is checked here.
    // While the table's generation is the one the series was worked out at, no row has moved, so
    // the record still stands on that row when it is bound to the same index.
    if (m_series.boundIndex == boundIndex() && m_series.generation == GetTable()->store().generation())
      return m_series.recurrence;
    return workOutRecurrence();
  }
  // The first occurrence day on or after day: the start's day, then the rule's days.
  int nextOccurrenceDay(const skarn::tabula::Recurrence& r, int day) const {
    // The stored start is the series' first occurrence even on a day the rule does not pick (a
    // weekly rule begun on another weekday), as the Date Book's own walks take it.
    return day <= r.firstDay() ? r.firstDay() : r.nextDay(day);
  }
  __int64 occurrenceStart(const skarn::tabula::Recurrence& r, int day) const;
  __int64 occurrenceEnd(const skarn::tabula::Recurrence& r, int day) const;
  std::shared_ptr<const skarn::tabula::Zone> zone() const;

  // Writes a new end date into the stored rule without marking the record modified.
  void storeRuleEnd(__int64 end);

 private:
  int setRule(const CRepInfo& rule);
  std::optional<skarn::tabula::RepeatRule> storedRule() const;
  const skarn::tabula::Recurrence* workOutRecurrence() const;
  int storeRule(const skarn::tabula::RepeatRule& rule);

  std::shared_ptr<const CDateTable::WorkedSeries> workOut(const skarn::tabula::Row& row) const;
  const skarn::tabula::Recurrence* useSeries(std::shared_ptr<const CDateTable::WorkedSeries> worked,
                                             long index) const;

  std::unique_ptr<CRepInfo> m_repInfo;
  size_t m_exceptionCursor = 0;
  const CDateTable* m_dates;  // the table as a date table (null when it is another kind)
  struct Series {
    long index = -1;          // the record the series was worked out from, and when
    uint64_t generation = 0;  // (a record not yet appended is compared by content)
    std::string data;
    std::shared_ptr<const CDateTable::WorkedSeries> worked;  // null until worked out
    const skarn::tabula::Recurrence* recurrence = nullptr;   // worked's
    long boundIndex = -2;  // index when worked out for a record bound to it, else never an index
  };
  mutable Series m_series;
  struct Kind {
    long boundIndex = -2;  // as the series' boundIndex
    uint64_t generation = 0;
    BOOL untimed = FALSE;
  };
  mutable Kind m_kind;
};
