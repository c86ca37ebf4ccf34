// The To Do list's record table: tasks with due date, completion, priority, note, alarm and a
// repeat rule counted from a fixed start or from the last completion; the classic to do file by
// conversion.
#pragma once

#include "outside/tabula22/CBaseField.h"
#include "rectables/CQvAppRecord.h"
#include "rectables/CQvBaseRecord.h"
#include "rectables/CQvBaseTable.h"

// Positions 13 to 24 come right after the base fields. They must match the AddField order in
// CQvToDoSchema::DiscoverSchema, which is string, date, boolean, integer, string, boolean, date,
// boolean, date, integer, date, repeat.
enum eQvToDoPos {
  eQvToDoDescription = 13,
  eQvToDoDueDate = 14,
  eQvToDoCompleted = 15,
  eQvToDoPriority = 16,
  eQvToDoNote = 17,
  eQvToDoRepeatFromCompletion = 18,
  eQvToDoCompletionDate = 19,
  eQvToDoAlarm = 20,
  eQvToDoAlarmTime = 21,
  eQvToDoAlarmAdvanceDays = 22,
  eQvToDoRepeatStart = 23,
  eQvToDoRepeat = 24,
  eQvToDoFieldCount = 25,
};

class CQvToDoSchema : public CQvBaseSchema {
  DECLARE_SERIAL(CQvToDoSchema)

 public:
  // The default schema id, 44, is the same one CQvToDoTable's constructor gives the schema it
  // creates.
  CQvToDoSchema() : CQvBaseSchema(44) {}
  explicit CQvToDoSchema(int schemaId) : CQvBaseSchema(schemaId) {}
  void DiscoverSchema() override;
};

class CQvToDoRecord : public CQvAppRecord<eQvToDoFieldCount> {
 public:
  explicit CQvToDoRecord(CQvBaseTable& table, WORD mode = 1) : CQvAppRecord(table, mode) {}

  int GetDescription(CString& s) const { return GetStringField(eQvToDoDescription, s); }
  int SetDescription(LPCTSTR s) { return SetStringField(eQvToDoDescription, s); }
  int GetDueDate(LONG& t) const { return GetDateField(eQvToDoDueDate, t); }
  int SetDueDate(LONG t) { return SetDateField(eQvToDoDueDate, t); }
  int IsCompleted() const { return GetBoolField(eQvToDoCompleted); }
  // Any nonzero value is stored as TRUE.
  int SetCompleted(int done) { return SetBoolField(eQvToDoCompleted, done ? TRUE : FALSE); }
  int GetCompletionDate(LONG& t) const { return GetDateField(eQvToDoCompletionDate, t); }
  int SetCompletionDate(LONG t) { return SetDateField(eQvToDoCompletionDate, t); }
  int GetPriority(int& p) const { return GetIntegerField(eQvToDoPriority, p); }
  int SetPriority(int p) { return SetIntegerField(eQvToDoPriority, p); }
  int GetNote(CString& s) const { return GetStringField(eQvToDoNote, s); }
  int SetNote(LPCTSTR s) { return SetStringField(eQvToDoNote, s); }
  int IsNote() const;
  int IsAlarmSet() const { return GetBoolField(eQvToDoAlarm); }
  int SetAlarmFlag(int on) { return SetBoolField(eQvToDoAlarm, on ? TRUE : FALSE); }
  int GetAlarmTime(LONG& t) const { return GetDateField(eQvToDoAlarmTime, t); }
  // A blank record gets -1 here from CQvToDoTable::AppendBlankRecord.
  int SetAlarmTime(LONG t) { return SetDateField(eQvToDoAlarmTime, t); }
  int GetAlarmAdvanceDays(int& d) const { return GetIntegerField(eQvToDoAlarmAdvanceDays, d); }
  int SetAlarmAdvanceDays(int d) { return SetIntegerField(eQvToDoAlarmAdvanceDays, d); }
  int GetRepeatStartDate(LONG& t) const { return GetDateField(eQvToDoRepeatStart, t); }
  int SetRepeatStartDate(LONG t) { return SetDateField(eQvToDoRepeatStart, t); }
  // Decides which date CalcNextDueDate counts from: the completion date when this is set, the
  // repeat start otherwise.
  int RepeatsBasedOnCompletionDate() const { return GetBoolField(eQvToDoRepeatFromCompletion); }
  int SetRepeatOnCompletionDate(int on) {
    return SetBoolField(eQvToDoRepeatFromCompletion, on ? TRUE : FALSE);
  }

  // Can be null; every caller in the record checks before use and returns QV_FIELD_UNAVAILABLE.
  CRepeateEvtField* GetRepeatEventField() const { return fieldAt<CRepeateEvtField>(eQvToDoRepeat); }
  const CRepeateDayInfo* GetRepeatInfoStruct() const;
  int IsRepeatingToDo() const;
  // Each SetRep setter hands its rule and the matching CRepeateEvtField member to setRule, so
  // change tracking behaves the same for every kind of rule.
  int SetRepDaily(const CDayName& rule) { return setRule(rule, &CRepeateEvtField::SetRepDaily); }
  int SetRepWeekly(const CWeekly& rule) { return setRule(rule, &CRepeateEvtField::SetRepWeekly); }
  int SetRepMonthlyByDay(const CDayOfMonth& rule) {
    return setRule(rule, &CRepeateEvtField::SetRepMonthlyByDay);
  }
  int SetRepMonthlyByDate(const CDateOfMonth& rule) {
    return setRule(rule, &CRepeateEvtField::SetRepMonthlyByDate);
  }
  int SetRepYearlyByDate(const CDateOfYear& rule) {
    return setRule(rule, &CRepeateEvtField::SetRepYearlyByDate);
  }
  int StopRepeatingToDo();
  // The next due date after from, counted from the completion date or the repeat start.
  int CalcNextDueDate(LONG from, LONG& next) const;

  int CopyFromOldFormat(CBaseRecord& classic);
  int CopyToOldFormat(CBaseRecord& classic) const;

  // Device 1 gets only a subset of fields; see the definition for the exact positions.
  int IsFieldValidForDevice(int position, DWORD device) const override;

 private:
  // Sets the rule; setting the rule the record already has is no change.
  template <class Rule>
  int setRule(const Rule& rule, int (CRepeateEvtField::*set)(const Rule&)) {
    CRepeateEvtField* field = GetRepeatEventField();
    if (!field) return QV_FIELD_UNAVAILABLE;
    const CRepeateDayInfo* current = GetRepeatInfoStruct();
    // The comparison runs before the set, because setting overwrites the rule it compares against.
    // A rule is only the same when both its brand and its value match.
    const bool same = current && current->GetMyBrand() == rule.GetMyBrand() && *current == rule;
    // When the field rejects the rule, the record is not marked changed.
    if ((field->*set)(rule) != 0) return QV_FIELD_UNAVAILABLE;
    if (!same) noteChange(0);
    return 0;
  }
};

class CQvToDoTable : public CQvBaseTable {
  DECLARE_SERIAL(CQvToDoTable)

 public:
  CQvToDoTable();

  // Besides the base append, sets placement, alarm time and completion date defaults.
  int AppendBlankRecord(CBaseRecord& record) override;
  int ImportFromPreCobbinTable(LPCTSTR path, int yield, LONG unused) override;
  int ExportAsPreCobbinTable(LPCTSTR path, int yield, LONG unused) override;
};

class CQvToDoIterator : public CQvBaseIterator {
 public:
  using CQvBaseIterator::CQvBaseIterator;
};
