// The Date Book's record table: events with start and end, untimed flag, alarm, description,
// note, location and a repeat rule with exception dates; the classic date book file by
// conversion; default categories; sorting by start time and walking repeating events in a range.
#pragma once

#include "outside/tabula22/CBaseField.h"
#include "rectables/CQvAppRecord.h"
#include "rectables/CQvBaseRecord.h"
#include "rectables/CQvBaseTable.h"

// Field positions in each record. Each is an index into the schema laid out by
// CQvDateBkSchema::DiscoverSchema, so both must change together.
enum eQvDateBkPos {
  eQvDateBkStart = 13,
  eQvDateBkEnd = 14,
  eQvDateBkDescription = 15,
  eQvDateBkNote = 17,
  eQvDateBkUntimed = 18,
  eQvDateBkAlarm = 19,
  eQvDateBkAlarmAdvance = 20,
  eQvDateBkAlarmUnit = 21,
  eQvDateBkRepeat = 22,
  eQvDateBkLocation = 23,
  eQvDateBkFieldCount = 27,
};

// Stored as an integer at eQvDateBkAlarmUnit; CalcNextAlarmTrigger scales the advance by 60 for
// hours and 1440 for days.
enum eAlarmUnit { eAlarmMinutes = 0, eAlarmHours = 1, eAlarmDays = 2 };

class CQvDateBkSchema : public CQvBaseSchema {
  DECLARE_SERIAL(CQvDateBkSchema)

 public:
  CQvDateBkSchema() : CQvBaseSchema(54) {}
  explicit CQvDateBkSchema(int schemaId) : CQvBaseSchema(schemaId) {}
  void DiscoverSchema() override;
  // Always the fixed position, whatever the loaded schema holds.
  int GetRepEvtFieldPos() const { return eQvDateBkRepeat; }
};

// Each accessor reads or writes one position of the record's field array and returns the field
// call's status, with 0 meaning success.
class CQvDateBkRecord : public CQvAppRecord<eQvDateBkFieldCount> {
 public:
  explicit CQvDateBkRecord(CQvBaseTable& table, WORD mode = 1) : CQvAppRecord(table, mode) {}

  int GetStartTime(LONG& t) const { return GetDateField(eQvDateBkStart, t); }
  int SetStartTime(LONG t) { return SetDateField(eQvDateBkStart, t); }
  int GetEndTime(LONG& t) const { return GetDateField(eQvDateBkEnd, t); }
  int SetEndTime(LONG t) { return SetDateField(eQvDateBkEnd, t); }
  int GetDescription(CString& s) const { return GetStringField(eQvDateBkDescription, s); }
  int SetDescription(LPCTSTR s) { return SetStringField(eQvDateBkDescription, s); }
  int IsDescription() const { return hasText(eQvDateBkDescription); }
  int GetNote(CString& s) const { return GetStringField(eQvDateBkNote, s); }
  int SetNote(LPCTSTR s) { return SetStringField(eQvDateBkNote, s); }
  int IsNote() const { return hasText(eQvDateBkNote); }
  int GetLocation(CString& s) const { return GetStringField(eQvDateBkLocation, s); }
  int SetLocation(LPCTSTR s) { return SetStringField(eQvDateBkLocation, s); }
  int IsUnTimed() const { return GetBoolField(eQvDateBkUntimed); }
  int SetUnTimedFlag(int on) { return SetBoolField(eQvDateBkUntimed, on ? TRUE : FALSE); }
  int IsAlarmSet() const { return GetBoolField(eQvDateBkAlarm); }
  int SetAlarmFlag(int on) { return SetBoolField(eQvDateBkAlarm, on ? TRUE : FALSE); }
  int GetAlarmAdvTime(int& t) const { return GetIntegerField(eQvDateBkAlarmAdvance, t); }
  int SetAlarmAdvTime(int t) { return SetIntegerField(eQvDateBkAlarmAdvance, t); }
  int GetAlarmAdvUnit(eAlarmUnit& unit) const;
  // Writes the same position that GetAlarmAdvUnit reads.
  int SetAlarmAdvUnit(eAlarmUnit unit) { return SetIntegerField(eQvDateBkAlarmAdvanceUnitPos(), unit); }

  CRepeateEvtField* GetRepeatEventField() const { return fieldAt<CRepeateEvtField>(eQvDateBkRepeat); }
  int GetRepeateInfo(const CRepeateDayInfo*& info) const;
  const CRepeateDayInfo* GetRepeatInfoStruct() const;
  // brand() values: 0 no repeat, 1 daily, 2 weekly, 3 monthly by day, 4 monthly by date, 5 yearly
  // by date.
  int IsRepeatingEvt() const { return brand() != 0; }
  int IsRepDaily() const { return brand() == 1; }
  int IsRepWeekly() const { return brand() == 2; }
  int IsRepMonthlyByDay() const { return brand() == 3; }
  int IsRepMonthlyByDate() const { return brand() == 4; }
  int IsRepYearlyByDate() const { return brand() == 5; }
  int SetRepDaily(const CDayName& rule) { return setRule(rule, &CRepeateEvtField::SetRepDaily); }
  int SetRepWeekly(const CWeekly& rule) { return setRule(rule, &CRepeateEvtField::SetRepWeekly); }
  int SetRepMonthlyByDay(const CDayOfMonth& rule) {
    return setRule(rule, &CRepeateEvtField::SetRepMonthlyByDay);
  }
  int SetRepMonthlyByDate(const CDateOfMonth& rule) {
    return setRule(rule, &CRepeateEvtField::SetRepMonthlyByDate);
  }
  int SetRepYearlyByDay(const CDayOfYear& rule) {
    return setRule(rule, &CRepeateEvtField::SetRepYearlyByDay);
  }
  int SetRepYearlyByDate(const CDateOfYear& rule) {
    return setRule(rule, &CRepeateEvtField::SetRepYearlyByDate);
  }
  int StopRepeatingEvt();

