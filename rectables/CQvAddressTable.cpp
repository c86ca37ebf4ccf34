/*
 * Stores address-book contacts as rows of positioned fields and keeps an index from day of year to
 * the rows whose birthday falls on that day. CQvAddressSchema fixes the field order, and
 * CQvAddressRecord reads and writes fields by position. CQvAddressRecord calls UpdateBirthdayMap
 * on its table when a birthday changes through SetBirthday, AssignFields, loading serialization or
 * deletion. The table rebuilds the index after LoadTable and PurgeDeletedRecordsEx, and answers
 * birthday queries by walking local calendar days through m_birthdays. Import and export to the
 * classic address table go through ClassicTableTransfer, and custom labels and their flags move
 * between the header and the classic table string.
 */
#include "rectables/CQvAddressTable.h"

#include <typeinfo>

#include <cmath>

#include "outside/tabula22/CAddressTable.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/CTime.h"
#include "rectables/RecTablesModule.h"
#include "rectables/ClassicTableTransfer.h"

IMPLEMENT_SERIAL(CQvAddressSchema, CQvBaseSchema, 1)
IMPLEMENT_SERIAL(CQvAddressTable, CQvBaseTable, 1)

namespace {

// A string field holds its text, then optionally this byte and a reading, so "Ann\x01ahn" has the
// text "Ann" and the reading "ahn".
constexpr char kReadingSeparator = '\x01';
constexpr int kPhones = 7, kCustoms = 9, kChats = 2, kPhoneLabels = 8, kChatLabels = 5, kAddressLabels = 3;
// These are the days before each month in a leap year, so day keys run 1 to 366 whatever the year:
// Feb 28 is 59, Feb 29 is 60 and Mar 1 is 61.
constexpr int kDaysBeforeMonth[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
// kClassicNoteMax is the byte limit for a note written to the classic format; kClassicParts is the
// number of newline-separated parts in the classic table string.
constexpr int kClassicNoteMax = 4096;
constexpr int kClassicParts = 11;

// With no separator the whole field is the text.
CString textOf(const CString& field) {
  const int at = field.Find(kReadingSeparator);
  return at < 0 ? field : field.Left(at);
}

// With no separator the reading is empty.
CString readingOf(const CString& field) {
  const int at = field.Find(kReadingSeparator);
  return at < 0 ? CString() : field.Mid(at + 1);
}

// An empty reading adds no separator, so a field with only text round-trips unchanged.
CString joined(const CString& text, const CString& reading) {
  return reading.IsEmpty() ? text : text + CString(kReadingSeparator) + reading;
}

// Only the month range 1 to 12 and the day range 1 to 31 are checked; anything outside gives 0,
// which callers treat as "no day".
int dayKey(int month, int day) {
  return (month >= 1 && month <= 12 && day >= 1 && day <= 31) ? kDaysBeforeMonth[month - 1] + day : 0;
}

// NaN is tested apart because it never compares equal, not even to itself.
bool isUsable(double date) {
  return date != kNoBirthday && !std::isnan(date);
}

// Returns 0 when COleDateTime rejects the date, and contactsOnKey then skips that contact.
int yearOfOleDate(double date) {
  COleDateTime when(date);
  return when.GetStatus() == COleDateTime::valid ? when.GetYear() : 0;
}

// Calendar days: the civil date after y-m-d.
void nextDay(int& y, int& m, int& d) {
  static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const int length = (m == 2 && leap) ? 29 : kLengths[m - 1];
  if (++d > length) {
    d = 1;
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
}

// Cuts to at most max bytes without splitting a UTF-8 character: while the byte at the cut is a
// continuation byte (10xxxxxx) the cut moves back to that character's lead byte, which is left out
// with the rest of the character.
CString cutText(const CString& text, int max) {
  if (text.GetLength() <= max) return text;
  int cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text.str()[static_cast<size_t>(cut)]) & 0xC0) == 0x80) --cut;
  return text.Left(cut);
}

}  // namespace

