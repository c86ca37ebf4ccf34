// The date book table: its field positions, record and iterator.
#pragma once

#include "outside/tabula22/CClassicTable.h"

enum eClassicDateBkPos {
  eDateBkDescription = 5,
  eDateBkStart = 6,  // date
  eDateBkEnd = 7,    // date
  eDateBkNote = 8,
  eDateBkUntimed = 9,  // boolean
  eDateBkAlarm = 10,   // boolean
  eDateBkAlarmAdvance = 11,
  eDateBkAlarmUnit = 12,  // 0 minutes, 1 hours, 2 days
  eDateBkLocation = 13,
  eDateBkRepeat = 14,  // repeat rule
  eDateBkFieldCount = 15
};

class CDateBkTable : public CClassicTable {
 public:
  CDateBkTable();
};

class CDateBkRecord : public CClassicRecord {
 public:
  explicit CDateBkRecord(CBaseTable& table, WORD mode = 1) : CClassicRecord(table, mode) {}
  int GetStartTime(LONG& t) const { return GetDateField(eDateBkStart, t); }
  int SetStartTime(LONG t) { return SetDateField(eDateBkStart, t); }
  int GetEndTime(LONG& t) const { return GetDateField(eDateBkEnd, t); }
  int SetEndTime(LONG t) { return SetDateField(eDateBkEnd, t); }
  int GetDescription(CString& s) const { return GetStringField(eDateBkDescription, s); }
  int SetDescription(LPCTSTR s) { return SetStringField(eDateBkDescription, s); }
  int GetNote(CString& s) const { return GetStringField(eDateBkNote, s); }
  int SetNote(LPCTSTR s) { return SetStringField(eDateBkNote, s); }
  // The repeat rule field (null when not attached).
  CRepeateEvtField* GetRepeatEventField() const;
  BOOL IsRepeatingEvt() const;
  // The start of the first occurrence at or after from: 0, TD_NOT_REPEATING, TD_NO_OCCURRENCE,
  // TD_FIELD_UNAVAILABLE.
  int CalcNextOccurrance(LONG from, LONG& next) const;
};

class CDateBkIterator : public CBaseIterator {
 public:
  using CBaseIterator::CBaseIterator;
};
