/*
 * Implements the table field objects. Each field writes and reads a three-byte base part, made of
 * its kind as two little-endian bytes and then an empty flag, followed by its value when it is not
 * empty. Each field also supports same-kind assignment and comparison. Integer, date and bool
 * fields get their code from two macros, while string and repeat fields add their own
 * serialisation; the string form goes through length-prefixed text helpers. When loading, every
 * typed Serialize goes through CBaseField::Serialize first, so the kind check and empty flag come
 * before any value, and a value is read only for a field read as not empty.
 */
#include "outside/tabula22/CBaseField.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "outside/tabula/Zone.h"
#include "outside/tabula22/ArchiveText.h"
#include "outside/tabula22/FieldArena.h"
#include "platform/base/CArchiveException.h"
#include "platform/base/Utf.h"

using namespace skarn::tabula;

// Registers each field class, with schema number 1, for the archive's serial creation machinery.
IMPLEMENT_SERIAL(CBaseField, CObject, 1)
IMPLEMENT_SERIAL(CIntegerField, CBaseField, 1)
IMPLEMENT_SERIAL(CDateField, CBaseField, 1)
IMPLEMENT_SERIAL(CStringField, CBaseField, 1)
IMPLEMENT_SERIAL(CBoolField, CBaseField, 1)
IMPLEMENT_SERIAL(CRepeateEvtField, CBaseField, 1)

namespace {

// Builds a three-way result from operator< alone, so any value type with < works: compareValues(3,
// 7) is -1, (7, 3) is 1, and (5, 5) is 0.
template <typename T>
int compareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Every field object created with new comes from FieldArena, and the sized delete below passes
// back the size the block was taken with, so Free can find its size class.
void* CBaseField::operator new(std::size_t size) {
  return skarn::tabula22::FieldArena::Allocate(size);
}

void CBaseField::operator delete(void* p, std::size_t size) noexcept {
  skarn::tabula22::FieldArena::Free(p, size);
}

// Storing writes the three base bytes in one Write; loading needs all three bytes or throws
// endOfFile.
void CBaseField::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    BYTE part[3];
    putBase(part);
    ar.Write(part, sizeof part);
    return;
  }
  BYTE part[3];
  if (ar.Read(part, sizeof part) != sizeof part) AfxThrowArchiveException(CArchiveException::endOfFile);
  // The kind is little-endian, so bytes 0x05 and 0x00 give kind 5.
  const WORD kind = WORD(part[0] | part[1] << 8);
  // A field built with a kind, as every typed field is, rejects a different stored kind as
  // badSchema. A plain CBaseField with kind 0 adopts whatever kind is read.
  if (m_kind != 0 && kind != m_kind) AfxThrowArchiveException(CArchiveException::badSchema);
  m_kind = kind;
  m_bEmpty = part[2] != 0;
}

// Only the empty flag is copied here; subclasses copy their value after this returns 0. On a kind
// mismatch neither the flag nor the value changes.
int CBaseField::Assign(const CBaseField& other) {
  if (other.m_kind != m_kind) return TD_FIELD_UNAVAILABLE;
  m_bEmpty = other.m_bEmpty;
  return 0;
}

// Empty sorts before non-empty: an empty field against a filled one gives compareValues(false,
// true) = -1, and two empty fields give 0. Two filled fields are ordered by kind only, which is
// what subclasses fall back to when the kinds differ.
int CBaseField::Compare(const CBaseField& other) const {
  if (m_bEmpty || other.m_bEmpty) return compareValues(!m_bEmpty, !other.m_bEmpty);
  return compareValues(m_kind, other.m_kind);
}

// Each typed field: the base part, then its value when not empty (written in one piece).
#define SKARN_TD_SIMPLE_FIELD(Class, Stored)                                         \
  void Class::Serialize(CArchive& ar) {                                              \
    if (ar.IsStoring()) {                                                            \
      BYTE bytes[3 + sizeof(Stored)];                                                \
      putBase(bytes);                                                                \
      size_t n = 3;                                                                  \
      if (!m_bEmpty) {                                                               \
        const auto v = uint64_t(Stored(m_value));                                    \
        for (size_t i = 0; i < sizeof(Stored); ++i) bytes[n++] = BYTE(v >> (8 * i)); \
      }                                                                              \
      ar.Write(bytes, UINT(n));                                                      \
      return;                                                                        \
    }                                                                                \
    CBaseField::Serialize(ar);                                                       \
    if (m_bEmpty) return;                                                            \
    Stored v{};                                                                      \
    ar >> v;                                                                         \
    m_value = decltype(m_value)(v);                                                  \
  }                                                                                  \
  SKARN_TD_FIELD_VALUE(Class)