// The order of AddField calls sets every eQvAddr position after the base fields, so moving or
// inserting a field shifts all positions that follow. Each of the three address blocks is a label
// id followed by five strings.
void CQvAddressSchema::DiscoverSchema() {
  CQvBaseSchema::DiscoverSchema();
  for (int i = 0; i < 4; ++i) AddField(kFieldString);  // first, last, title, company
  AddField(kFieldInteger);                             // display phone
  AddField(kFieldString);                              // note
  for (int i = 0; i < kPhones; ++i) AddField(kFieldString);
  for (int i = 0; i < kPhones; ++i) AddField(kFieldInteger);
  for (int i = 0; i < kCustoms; ++i) AddField(kFieldString);
  for (int a = 0; a < 3; ++a) {
    AddField(kFieldInteger);
    for (int i = 0; i < 5; ++i) AddField(kFieldString);
  }
  for (int i = 0; i < kChats; ++i) AddField(kFieldString);
  for (int i = 0; i < kChats; ++i) AddField(kFieldInteger);
  AddField(kFieldString);   // web page
  AddField(kFieldOleDate);  // birthday
  AddField(kFieldBoolean);  // birthday alarm
  AddField(kFieldInteger);  // alarm preset
  AddField(kFieldInteger);
  for (int i = 0; i < 4; ++i) AddField(kFieldString);
}

// ---- record

CQvAddressTable* CQvAddressRecord::GetAddressTable() const {
  return static_cast<CQvAddressTable*>(GetTable());
}

// On failure s is left untouched and the error code is returned.
int CQvAddressRecord::textPart(int position, CString& s) const {
  CString field;
  const int rc = GetStringField(position, field);
  if (rc == 0) s = textOf(field);
  return rc;
}

int CQvAddressRecord::readingPart(int position, CString& s) const {
  CString field;
  const int rc = GetStringField(position, field);
  if (rc == 0) s = readingOf(field);
  return rc;
}

// Rewrites only the text and keeps any stored reading; a null text counts as empty.
int CQvAddressRecord::setTextPart(int position, LPCTSTR text) {
  CString field;
  GetStringField(position, field);
  return SetStringField(position, joined(text ? text : "", readingOf(field)));
}

// Rewrites only the reading and keeps the text; a null or empty reading drops the separator.
int CQvAddressRecord::setReadingPart(int position, LPCTSTR reading) {
  CString field;
  GetStringField(position, field);
  return SetStringField(position, joined(textOf(field), reading ? reading : ""));
}

int CQvAddressRecord::IsNote() const {
  CString note;
  return GetNote(note) == 0 && !note.IsEmpty();
}

int CQvAddressRecord::GetPhone(int n, CString& s) const {
  // Phones are numbered 1 to 7; any other n gives QV_FIELD_UNAVAILABLE without touching s.
  return n >= 1 && n <= kPhones ? GetStringField(eQvAddrPhone1 + n - 1, s) : QV_FIELD_UNAVAILABLE;
}

int CQvAddressRecord::SetPhone(int n, LPCTSTR s) {
  return n >= 1 && n <= kPhones ? SetStringField(eQvAddrPhone1 + n - 1, s) : QV_FIELD_UNAVAILABLE;
}

int CQvAddressRecord::GetPhoneLabelID(int n, int& id) const {
  return n >= 1 && n <= kPhones ? GetIntegerField(eQvAddrPhoneLabel1 + n - 1, id) : QV_FIELD_UNAVAILABLE;
}

int CQvAddressRecord::SetPhoneLabelID(int n, int id) {
  // Label ids must be in 0 to 7 (kPhoneLabels), or nothing is written.
  if (n < 1 || n > kPhones || id < 0 || id >= kPhoneLabels) return QV_FIELD_UNAVAILABLE;
  return SetIntegerField(eQvAddrPhoneLabel1 + n - 1, id);
}

