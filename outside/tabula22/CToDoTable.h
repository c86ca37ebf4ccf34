// The to-do table: its field positions, record and iterator.
#pragma once

#include "outside/tabula22/CClassicTable.h"

// Positions 5-16 follow the order of the type list in CToDoTable's constructor, so this enum and
// that list must change together; the field count is 17, which is 5 common plus 12 own.
enum eClassicToDoPos {
  eToDoDescription = 5,
  eToDoDueDate = 6,  // date
  eToDoCompleted = 7,
  eToDoPriority = 8,
  eToDoNote = 9,
  // A TD_REPEAT field. Following the constructor's type list, 11 and 13 are booleans, 12 and 16
  // are dates, and 14-15 are integers.
  eToDoRepeat = 10,
  eToDoRepeatFromCompletion = 11,
  eToDoCompleteDate = 12,
  eToDoAlarm = 13,
  eToDoAlarmAdvance = 14,
  eToDoAlarmUnit = 15,
  eToDoRepeatStart = 16,
  eToDoFieldCount = 17
};

class CToDoTable : public CClassicTable {
 public:
  CToDoTable();
};

class CToDoRecord : public CClassicRecord {
 public:
  explicit CToDoRecord(CBaseTable& table, WORD mode = 1) : CClassicRecord(table, mode) {}
  int GetDescription(CString& s) const { return GetStringField(eToDoDescription, s); }
  int SetDescription(LPCTSTR s) { return SetStringField(eToDoDescription, s); }
  int GetDueDate(LONG& t) const { return GetDateField(eToDoDueDate, t); }
  int SetDueDate(LONG t) { return SetDateField(eToDoDueDate, t); }
  // Returns the flag itself rather than a status code, unlike the other getters here.
  BOOL IsCompleted() const { return GetBoolField(eToDoCompleted); }
  int SetCompleted(BOOL done) { return SetBoolField(eToDoCompleted, done); }
  int GetPriority(int& p) const { return GetIntegerField(eToDoPriority, p); }
  int SetPriority(int p) { return SetIntegerField(eToDoPriority, p); }
  int GetNote(CString& s) const { return GetStringField(eToDoNote, s); }
  int SetNote(LPCTSTR s) { return SetStringField(eToDoNote, s); }
};

class CToDoIterator : public CBaseIterator {
 public:
  using CBaseIterator::CBaseIterator;
};