// Defines Assign and Compare for fields holding m_value. The static_cast relies on the kind check
// before it, in base Assign or in Compare's kind test, having matched the classes.
// SKARN_TD_SIMPLE_FIELD can use this macro even though it is defined later, because a macro body
// is expanded only where it is used, below both definitions.
#define SKARN_TD_FIELD_VALUE(Class)                                                                    \
  int Class::Assign(const CBaseField& other) {                                                         \
    if (int rc = CBaseField::Assign(other); rc != 0) return rc;                                        \
    m_value = static_cast<const Class&>(other).m_value;                                                \
    return 0;                                                                                          \
  }                                                                                                    \
  int Class::Compare(const CBaseField& other) const {                                                  \
    if (other.GetMyKind() != m_kind || m_bEmpty || other.IsEmpty()) return CBaseField::Compare(other); \
    return compareValues(m_value, static_cast<const Class&>(other).m_value);                           \
  }

// Storing writes the base bytes and, if the field is filled, sizeof(Stored) value bytes low byte
// first, all in one Write. A filled integer 258 gives 3 + 4 bytes ending 02 01 00 00, and an empty
// one gives only 3 bytes. A bool's value is narrowed to one byte.
SKARN_TD_SIMPLE_FIELD(CIntegerField, int32_t)
SKARN_TD_SIMPLE_FIELD(CDateField, int32_t)
SKARN_TD_SIMPLE_FIELD(CBoolField, BYTE)
SKARN_TD_FIELD_VALUE(CStringField)

#undef SKARN_TD_FIELD_VALUE
#undef SKARN_TD_SIMPLE_FIELD