// Keeps the display phone if it names a non-empty phone. Otherwise it picks the first non-empty
// phone among 1 to 5. If none is found it changes nothing and still returns 0.
int CQvAddressRecord::AdjustDisplayPhone() {
  int shown = 0;
  CString phone;
  if (GetDisplayPhone(shown) == 0 && shown >= 1 && shown <= kPhones && GetPhone(shown, phone) == 0 &&
      !phone.IsEmpty()) {
    return 0;
  }
  for (int n = 1; n <= 5; ++n) {
    if (GetPhone(n, phone) == 0 && !phone.IsEmpty()) return SetDisplayPhone(n);
  }
  return 0;
}

int CQvAddressRecord::GetCustom(int n, CString& s) const {
  return n >= 1 && n <= kCustoms ? GetStringField(eQvAddrCustom1 + n - 1, s) : QV_FIELD_UNAVAILABLE;
}

int CQvAddressRecord::SetCustom(int n, LPCTSTR s) {
  return n >= 1 && n <= kCustoms ? SetStringField(eQvAddrCustom1 + n - 1, s) : QV_FIELD_UNAVAILABLE;
}

int CQvAddressRecord::SetAddressLabelID(int n, int id) {
  // Only address label ids 0 to 2 are accepted.
  if (id < 0 || id >= kAddressLabels) return QV_FIELD_UNAVAILABLE;
  return SetIntegerField(addressPos(n, 0), id);
}

int CQvAddressRecord::GetChatString(int n, CString& s) const {
  return n >= 1 && n <= kChats ? GetStringField(eQvAddrChat1 + n - 1, s) : QV_FIELD_UNAVAILABLE;
}

int CQvAddressRecord::SetChatString(int n, LPCTSTR s) {
  return n >= 1 && n <= kChats ? SetStringField(eQvAddrChat1 + n - 1, s) : QV_FIELD_UNAVAILABLE;
}

int CQvAddressRecord::GetChatLabelID(int n, int& id) const {
  return n >= 1 && n <= kChats ? GetIntegerField(eQvAddrChatLabel1 + n - 1, id) : QV_FIELD_UNAVAILABLE;
}

int CQvAddressRecord::SetChatLabelID(int n, int id) {
  if (n < 1 || n > kChats || id < 0 || id >= kChatLabels) return QV_FIELD_UNAVAILABLE;
  return SetIntegerField(eQvAddrChatLabel1 + n - 1, id);
}

// Falls back to kNoBirthday if the field cannot be read.
double CQvAddressRecord::birthdayOrNone() const {
  double date = kNoBirthday;
  return GetBirthday(date) == 0 ? date : kNoBirthday;
}

int CQvAddressRecord::SetBirthday(double date) {
  // The old value is read before the write so the index can drop the old day key; the index
  // changes only when the date changed and the record has a base index.
  const double old = birthdayOrNone();
  const int rc = SetOleDateField(eQvAddrBirthday, date);
  DWORD baseIndex = 0;
  if (rc == 0 && old != date && GetRecordBaseIndex(baseIndex) == 0) {
    GetAddressTable()->UpdateBirthdayMap(old, date, baseIndex);
  }
  return rc;
}

// Only month and day are compared, so the birth year does not matter, and a Feb 29 birthday
// matches only Feb 29 here.
int CQvAddressRecord::HasBirthdayOnThisDay(LONG date) const {
  const double birthday = birthdayOrNone();
  if (!isUsable(birthday)) return 0;
  const int key = CQvAddressTable::DayKeyOfOleDate(birthday);
  return key != 0 && key == CQvAddressTable::DayKeyOfTime(date);
}