  // Dates on which a repeating event does not occur.
  int AddException(LONG date);
  int RemoveException(LONG date);
  int IsException(LONG date) const;
  int GetNumExceptions() const;
  int FindFirstException(CDateException& out);
  int FindNextException(CDateException& out);

  // Passed to the repeat rule (0x6001 or 0x6002 when there is none).
  int DayOfMonthMultiple(LONG year, LONG month, LONG day) const;
  int ApptDayOfWeek(LONG year, LONG month, LONG day) const;
  // Needs an attached record, a start time and a rule with nonzero brand; on success next is the
  // rule's next occurrence after from.
  int CalcNextOccurrance(LONG from, LONG& next) const;
  // On success, trigger is the start (or next occurrence) minus the alarm advance in seconds;
  // needs the alarm set.
  int CalcNextAlarmTrigger(LONG from, LONG& trigger) const;

  int CopyFromOldFormat(CBaseRecord& classic);
  int CopyToOldFormat(CBaseRecord& classic) const;

  // Returns nonzero when the position may go to that device.
  int IsFieldValidForDevice(int position, DWORD device) const override;

 private:
  static constexpr int eQvDateBkAlarmAdvanceUnitPos() { return eQvDateBkAlarmUnit; }
  int hasText(int position) const;
  // The repeat rule's kind, 0 when there is no rule or it does not repeat.
  int brand() const;
  // 0 with the rule's field when the record repeats; 0x6001 or 0x6002 otherwise.
  int repeatingField(CRepeateEvtField*& field) const;
  // After a successful change of the rule's exceptions: status and table told.
  template <class Rule>
  int setRule(const Rule& rule, int (CRepeateEvtField::*set)(const Rule&)) {
    CRepeateEvtField* field = GetRepeatEventField();
    if (!field) return QV_FIELD_UNAVAILABLE;
    const CRepeateDayInfo* current = GetRepeatInfoStruct();
    // Same means the same kind and an equal rule; only a real change marks the record.
    const bool same = current && current->GetMyBrand() == rule.GetMyBrand() && *current == rule;
    // Any failure from the field's setter comes back as QV_FIELD_UNAVAILABLE.
    if ((field->*set)(rule) != 0) return QV_FIELD_UNAVAILABLE;
    if (!same) noteChange(0);
    return 0;
  }
};

class CQvDateBkTable : public CQvBaseTable {
  DECLARE_SERIAL(CQvDateBkTable)

 public:
  CQvDateBkTable();

  int AppendBlankRecord(CBaseRecord& record) override;
  // Adds the default categories when the base load fails.
  int LoadTable(LPCTSTR path, int yield = 0, LONG unused = 0) override;
  // Adds "Business" (colour 1) and "Personal" (colour 2).
  void CreateDefaultCategories();
  // Builds this table from a classic date book file; ExportAsPreCobbinTable writes one.
  int ImportFromPreCobbinTable(LPCTSTR path, int yield, LONG unused) override;
  int ExportAsPreCobbinTable(LPCTSTR path, int yield, LONG unused) override;
};

class CQvDateBkIterator : public CQvBaseIterator {
 public:
  using CQvBaseIterator::CQvBaseIterator;
  // Sorts by start time; 0 on success, -1 for an empty table, QV_SORT_FAILED if ReSort fails.
  int SortByStartDate();
  int ConstructStartDateFields();
};

// Walks the repeating events that occur in a range, each with its first occurrence there.
class CQvDateBkRepeatEventIterator : public CQvBaseIterator {
 public:
  using CQvBaseIterator::CQvBaseIterator;
  // Assigns sort pointers to field first of each repeating record and returns their count, or -1.
  int LoopAndAssignFieldPtrs(int first) override;
  // Returns 0 with occurrence set, QV_ON_EXCEPTION_DATE when that date is an exception, or -1 when
  // no record occurs in the range.
  int FindFirstRepEvent(CQvDateBkRecord& record, LONG rangeStart, LONG rangeEnd, LONG& occurrence, int flag);
  // Continues from the current record with the same results as FindFirstRepEvent.
  int FindNextRepEvent(CQvDateBkRecord& record, LONG rangeStart, LONG rangeEnd, LONG& occurrence, int flag);
  // Valid after LoopAndAssignFieldPtrs; reset to 0 at each call.
  int GetNumberOfEvents() const { return m_events; }

 private:
  // Sets occurrence to the record's first occurrence at or after rangeStart and not after
  // rangeEnd.
  static bool occursIn(const CQvDateBkRecord& record, LONG rangeStart, LONG rangeEnd, LONG& occurrence);
  int m_events = 0;
};
