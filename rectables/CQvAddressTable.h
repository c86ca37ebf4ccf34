// The address book's record table: contacts with names (and their readings), phones, addresses,
// chat addresses, custom fields and a birthday; label lists; the classic address file by
// conversion; and a birthday index for calendar displays.
#pragma once

#include <map>
#include <vector>

#include "rectables/CQvAppRecord.h"
#include "rectables/CQvBaseRecord.h"
#include "rectables/CQvBaseTable.h"

// Positions 0-12 hold the base fields (eQvBaseFieldCount is 13), so the address fields start at
// 13. Each range follows from its first position: seven phones fill 19-25, and three address
// blocks of six fields fill 42-59, which ends just before the first chat at 60.
enum eQvAddressPos {
  eQvAddrFirst = 13,
  eQvAddrLast = 14,
  eQvAddrTitle = 15,
  eQvAddrCompany = 16,
  eQvAddrDisplayPhone = 17,
  eQvAddrNote = 18,
  eQvAddrPhone1 = 19,       // phones 1-7: 19-25
  eQvAddrPhoneLabel1 = 26,  // their labels: 26-32
  eQvAddrCustom1 = 33,      // custom fields 1-9: 33-41
  eQvAddrAddress1 = 42,     // per address: label id, street, city, state, zip, country (6 fields)
  eQvAddrChat1 = 60,        // chats 1-2: 60-61
  eQvAddrChatLabel1 = 62,   // their labels: 62-63
  eQvAddrWebPage = 64,
  eQvAddrBirthday = 65,
  eQvAddrBirthdayAlarm = 66,
  eQvAddrBirthdayPreset = 67,
  // This is the template argument of CQvAddressRecord, so equality, copying and device comparison
  // in CQvAppRecord run up to position 72, including the unnamed positions 68-72.
  eQvAddrFieldCount = 73,
};

// The birthday field's value for "no birthday".
constexpr double kNoBirthday = -1.0;

class CQvAddressSchema : public CQvBaseSchema {
  DECLARE_SERIAL(CQvAddressSchema)

 public:
  CQvAddressSchema() : CQvBaseSchema(74) {}
  explicit CQvAddressSchema(int schemaId) : CQvBaseSchema(schemaId) {}
  // Overrides the base layout, which empties the schema and adds the 13 base fields; every
  // position from 13 in eQvAddressPos must match the fields this lays out.
  void DiscoverSchema() override;
};

class CQvAddressTable;

// Through CQvAppRecord, two address records are equal only when every position from 5 to 72
// compares equal; a detached record equals nothing.
class CQvAddressRecord : public CQvAppRecord<eQvAddrFieldCount> {
 public:
  explicit CQvAddressRecord(CQvBaseTable& table, WORD mode = 1) : CQvAppRecord(table, mode) {}
  CQvAddressTable* GetAddressTable() const;

  // Names: the raw field (text, 0x01 and the reading), the text alone, the reading alone.
  int GetName(CString& s) const { return GetStringField(eQvAddrLast, s); }
  int SetName(LPCTSTR s) { return SetStringField(eQvAddrLast, s); }
  int GetFirst(CString& s) const { return GetStringField(eQvAddrFirst, s); }
  int SetFirst(LPCTSTR s) { return SetStringField(eQvAddrFirst, s); }
  int GetCompany(CString& s) const { return GetStringField(eQvAddrCompany, s); }
  int SetCompany(LPCTSTR s) { return SetStringField(eQvAddrCompany, s); }
  int GetNameOnly(CString& s) const { return textPart(eQvAddrLast, s); }
  int GetFirstOnly(CString& s) const { return textPart(eQvAddrFirst, s); }
  int GetCompanyOnly(CString& s) const { return textPart(eQvAddrCompany, s); }
  int GetNameYomi(CString& s) const { return readingPart(eQvAddrLast, s); }
  int GetFirstYomi(CString& s) const { return readingPart(eQvAddrFirst, s); }
  int GetCompanyYomi(CString& s) const { return readingPart(eQvAddrCompany, s); }
  int SetNameOnly(LPCTSTR s) { return setTextPart(eQvAddrLast, s); }
  int SetFirstOnly(LPCTSTR s) { return setTextPart(eQvAddrFirst, s); }
  int SetCompanyOnly(LPCTSTR s) { return setTextPart(eQvAddrCompany, s); }
  // Each replaces the field's reading (an empty reading removes it).
  int SetNameYomi(LPCTSTR s) { return setReadingPart(eQvAddrLast, s); }
  int SetFirstYomi(LPCTSTR s) { return setReadingPart(eQvAddrFirst, s); }
  int SetCompanyYomi(LPCTSTR s) { return setReadingPart(eQvAddrCompany, s); }