// The classic record has one address (copied into block 1), five phones and four custom fields.
// The display phone is copied only if it is 1 to 7, and phone labels only if they are 0 to 7.
int CQvAddressRecord::CopyFromOldFormat(CBaseRecord& classic) {
  auto& from = static_cast<CAddressRecord&>(classic);
  SetRecordId(from.GetRecordId());
  SetArchiveBit(from.IsArchived());
  SetCategoryId(from.GetCategoryId());
  SetPrivate(from.IsPrivate());
  SetPlacementPos(from.GetPlacementPos());
  CString s;
  const std::pair<int, int> texts[] = {{eAddressLastName, eQvAddrLast},     {eAddressFirstName, eQvAddrFirst},
                                       {eAddressTitle, eQvAddrTitle},       {eAddressCompany, eQvAddrCompany},
                                       {eAddressStreet, addressPos(1, 1)},  {eAddressCity, addressPos(1, 2)},
                                       {eAddressState, addressPos(1, 3)},   {eAddressZip, addressPos(1, 4)},
                                       {eAddressCountry, addressPos(1, 5)}, {eAddressNote, eQvAddrNote}};
  for (const auto& [classicPos, qvPos] : texts) {
    if (from.GetStringField(classicPos, s) == 0) SetStringField(qvPos, s);
  }
  int value = 0;
  if (from.GetDisplayPhone(value) == 0 && value >= 1 && value <= kPhones) SetDisplayPhone(value);
  for (int n = 1; n <= 5; ++n) {
    if (from.GetPhone(n, s) == 0) SetPhone(n, s);
    if (from.GetPhoneLabelID(n, value) == 0 && value >= 0 && value < kPhoneLabels) SetPhoneLabelID(n, value);
  }
  for (int n = 1; n <= 4; ++n) {
    if (from.GetCustom(n, s) == 0) SetCustom(n, s);
  }
  // Status is set after every field, so no setter in this method runs after it.
  SetStatus(from.GetStatus());
  return 0;
}

// Phones 6 and 7, customs 5 to 9, address blocks 2 and 3, chats, the web page and the birthday are
// not carried to the classic record.
int CQvAddressRecord::CopyToOldFormat(CBaseRecord& classic) const {
  auto& to = static_cast<CAddressRecord&>(classic);
  to.SetRecordId(GetRecordId());
  to.SetArchiveBit(IsArchived());
  to.SetCategoryId(GetCategoryId());
  to.SetPrivate(IsPrivate());
  to.SetPlacementPos(GetPlacementPos());
  CString s;
  const std::pair<int, int> texts[] = {{eAddressLastName, eQvAddrLast},    {eAddressFirstName, eQvAddrFirst},
                                       {eAddressTitle, eQvAddrTitle},      {eAddressCompany, eQvAddrCompany},
                                       {eAddressStreet, addressPos(1, 1)}, {eAddressCity, addressPos(1, 2)},
                                       {eAddressState, addressPos(1, 3)},  {eAddressZip, addressPos(1, 4)},
                                       {eAddressCountry, addressPos(1, 5)}};
  for (const auto& [classicPos, qvPos] : texts) {
    if (GetStringField(qvPos, s) == 0) to.SetStringField(classicPos, s);
  }
  // The note is cut to 4096 bytes on a UTF-8 character boundary.
  if (GetNote(s) == 0) to.SetNote(cutText(s, kClassicNoteMax));
  int value = 0;
  if (GetDisplayPhone(value) == 0) to.SetDisplayPhone(value);
  for (int n = 1; n <= 5; ++n) {
    if (GetPhone(n, s) == 0) to.SetPhone(n, s);
    if (GetPhoneLabelID(n, value) == 0) to.SetPhoneLabelID(n, value);
  }
  for (int n = 1; n <= 4; ++n) {
    if (GetCustom(n, s) == 0) to.SetCustom(n, s);
  }
  to.SetStatus(GetStatus());
  return 0;
}

// The birthday is read before and after the assignment so the index moves the record from the old
// day key to the new one.
int CQvAddressRecord::AssignFields(const CQvBaseRecord& source, int withIds) {
  const double old = birthdayOrNone();
  const int rc = CQvAppRecord::AssignFields(source, withIds);
  const double now = birthdayOrNone();
  DWORD baseIndex = 0;
  if (rc == 0 && now != old && GetRecordBaseIndex(baseIndex) == 0) {
    GetAddressTable()->UpdateBirthdayMap(old, now, baseIndex);
  }
  return rc;
}

