// The address table: its field positions, record and iterator.
#pragma once

#include "outside/tabula22/CClassicTable.h"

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