  int GetTitle(CString& s) const { return GetStringField(eQvAddrTitle, s); }
  int SetTitle(LPCTSTR s) { return SetStringField(eQvAddrTitle, s); }
  int GetNote(CString& s) const { return GetStringField(eQvAddrNote, s); }
  int SetNote(LPCTSTR s) { return SetStringField(eQvAddrNote, s); }
  int IsNote() const;
  int GetWebPage(CString& s) const { return GetStringField(eQvAddrWebPage, s); }
  int SetWebPage(LPCTSTR s) { return SetStringField(eQvAddrWebPage, s); }

  int GetPhone(int n, CString& s) const;
  int SetPhone(int n, LPCTSTR s);
  int GetPhoneLabelID(int n, int& id) const;
  int SetPhoneLabelID(int n, int id);
  int GetDisplayPhone(int& n) const { return GetIntegerField(eQvAddrDisplayPhone, n); }
  int SetDisplayPhone(int n) { return SetIntegerField(eQvAddrDisplayPhone, n); }
  int AdjustDisplayPhone();
  int GetCustom(int n, CString& s) const;
  int SetCustom(int n, LPCTSTR s);

  // Address n (1-3; any other number is address 1).
  int GetAddress(int n, CString& s) const { return GetStringField(addressPos(n, 1), s); }
  int SetAddress(int n, LPCTSTR s) { return SetStringField(addressPos(n, 1), s); }
  int GetCity(int n, CString& s) const { return GetStringField(addressPos(n, 2), s); }
  int SetCity(int n, LPCTSTR s) { return SetStringField(addressPos(n, 2), s); }
  int GetState(int n, CString& s) const { return GetStringField(addressPos(n, 3), s); }
  int SetState(int n, LPCTSTR s) { return SetStringField(addressPos(n, 3), s); }
  int GetZipCode(int n, CString& s) const { return GetStringField(addressPos(n, 4), s); }
  int SetZipCode(int n, LPCTSTR s) { return SetStringField(addressPos(n, 4), s); }
  int GetCountry(int n, CString& s) const { return GetStringField(addressPos(n, 5), s); }
  int SetCountry(int n, LPCTSTR s) { return SetStringField(addressPos(n, 5), s); }
  // Item 0 of an address block is its label id, so the label of address 3 sits at 42 + 2*6 = 54.
  int GetAddressLabelID(int n, int& id) const { return GetIntegerField(addressPos(n, 0), id); }
  int SetAddressLabelID(int n, int id);

  int GetChatString(int n, CString& s) const;
  int SetChatString(int n, LPCTSTR s);
  int GetChatLabelID(int n, int& id) const;
  int SetChatLabelID(int n, int id);

  // Returns QV_FIELD_UNAVAILABLE and leaves date as it was when the date field is absent or empty.
  int GetBirthday(double& date) const { return GetOleDateField(eQvAddrBirthday, date); }
  int SetBirthday(double date);
  int HasBirthdayOnThisDay(LONG date) const;
  int GetBirthdayAlarmFlag() const { return GetBoolField(eQvAddrBirthdayAlarm); }
  // Any nonzero argument becomes TRUE, so the flag field holds only TRUE or FALSE.
  int SetBirthdayAlarmFlag(int on) { return SetBoolField(eQvAddrBirthdayAlarm, on ? TRUE : FALSE); }
  int GetBirthdayAlarmPreset(int& preset) const { return GetIntegerField(eQvAddrBirthdayPreset, preset); }
  int SetBirthdayAlarmPreset(int preset) { return SetIntegerField(eQvAddrBirthdayPreset, preset); }

  int CopyFromOldFormat(CBaseRecord& classic);
  int CopyToOldFormat(CBaseRecord& classic) const;

  int AssignFields(const CQvBaseRecord& source, int withIds) override;
  int SerializeRecord(CArchive& ar, int withoutIds, int withDeviceBlob, LONG unused = 0) override;
  int MarkRecordDeleted(int archive) override;
  int CompareByDevice(const CQvBaseRecord& other, DWORD device) const override;
  int IsFieldValidForDevice(int position, DWORD device) const override;

 private:
  // Gives the position of item 0-5 (label id, street, city, state, zip, country) of address n.
  // Example: the city of address 2 is 42 + 1*6 + 2 = 50, and address 5 falls back to address 1, so
  // its state is 42 + 0*6 + 3 = 45. The item must stay within 0-5, because item 6 of address 3
  // would give 60, the first chat.
  static int addressPos(int n, int item) {
    return eQvAddrAddress1 + ((n >= 1 && n <= 3) ? n - 1 : 0) * 6 + item;
  }
  int textPart(int position, CString& s) const;
  int readingPart(int position, CString& s) const;
  int setTextPart(int position, LPCTSTR text);
  int setReadingPart(int position, LPCTSTR reading);
  double birthdayOrNone() const;
};