int CQvAddressRecord::SerializeRecord(CArchive& ar, int withoutIds, int withDeviceBlob, LONG unused) {
  // Only loading can change the birthday, so the old value is taken only then, and the index is
  // touched only for a record attached to a table.
  const double old = ar.IsLoading() ? birthdayOrNone() : kNoBirthday;
  const int rc = CQvBaseRecord::SerializeRecord(ar, withoutIds, withDeviceBlob, unused);
  DWORD baseIndex = 0;
  if (ar.IsLoading() && IsAttached() && GetRecordBaseIndex(baseIndex) == 0) {
    const double now = birthdayOrNone();
    if (now != old) GetAddressTable()->UpdateBirthdayMap(old, now, baseIndex);
  }
  return rc;
}

// The birthday leaves the index before the deletion.
int CQvAddressRecord::MarkRecordDeleted(int archive) {
  DWORD baseIndex = 0;
  const double birthday = birthdayOrNone();
  if (isUsable(birthday) && GetRecordBaseIndex(baseIndex) == 0) {
    GetAddressTable()->UpdateBirthdayMap(birthday, kNoBirthday, baseIndex);
  }
  return CQvBaseRecord::MarkRecordDeleted(archive);
}

// A device other than 1 also compares the "Pic" blobs once the base comparison gives nonzero. Both
// missing gives 1; one missing or sizes that differ give 0; equal bytes keep the base result.
int CQvAddressRecord::CompareByDevice(const CQvBaseRecord& other, DWORD device) const {
  const int r = CQvAppRecord::CompareByDevice(other, device);
  if (device == 1 || r == 0) return r;
  DWORD mySize = 0, theirSize = 0;
  BYTE *mine = nullptr, *theirs = nullptr;
  const bool haveMine = GetNamedBlobField("Pic", &mySize, &mine) == 0;
  const bool haveTheirs = other.GetNamedBlobField("Pic", &theirSize, &theirs) == 0;
  if (!haveMine && !haveTheirs) return 1;
  if (haveMine != haveTheirs || mySize != theirSize) return 0;
  return std::equal(mine, mine + mySize, theirs) ? r : 0;
}

int CQvAddressRecord::IsFieldValidForDevice(int position, DWORD device) const {
  // For device 1 only category, private and the listed position ranges are valid; every field is
  // valid for any other device.
  if (device != 1) return 1;
  return position == eQvCategory || position == eQvPrivate || (position >= 13 && position <= 23) ||
         (position >= 26 && position <= 30) || (position >= 33 && position <= 36) ||
         (position >= 43 && position <= 47);
}

// ---- table

CQvAddressTable::CQvAddressTable() : CQvBaseTable(kKindAddress) {
  // Loads the phone, chat and address labels from resources. The custom labels come from a
  // newline-separated resource string, of which at most kCustomLabels pieces are used.
  SetMySchema(new CQvAddressSchema(74));
  ResetSchema();
  SetHeader(std::make_unique<CQvAddressTableHeader>());
  skarn::rectables::ResourceScope resources;
  InitPhoneLabels(skarn::rectables::loadString(1001));
  InitChatLabels(skarn::rectables::loadString(228));
  InitAddressLabels(skarn::rectables::loadString(229));
  const std::vector<CString> customs = splitLabels(skarn::rectables::loadString(1002));
  for (size_t i = 0; i < customs.size() && i < static_cast<size_t>(CQvAddressTableHeader::kCustomLabels);
       ++i) {
    GetAddressHeader()->m_customLabels[i] = customs[i];
  }
}

CQvAddressTable::CQvAddressTable(LPCTSTR) : CQvAddressTable() {}

// Splits on '\n' and drops empty pieces, so "A\n\nB\n" gives {"A", "B"}; a null text gives an
// empty list.
std::vector<CString> CQvAddressTable::splitLabels(LPCTSTR text) {
  std::vector<CString> labels;
  const std::string all = text ? text : "";
  size_t start = 0;
  while (start <= all.size()) {
    const size_t end = all.find('\n', start);
    const std::string piece = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!piece.empty()) labels.emplace_back(piece);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return labels;
}

CString CQvAddressTable::labelAt(const std::vector<CString>& labels, int id) {
  // An id outside the list gives an empty label.
  return id >= 0 && id < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(id)] : CString();
}

