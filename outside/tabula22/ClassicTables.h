// The classic tables of the four applications with their records and iterators. Every record
// starts with record id, status, category id, placement (integers) and the private flag; the
// positions that follow are the enums below.
#pragma once

#include "outside/tabula22/CBaseRecord.h"

enum eClassicCommonPos {
  eClassicRecordId = 0,
  eClassicStatus,
  eClassicCategory,
  eClassicPlacement,
  eClassicPrivate
};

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

enum eClassicToDoPos {
  eToDoDescription = 5,
  eToDoDueDate = 6,  // date
  eToDoCompleted = 7,
  eToDoPriority = 8,
  eToDoNote = 9,
  eToDoRepeat = 10,
  eToDoRepeatFromCompletion = 11,
  eToDoCompleteDate = 12,
  eToDoAlarm = 13,
  eToDoAlarmAdvance = 14,
  eToDoAlarmUnit = 15,
  eToDoRepeatStart = 16,
  eToDoFieldCount = 17
};

enum eClassicMemoPos { eMemoText = 5, eMemoFieldCount = 6 };

enum eClassicAddressPos {
  eAddressLastName = 5,
  eAddressFirstName = 6,
  eAddressTitle = 7,
  eAddressCompany = 8,
  eAddressPhone1 = 9,         // 9-13 phones 1-5
  eAddressPhoneLabel1 = 14,   // 14-18 their label ids (0-7)
  eAddressDisplayPhone = 19,  // 1-5
  eAddressStreet = 20,
  eAddressCity = 21,
  eAddressState = 22,
  eAddressZip = 23,
  eAddressCountry = 24,
  eAddressCustom1 = 25,  // 25-28 custom fields 1-4
  eAddressNote = 29,
  eAddressFieldCount = 30
};

// A classic table of one kind: kind word, schema id and field layout.
class CClassicTable : public CBaseTable {
 public:
  CClassicTable(DWORD kind, int schemaId, std::initializer_list<WORD> ownTypes);
};

class CClassicRecord : public CBaseRecord {
 public:
  using CBaseRecord::CBaseRecord;
  BOOL IsPrivate() const { return GetBoolField(eClassicPrivate); }
  int SetPrivate(BOOL value) { return SetBoolField(eClassicPrivate, value); }
};

class CDateBkTable : public CClassicTable {
 public:
  CDateBkTable();
};

class CDateBkRecord : public CClassicRecord {
 public:
  explicit CDateBkRecord(CBaseTable& table, WORD mode = 1) : CClassicRecord(table, mode) {}
  int GetStartTime(long& t) const { return GetDateField(eDateBkStart, t); }
  int SetStartTime(long t) { return SetDateField(eDateBkStart, t); }
  int GetEndTime(long& t) const { return GetDateField(eDateBkEnd, t); }
  int SetEndTime(long t) { return SetDateField(eDateBkEnd, t); }
  int GetDescription(CString& s) const { return GetStringField(eDateBkDescription, s); }
  int SetDescription(LPCTSTR s) { return SetStringField(eDateBkDescription, s); }
  int GetNote(CString& s) const { return GetStringField(eDateBkNote, s); }
  int SetNote(LPCTSTR s) { return SetStringField(eDateBkNote, s); }
  // The repeat rule field (null when not attached).
  CRepeateEvtField* GetRepeatEventField() const;
  BOOL IsRepeatingEvt() const;
  // The start of the first occurrence at or after from: 0, TD_NOT_REPEATING, TD_NO_OCCURRENCE,
  // TD_FIELD_UNAVAILABLE.
  int CalcNextOccurrance(long from, long& next) const;
};

class CDateBkIterator : public CBaseIterator {
 public:
  using CBaseIterator::CBaseIterator;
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
  int GetDueDate(long& t) const { return GetDateField(eToDoDueDate, t); }
  int SetDueDate(long t) { return SetDateField(eToDoDueDate, t); }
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

class CMemoTable : public CClassicTable {
 public:
  CMemoTable();
};

class CMemoRecord : public CClassicRecord {
 public:
  explicit CMemoRecord(CBaseTable& table, WORD mode = 1) : CClassicRecord(table, mode) {}
  int GetMemo(CString& s) const { return GetStringField(eMemoText, s); }
  int SetMemo(LPCTSTR s) { return SetStringField(eMemoText, s); }
};

class CMemoIterator : public CBaseIterator {
 public:
  using CBaseIterator::CBaseIterator;
};

class CAddressTable : public CClassicTable {
 public:
  CAddressTable();
};

class CAddressRecord : public CClassicRecord {
 public:
  explicit CAddressRecord(CBaseTable& table, WORD mode = 1) : CClassicRecord(table, mode) {}
  // Phones 1-5 and their label ids; custom fields 1-4. TD_FIELD_UNAVAILABLE outside the range.
  int GetPhone(int n, CString& s) const;
  int SetPhone(int n, LPCTSTR s);
  int GetPhoneLabelID(int n, int& id) const;
  int SetPhoneLabelID(int n, int id);
  int GetDisplayPhone(int& n) const { return GetIntegerField(eAddressDisplayPhone, n); }
  int SetDisplayPhone(int n) { return SetIntegerField(eAddressDisplayPhone, n); }
  int GetCustom(int n, CString& s) const;
  int SetCustom(int n, LPCTSTR s);
  int GetNote(CString& s) const { return GetStringField(eAddressNote, s); }
  int SetNote(LPCTSTR s) { return SetStringField(eAddressNote, s); }
};

class CAddressIterator : public CBaseIterator {
 public:
  using CBaseIterator::CBaseIterator;
  // Walks the records in last-name order, records with the same last name in first-name order,
  // both compared without regard to ASCII letter case, empty names first, otherwise table order
  // (stable): 0, or -1 when the table has no records.
  int SubSortByLastName();
};