namespace skarn::tabula22 {

namespace {

// Archive strings, read and written as the archive does (length byte, or 0xFF and a longer
// length; 0xFF 0xFFFE announces UTF-16 text), without a lookup of the file's length per string:
// a long text is read in pieces, so a length the file cannot hold fails at its end
// (endOfFile) without more memory than the file gave.
constexpr WORD kWideMarker = 0xFFFE;
constexpr size_t kPiece = 64 * 1024;

// Decodes a length prefix. A byte below 0xFF is the length itself, and 0xFF is followed by a word;
// a word of 0xFFFF moves on to a 32-bit value, and 0xFFFFFFFF to a 64-bit one. A word of 0xFFFE
// sets wide and starts again with a new byte. So a narrow 300-byte text reads 0xFF then the word
// 300, and a wide 5-unit text reads 0xFF, 0xFFFE, then 5.
uint64_t readLength(CArchive& ar, bool& wide) {
  wide = false;
  BYTE b = 0;
  WORD w = 0;
  ar >> b;
  if (b < 0xFF) return b;
  ar >> w;
  if (w == kWideMarker) {
    wide = true;
    ar >> b;
    if (b < 0xFF) return b;
    ar >> w;
    // A second wide marker is not a valid prefix.
    if (w == kWideMarker) AfxThrowArchiveException(CArchiveException::genericException);
  }
  if (w < 0xFFFF) return w;
  DWORD d = 0;
  ar >> d;
  if (d < 0xFFFFFFFF) return d;
  unsigned long long q = 0;
  ar >> q;
  return q;
}

// Grows out by at most kPiece (64 KiB) per Read, so the memory taken never runs more than one
// piece ahead of the bytes actually present. A short Read throws endOfFile. The length counts
// bytes, not characters.
void readUnits(CArchive& ar, std::string& out, uint64_t length) {
  out.clear();
  while (out.size() < length) {
    const size_t at = out.size();
    const size_t n = std::min<size_t>(size_t(length) - at, kPiece);
    out.resize(at + n);
    if (ar.Read(out.data() + at, UINT(n)) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
}

}  // namespace

void readArchiveString(CArchive& ar, CString& text) {
  bool wide = false;
  const uint64_t length = readLength(ar, wide);
  // CString lengths are int, so a length above 0x7FFFFFFF cannot be held and is treated as a
  // truncated file.
  if (length > 0x7FFFFFFF) AfxThrowArchiveException(CArchiveException::endOfFile);
  if (!wide && length < 256) {
    // Straight into the text (short texts need no heap block of their own).
    const auto n = UINT(length);
    if (ar.Read(text.GetBufferSetLength(int(n)), n) != n)
      AfxThrowArchiveException(CArchiveException::endOfFile);
    return;
  }
  // Longer narrow text goes through readUnits, so its buffer grows only with the data read, and it
  // is then moved into the CString.
  if (!wide) {
    std::string bytes;
    readUnits(ar, bytes, length);
    text = CString(std::move(bytes));
    return;
  }
  std::string bytes;
  // A wide length counts UTF-16 units of two bytes each; they are assembled low byte first and
  // stored as UTF-8.
  readUnits(ar, bytes, length * 2);
  std::u16string units(size_t(length), u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = char16_t(BYTE(bytes[2 * i]) | BYTE(bytes[2 * i + 1]) << 8);
  text = CString(skarn::Utf::utf16ToUtf8(units));
}

// Strings of 0xFF bytes or more go through the archive's own operator<<. Shorter ones are written
// as one length byte plus their bytes, in a single Write of at most 255 bytes, which is the short
// form readLength accepts.
void writeArchiveString(CArchive& ar, const CString& text) {
  const std::string& s = text.str();
  if (s.size() >= 0xFF) {
    ar << text;
    return;
  }
  BYTE bytes[256];
  bytes[0] = BYTE(s.size());
  std::memcpy(bytes + 1, s.data(), s.size());
  ar.Write(bytes, UINT(s.size() + 1));
}

}  // namespace skarn::tabula22

// An empty string writes only the base part, the same as any empty field; loading reads the text
// only when the base part says the field is not empty.
void CStringField::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (m_bEmpty) return CBaseField::Serialize(ar);
    BYTE part[3];
    putBase(part);
    ar.Write(part, sizeof part);
    skarn::tabula22::writeArchiveString(ar, m_value);
    return;
  }
  CBaseField::Serialize(ar);
  if (!m_bEmpty) skarn::tabula22::readArchiveString(ar, m_value);
}

// info points into this field's owned copy, so it stays valid only until the rule is replaced or
// cleared, or the field is destroyed.
int CRepeateEvtField::GetRepeateInfo(const CRepeateDayInfo*& info) const {
  if (!m_info) return TD_FIELD_UNAVAILABLE;
  info = m_info.get();
  return 0;
}

// An invalid rule is refused without touching the field. A valid one is copied with Clone and
// replaces any earlier rule, while existing exceptions are kept.
int CRepeateEvtField::setRule(const CRepeateDayInfo& rule) {
  if (!rule.rule().valid()) return TD_FIELD_UNAVAILABLE;
  m_info = rule.Clone();
  m_bEmpty = FALSE;
  return 0;
}

int CRepeateEvtField::StopRepeating() {
  SetEmpty();
  return 0;
}

void CRepeateEvtField::SetEmpty() {
  m_info.reset();
  m_exceptions.clear();
  m_bEmpty = TRUE;
}

namespace {
// Gives the calendar day of t in the local zone. Exception matching uses it, so two timestamps on
// the same local day count as one exception, and results follow the local zone.
int localDay(TdDateType t) {
  return Zone::local()->dayOf(t);
}
}  // namespace

// A date on an already excepted day is ignored and still returns 0. Otherwise upper_bound keeps
// m_exceptions sorted by timestamp, placing equal values after existing ones.
int CRepeateEvtField::AddException(TdDateType date) {
  if (IsException(date)) return 0;
  m_exceptions.insert(std::upper_bound(m_exceptions.begin(), m_exceptions.end(), date), date);
  return 0;
}

// Removes only the first stored exception that falls on date's local day.
int CRepeateEvtField::RemoveException(TdDateType date) {
  auto it = std::find_if(m_exceptions.begin(), m_exceptions.end(),
                         [&](TdDateType e) { return localDay(e) == localDay(date); });
  if (it == m_exceptions.end()) return TD_NOT_FOUND;
  m_exceptions.erase(it);
  return 0;
}

BOOL CRepeateEvtField::IsException(TdDateType date) const {
  return std::any_of(m_exceptions.begin(), m_exceptions.end(),
                     [&](TdDateType e) { return localDay(e) == localDay(date); });
}

// The walk uses the member cursor, so only one walk can run at a time, and adding or removing
// exceptions mid-walk shifts what FindNextException returns.
int CRepeateEvtField::FindFirstException(CDateException& out) {
  m_cursor = 0;
  return FindNextException(out);
}

int CRepeateEvtField::FindNextException(CDateException& out) {
  if (m_cursor >= m_exceptions.size()) return TD_END;
  out.SetDate(m_exceptions[m_cursor++]);
  return 0;
}

// With no rule, a default-constructed RepeatRule still carries the exceptions, copied in their
// sorted order.
RepeatRule CRepeateEvtField::toRule() const {
  RepeatRule rule = m_info ? m_info->rule() : RepeatRule{};
  rule.exceptions.assign(m_exceptions.begin(), m_exceptions.end());
  return rule;
}

// Clears first, so a None rule leaves the field empty with no exceptions even if the rule lists
// some. Exceptions are appended as given, without re-sorting and without the same-day check that
// AddException applies.
void CRepeateEvtField::fromRule(const RepeatRule& rule) {
  SetEmpty();
  if (rule.kind == RepeatKind::None) return;
  m_info = std::make_unique<CRepeateDayInfo>(rule);
  for (int64_t e : rule.exceptions) m_exceptions.push_back(TdDateType(e));
  m_bEmpty = FALSE;
}

// Handles the base part first in both directions. The stored value is a kind byte, an interval
// word, a 32-bit end, the day mask, week index and week start, then a 32-bit count and each
// exception as 32 bits.
void CRepeateEvtField::Serialize(CArchive& ar) {
  CBaseField::Serialize(ar);
  if (ar.IsStoring()) {
    if (m_bEmpty) return;
    RepeatRule r = toRule();
    ar << BYTE(r.kind) << WORD(r.interval) << int32_t(r.end) << r.dayMask << r.weekIndex << r.weekStart;
    ar << uint32_t(r.exceptions.size());
    for (int64_t e : r.exceptions) ar << int32_t(e);
    return;
  }
  // A field stored as empty drops any rule and exceptions left over from before.
  if (m_bEmpty) {
    SetEmpty();
    return;
  }
  RepeatRule r;
  BYTE kind = 0;
  WORD interval = 0;
  int32_t end = 0;
  uint32_t count = 0;
  ar >> kind >> interval >> end >> r.dayMask >> r.weekIndex >> r.weekStart >> count;
  r.kind = RepeatKind(kind);
  r.interval = interval;
  r.end = end;
  // The rule and the count are checked before any exception is read, which caps the list at 100000
  // entries whatever the file claims.
  if (!r.valid() || count > 100000) AfxThrowArchiveException(CArchiveException::badSchema);
  for (uint32_t i = 0; i < count; ++i) {
    int32_t e = 0;
    ar >> e;
    r.exceptions.push_back(e);
  }
  fromRule(r);
}

// m_bEmpty is reset to other's flag after fromRule, which otherwise sets it from the rule's kind
// alone.
int CRepeateEvtField::Assign(const CBaseField& other) {
  if (int rc = CBaseField::Assign(other); rc != 0) return rc;
  fromRule(static_cast<const CRepeateEvtField&>(other).toRule());
  m_bEmpty = other.IsEmpty();
  return 0;
}

// Equal rules give 0 and different ones give 1, so this tests equality only and gives no ordering
// between repeat rules.
int CRepeateEvtField::Compare(const CBaseField& other) const {
  if (other.GetMyKind() != m_kind || m_bEmpty || other.IsEmpty()) return CBaseField::Compare(other);
  return toRule() == static_cast<const CRepeateEvtField&>(other).toRule() ? 0 : 1;
}