CString CQvAddressTable::GetCustomLabel(int n) const {
  // Custom labels are numbered 1 to 9; any other n gives an empty string.
  return n >= 1 && n <= 9 ? GetAddressHeader()->m_customLabels[static_cast<size_t>(n - 1)] : CString();
}

void CQvAddressTable::SetCustomLabel(int n, LPCTSTR text) {
  if (n < 1 || n > 9) return;
  CString& label = GetAddressHeader()->m_customLabels[static_cast<size_t>(n - 1)];
  // OnDataChange runs only when the text differs, so writing the same label does not mark the
  // table changed.
  if (label.Compare(text ? text : "") == 0) return;
  label = text;
  OnDataChange(0);
}

int CQvAddressTable::GetCustomDirtyFlag(int n) const {
  return n >= 1 && n <= 9 ? static_cast<int>(GetAddressHeader()->m_customDirty[static_cast<size_t>(n - 1)])
                          : 0;
}

void CQvAddressTable::SetCustomDirtyFlag(int n, int flag) {
  if (n < 1 || n > 9) return;
  DWORD& stored = GetAddressHeader()->m_customDirty[static_cast<size_t>(n - 1)];
  // As with the labels, an unchanged flag does not call OnDataChange.
  if (stored == static_cast<DWORD>(flag)) return;
  stored = static_cast<DWORD>(flag);
  OnDataChange(0);
}

int CQvAddressTable::DayKeyOfOleDate(double date) {
  if (!isUsable(date)) return 0;
  COleDateTime when(date);
  if (when.GetStatus() != COleDateTime::valid) return 0;
  return dayKey(when.GetMonth(), when.GetDay());
}

int CQvAddressTable::DayKeyOfTime(LONG time) {
  // CTime splits the seconds in local time, so the key is the local calendar day.
  CTime when(static_cast<__time64_t>(time));
  return dayKey(when.GetMonth(), when.GetDay());
}

// m_birthdays maps a day key to the base indices of contacts born on that day. The first matching
// index is removed from the old key's list, and an emptied list removes the key. A date with no
// day key, such as kNoBirthday, is skipped on either side.
void CQvAddressTable::UpdateBirthdayMap(double oldDate, double newDate, DWORD baseIndex) {
  if (const int key = DayKeyOfOleDate(oldDate)) {
    auto it = m_birthdays.find(key);
    if (it != m_birthdays.end()) {
      auto& list = it->second;
      auto found = std::find(list.begin(), list.end(), baseIndex);
      if (found != list.end()) list.erase(found);
      if (list.empty()) m_birthdays.erase(it);
    }
  }
  if (const int key = DayKeyOfOleDate(newDate)) m_birthdays[key].push_back(baseIndex);
}

void CQvAddressTable::BuildBirthdayMap() {
  m_birthdays.clear();
  const int count = GetFieldCount();
  for (int r = 0; r < GetRecordCount(); ++r) {
    // Blank slots (empty fields not made yet) are left unmade. The birthday is looked at first:
    // most contacts have none, and their status field then need not be read at all.
    if (GetFieldArray().IsBlank(r * count + eQvAddrBirthday)) continue;
    CBaseField* birthdayField = GetFieldArray().GetAt(r * count + eQvAddrBirthday);
    // When the exact type matches, a static_cast stands in for the slower dynamic_cast; a subclass
    // falls through to dynamic_cast, and any other type gives null.
    auto* birthday = birthdayField && typeid(*birthdayField) == typeid(CQvOleDateField)
                         ? static_cast<CQvOleDateField*>(birthdayField)
                         : dynamic_cast<CQvOleDateField*>(birthdayField);
    if (!birthday || birthday->IsEmpty()) continue;
    double date = kNoBirthday;
    birthday->GetValue(date);
    if (!isUsable(date)) continue;  // the status need not be read either
    CBaseField* statusField = GetFieldArray().IsBlank(r * count + eQvStatus)
                                  ? nullptr
                                  : GetFieldArray().GetAt(r * count + eQvStatus);
    auto* status = statusField && typeid(*statusField) == typeid(CIntegerField)
                       ? static_cast<CIntegerField*>(statusField)
                       : dynamic_cast<CIntegerField*>(statusField);
    // A missing or empty status counts as 0, so the row is indexed.
    const LONG value = status && !status->IsEmpty() ? status->GetValue() : 0;
    if ((value & 0xFF) >= 16 || (value & 0x0F) == 4) continue;
    UpdateBirthdayMap(kNoBirthday, date, static_cast<DWORD>(r * count));
  }
}