// Keeps three label lists and a birthday index next to the records that CQvBaseTable holds. The
// label counts are the sizes of those lists.
class CQvAddressTable : public CQvBaseTable {
  DECLARE_SERIAL(CQvAddressTable)

 public:
  CQvAddressTable();
  explicit CQvAddressTable(LPCTSTR unused);

  // Assumes that m_header holds a CQvAddressTableHeader. The static_cast does not check this, so
  // any other header type yields an invalid pointer.
  CQvAddressTableHeader* GetAddressHeader() const {
    return static_cast<CQvAddressTableHeader*>(m_header.get());
  }

  CString GetPhoneLabel(int id) const { return labelAt(m_phoneLabels, id); }
  CString GetChatLabel(int id) const { return labelAt(m_chatLabels, id); }
  CString GetAddressLabel(int id) const { return labelAt(m_addressLabels, id); }
  int GetPhoneLabelCount() const { return static_cast<int>(m_phoneLabels.size()); }
  int GetChatLabelCount() const { return static_cast<int>(m_chatLabels.size()); }
  int GetAddressLabelCount() const { return static_cast<int>(m_addressLabels.size()); }
  // Replaces the whole phone list with what splitLabels returns, so label ids stored in records
  // may then name different labels.
  void InitPhoneLabels(LPCTSTR text) { m_phoneLabels = splitLabels(text); }
  void InitChatLabels(LPCTSTR text) { m_chatLabels = splitLabels(text); }
  void InitAddressLabels(LPCTSTR text) { m_addressLabels = splitLabels(text); }
  CString GetCustomLabel(int n) const;
  void SetCustomLabel(int n, LPCTSTR text);
  int GetCustomDirtyFlag(int n) const;
  void SetCustomDirtyFlag(int n, int flag);

  // Birthdays: the local midnights from..to with someone's birthday; the contacts of a date.
  int GetDatesWithBirthdays(LONG from, LONG to, CDWordArray* out);
  int GetContactsHavingThisBirthday(LONG date, CPtrArray* out);
  void BuildBirthdayMap();
  // Takes the birthday before and after a change as OLE dates, together with the contact's base
  // index, so one contact can be moved in the index without running BuildBirthdayMap again.
  void UpdateBirthdayMap(double oldDate, double newDate, DWORD baseIndex);

  // The base version gives the new record its base index (its field-array offset) and the next
  // primary key.
  int AppendBlankRecord(CBaseRecord& record) override;
  int AppendDuplicateRecord(CQvBaseRecord& source, CQvBaseRecord& target, int withIds) override;
  int LoadTable(LPCTSTR path, int yield = 0, LONG unused = 0) override;
  // The base version renumbers every record's base index after purging, so anything that stores
  // base indices, such as the birthday index, no longer holds after it.
  int PurgeDeletedRecordsEx() override;
  // The base versions return -1. These overrides handle the classic address file, which LoadTable
  // reaches when a file is detected as classic and SaveTable reaches when asked for kDatClassic.
  int ImportFromPreCobbinTable(LPCTSTR path, int yield, LONG unused) override;
  int ExportAsPreCobbinTable(LPCTSTR path, int yield, LONG unused) override;

  // The day key of a date: days before its month in a leap year plus its day (1-366); 0 when
  // the date cannot be read.
  static int DayKeyOfOleDate(double date);
  // Under the day-key rule, 1 March is 31 + 29 + 1 = 61 in every year, leap or not, so 29 February
  // keeps key 60 and no later date shifts.
  static int DayKeyOfTime(LONG time);

 private:
  static std::vector<CString> splitLabels(LPCTSTR text);
  static CString labelAt(const std::vector<CString>& labels, int id);
  void tableStringToHeader();
  void headerToTableString();
  // Base indices of the contacts born on a key no later than the given year.
  void contactsOnKey(int key, int year, std::vector<DWORD>& out);

  std::vector<CString> m_phoneLabels;
  std::vector<CString> m_chatLabels;
  std::vector<CString> m_addressLabels;
  // Going by the signatures of contactsOnKey and UpdateBirthdayMap, the entries are base indices
  // of contacts under an int key. Base indices are field-array offsets, so they change when
  // records are purged.
  std::map<int, std::vector<DWORD>> m_birthdays;
};

// Adds only its type to CQvBaseIterator, so FindByPrimaryKey is the base's, which returns
// QV_NOT_FOUND.
class CQvAddressIterator : public CQvBaseIterator {
 public:
  using CQvBaseIterator::CQvBaseIterator;
};