// Each indexed row is loaded, and only contacts born in or before the asked year are kept; an
// unreadable birth year (0) drops the contact.
void CQvAddressTable::contactsOnKey(int key, int year, std::vector<DWORD>& out) {
  auto it = m_birthdays.find(key);
  if (it == m_birthdays.end()) return;
  for (DWORD baseIndex : it->second) {
    CQvAddressRecord record(*this);
    double birthday = kNoBirthday;
    if (AlignRecordToIndex(record, baseIndex) != 0 || record.GetBirthday(birthday) != 0) continue;
    const int born = yearOfOleDate(birthday);
    if (born != 0 && born <= year) out.push_back(baseIndex);
  }
}

// Adds the local midnight of every day from from to to that has at least one birthday, and returns
// the array's total size. A contact born on Feb 29 counts on Feb 28 when the next day is Mar 1.
// For example, on 2023-02-28 the key is 59 and the next day's key is 61, so key 60 is also
// searched; in 2024 the next day is Feb 29 and it is not.
int CQvAddressTable::GetDatesWithBirthdays(LONG from, LONG to, CDWordArray* out) {
  if (!out) return 0;
  CTime first(static_cast<__time64_t>(from)), last(static_cast<__time64_t>(to));
  int y = first.GetYear(), m = first.GetMonth(), d = first.GetDay();
  const LONG end =
      static_cast<LONG>(CTime(last.GetYear(), last.GetMonth(), last.GetDay(), 0, 0, 0).GetTime());
  // Day by calendar day, so a day of 23 or 25 hours is neither skipped nor doubled.
  for (int guard = 0; guard < 400 * 366; ++guard) {
    const LONG midnight = static_cast<LONG>(CTime(y, m, d, 0, 0, 0).GetTime());
    if (midnight > end) break;
    const int key = dayKey(m, d);
    int ny = y, nm = m, nd = d;
    nextDay(ny, nm, nd);
    std::vector<DWORD> found;
    contactsOnKey(key, y, found);
    if (found.empty() && key == 59 && dayKey(nm, nd) == 61) contactsOnKey(60, y, found);
    if (!found.empty()) out->Add(static_cast<DWORD>(midnight));
    y = ny;
    m = nm;
    d = nd;
  }
  return static_cast<int>(out->GetSize());
}

// Each record is allocated here and added to out, and nothing here frees it. The original year is
// passed for key 60 because nextDay may have moved y past Dec 31.
int CQvAddressTable::GetContactsHavingThisBirthday(LONG date, CPtrArray* out) {
  if (!out) return 0;
  CTime when(static_cast<__time64_t>(date));
  int y = when.GetYear(), m = when.GetMonth(), d = when.GetDay();
  const int key = dayKey(m, d);
  std::vector<DWORD> found;
  contactsOnKey(key, y, found);
  nextDay(y, m, d);
  if (key == 59 && dayKey(m, d) == 61) contactsOnKey(60, when.GetYear(), found);
  for (DWORD baseIndex : found) {
    auto* record = new CQvAddressRecord(*this);
    AlignRecordToIndex(*record, baseIndex);
    out->Add(record);
  }
  return static_cast<int>(found.size());
}

// A new contact gets no birthday, the alarm off with preset 0, and address labels 0, 1 and 2 for
// blocks 1 to 3.
int CQvAddressTable::AppendBlankRecord(CBaseRecord& record) {
  const int rc = CQvBaseTable::AppendBlankRecord(record);
  if (rc != 0) return rc;
  auto& address = static_cast<CQvAddressRecord&>(record);
  address.SetOleDateField(eQvAddrBirthday, kNoBirthday);
  address.SetBirthdayAlarmFlag(0);
  address.SetBirthdayAlarmPreset(0);
  for (int n = 1; n <= 3; ++n) address.SetAddressLabelID(n, n - 1);
  return 0;
}

int CQvAddressTable::AppendDuplicateRecord(CQvBaseRecord& source, CQvBaseRecord& target, int withIds) {
  // Returns -1 when the source is not attached to a table or the blank append fails.
  if (!source.IsAttached() || AppendBlankRecord(target) != 0) return -1;
  return target.AssignFields(source, withIds);
}

int CQvAddressTable::LoadTable(LPCTSTR path, int yield, LONG unused) {
  // The index is cleared first so a failed load leaves no stale base indices, and it is rebuilt
  // only on success.
  m_birthdays.clear();
  const int rc = CQvBaseTable::LoadTable(path, yield, unused);
  if (rc == 0) BuildBirthdayMap();
  return rc;
}

int CQvAddressTable::PurgeDeletedRecordsEx() {
  const int rc = CQvBaseTable::PurgeDeletedRecordsEx();
  // Rows moved: the index must name their new base indices.
  BuildBirthdayMap();
  return rc;
}

void CQvAddressTable::tableStringToHeader() {
  // Takes at most 11 newline-separated parts and pads missing ones with empty strings. Any text
  // after the eleventh part's newline is dropped.
  const std::vector<CString> parts = [&] {
    std::vector<CString> out;
    const std::string all = GetTableString().str();
    size_t start = 0;
    while (static_cast<int>(out.size()) < kClassicParts) {
      const size_t end = all.find('\n', start);
      out.emplace_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    out.resize(kClassicParts);
    return out;
  }();
  // Parts 1 to 4 are the first four custom labels. The last part holds one character per label,
  // where '1' sets the dirty flag, so "1001" flags labels 1 and 4.
  for (int n = 1; n <= 4; ++n) SetCustomLabel(n, parts[static_cast<size_t>(n - 1)]);
  const std::string flags = parts[kClassicParts - 1].str();
  for (int n = 1; n <= 4; ++n) {
    const size_t at = static_cast<size_t>(n - 1);
    SetCustomDirtyFlag(n, at < flags.size() && flags[at] == '1' ? 1 : 0);
  }
}

// Parts 5 to 10 of the current table string are kept as they are. Parts 1 to 4 and the flags part
// are rewritten from the header, and the parts are joined again with '\n'.
void CQvAddressTable::headerToTableString() {
  std::vector<std::string> parts;
  const std::string all = GetTableString().str();
  size_t start = 0;
  while (static_cast<int>(parts.size()) < kClassicParts) {
    const size_t end = all.find('\n', start);
    parts.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  parts.resize(kClassicParts);
  std::string flags;
  for (int n = 1; n <= 4; ++n) {
    parts[static_cast<size_t>(n - 1)] = GetCustomLabel(n).str();
    flags += GetCustomDirtyFlag(n) ? '1' : '0';
  }
  parts[kClassicParts - 1] = flags;
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? "\n" : "") + parts[i];
  m_tableString = text;
}

namespace {
using Classic = skarn::rectables::ClassicTableTransfer<CAddressTable, CAddressIterator, CAddressRecord,
                                                       CQvAddressIterator, CQvAddressRecord>;
}  // namespace

int CQvAddressTable::ImportFromPreCobbinTable(LPCTSTR path, int yield, LONG) {
  // The header is refilled from the classic table string through the callback passed to Import.
  return Classic::Import(*this, path, yield, [this] { tableStringToHeader(); });
}

int CQvAddressTable::ExportAsPreCobbinTable(LPCTSTR path, int yield, LONG) {
  // The header is written into the table string before Export, so the exported table carries the
  // current custom labels and flags.
  headerToTableString();
  return Classic::Export(*this, path, yield);
}
