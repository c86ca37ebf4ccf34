/*
 * Converts desktop records to handheld record blocks and back, and the handheld category manager
 * to the application-info block and back. WriteRecord and ReadRecord pick the layout from the data
 * format string. The classic writer emits only the header. The classic reader checks and parses
 * the header with ReadHeader, then copies it onto the record with ApplyHeader. Both newer-layout
 * methods answer -1 here. The slot-to-id table in m_categories, filled by DecodeCategories, is
 * what WriteHeader, ReadHeader and EncodeCategories use to turn category ids into slot indexes and
 * back.
 */
#include "conduits/common/CRecordConverter.h"

#include <algorithm>
#include <cstring>

#include "conduits/common/HandheldBytes.h"
#include "outside/tuvocmn/TextChecks.h"
#include "platform/base/OleDate.h"

using skarn::conduit::HandheldReader;
using skarn::conduit::HandheldWriter;

namespace {

// Block layout: sixteen 16-byte name slots from byte 2 (2 to 257), one id byte per slot from 258
// (258 to 273), three bytes from 276 that the newer layout zeroes, and one colour byte per slot
// from 278 (278 to 293). A block therefore needs at least 294 bytes.
constexpr size_t kNamesAt = 2;
constexpr size_t kIdsAt = 258;
constexpr size_t kNewerZeroAt = 276;
constexpr size_t kColoursAt = 278;
constexpr size_t kNameBytes = 16;

int firstCategory(CDbRecord& record) {
  return record.GetCatMemberField().GetFirst();
}

// A category name from a 16-byte slot: up to its NUL, at most 15 bytes.
CString slotName(const BYTE* slot) {
  // The slot's 16th byte is never read, even when no NUL comes earlier.
  size_t n = strnlen(reinterpret_cast<const char*>(slot), kNameBytes - 1);
  return CString(std::string(reinterpret_cast<const char*>(slot), n).c_str());
}

}  // namespace

CRecordConverter::CRecordConverter(LONG_PTR number) : m_number(number), m_work(kWorkBufferSize, 0) {}

CRecordConverter::~CRecordConverter() = default;

int CRecordConverter::WriteClassicRecord(CDbRecord& record, HandheldRecordBlock& block) {
  return WriteHeader(record, block);
}

int CRecordConverter::WriteNewerRecord(CDbRecord&, HandheldRecordBlock&) {
  return -1;
}

int CRecordConverter::ReadClassicRecord(CDbRecord& record, const HandheldRecordBlock& block) {
  Header header;
  if (!ReadHeader(block, header)) return kMalformedRecord;
  ApplyHeader(record, header);
  return 0;
}

int CRecordConverter::ReadNewerRecord(CDbRecord&, const HandheldRecordBlock&) {
  return -1;
}

// Reverses the byte order of each of the first `delivered` ids in place, so a second call would
// undo the first; a null array or zero count leaves the block alone.
int CRecordConverter::SwapPositionMap(HandheldPositionMapBlock& block) {
  if (block.ids && block.delivered)
    for (WORD i = 0; i < block.delivered; ++i) block.ids[i] = __builtin_bswap32(block.ids[i]);
  return 0;
}

BOOL CRecordConverter::ExchangeClassicLabels(HandheldAppInfoBlock&, CDbTable*, int, int) {
  return FALSE;
}

BOOL CRecordConverter::ExchangeNewerLabels(HandheldAppInfoBlock&, CDbTable*, int, int) {
  return FALSE;
}

// Assign copies every field, and lastGiven is not consulted, so resend always comes back false
// here.
int CRecordConverter::TakeHandheldRecord(CDbRecord& desktop, const CDbRecord& handheld, bool& resend,
                                         const CDbRecord*) {
  resend = false;
  return desktop.Assign(handheld, FALSE);
}

int CRecordConverter::WriteRecord(CDbRecord& record, HandheldRecordBlock& block) {
  return IsNewerFormat() ? WriteNewerRecord(record, block) : WriteClassicRecord(record, block);
}

int CRecordConverter::ReadRecord(CDbRecord& record, const HandheldRecordBlock& block) {
  return IsNewerFormat() ? ReadNewerRecord(record, block) : ReadClassicRecord(record, block);
}

int CRecordConverter::WriteHeader(CDbRecord& record, HandheldRecordBlock& block) {
  DWORD id = record.GetRecordID();
  // For example, id 0x01000005 is sent as 0, while 0x00ABCDEF is sent unchanged.
  block.recordId = IsLocalRecordId(id) ? 0 : id;
  block.category = SHORT(m_categories.IndexOf(firstCategory(record)));
  int status = record.GetStatus();
  BYTE attributes = 0;
  if (record.IsTrue(eDbPrivate)) attributes |= kAttrPrivate;
  if (record.IsArchived()) attributes |= kAttrArchive;
  if (status & eStatusDeleted) attributes |= kAttrDeleted;
  if (status & (eStatusModified | eStatusNew)) attributes |= kAttrDirty;
  block.attributes = attributes;
  block.dataSize = 0;
  return 0;
}

bool CRecordConverter::ReadHeader(const HandheldRecordBlock& block, Header& header) const {
  if (block.dataSize > block.bufferSize || (block.dataSize && !block.buffer)) return false;
  header.id = block.recordId;
  header.deleted = (block.attributes & kAttrDeleted) != 0;
  // The deleted bit wins over the dirty bit, and a dirty record reads back as modified, never as
  // new; with neither bit set the status is 0.
  header.status = header.deleted ? eStatusDeleted : (block.attributes & kAttrDirty) ? eStatusModified : 0;
  header.archived = (block.attributes & kAttrArchive) != 0;
  header.isPrivate = (block.attributes & kAttrPrivate) != 0;
  // An index outside the 16 slots counts as "Unfiled".
  header.categoryId =
      m_categories.DesktopIdFor(block.category >= 0 && block.category < 16 ? block.category : 0);
  return true;
}

void CRecordConverter::ApplyHeader(CDbRecord& record, const Header& header) const {
  record.SetBool(eDbPrivate, header.isPrivate ? TRUE : FALSE);
  std::vector<int> ids;
  // Category id 0 leaves the record with an empty membership list, not a list holding 0.
  if (header.categoryId) ids.push_back(header.categoryId);
  record.SetCatMemberField(CDbCatMemberField(ids));
  if (record.GetRecordID() != header.id) record.SetRecordID(header.id);
  record.SetArchiveBit(header.archived ? TRUE : FALSE);
  record.SetStatus(header.status);
}

bool CRecordConverter::WriteText(HandheldWriter& out, const CString& text, bool& present) const {
  present = false;
  if (text.IsEmpty()) return true;
  const char* p = text.GetString();
  size_t n = size_t(text.GetLength());
  // When a CR is present the text is copied byte by byte, dropping each CR and stopping at an
  // embedded NUL; otherwise all n bytes go out in one write. For "a\r\nb" the output is 'a', '\n',
  // 'b' and the NUL, four bytes.
  if (std::memchr(p, '\r', n)) {
    for (size_t i = 0; i < n && p[i]; ++i)
      if (p[i] != '\r' && !out.u8(uint8_t(p[i]))) return false;
  } else if (!out.bytes(p, n)) {
    return false;
  }
  if (!out.u8(0)) return false;
  present = true;
  return true;
}

bool CRecordConverter::ReadText(HandheldReader& in, CString& text) {
  std::string_view raw;
  if (!in.text(raw)) return false;
  // Each LF gains a CR, and one more byte holds the NUL, so the text fits only when its size plus
  // its LF count plus 1 is at most the buffer size. For "a\nb" that is 3 + 1 + 1 = 5 bytes: 'a',
  // '\r', '\n', 'b', NUL. A text that is too long fails and leaves `text` unchanged.
  size_t lineFeeds = size_t(std::count(raw.begin(), raw.end(), '\n'));
  if (raw.size() + lineFeeds >= m_work.size()) return false;
  char* w = m_work.data();
  for (char c : raw) {
    if (c == '\n') *w++ = '\r';
    *w++ = c;
  }
  *w = 0;
  text = m_work.data();
  return true;
}

bool CRecordConverter::WriteBlob(HandheldWriter& out, const CDbRecord& record, int field) const {
  DWORD size = 0;
  BYTE* data = nullptr;
  if (record.GetField(field, size, data) != 0 || !size) return true;
  return out.bytes(data, size);
}

void CRecordConverter::ReadRestIntoBlob(HandheldReader& in, CDbRecord& record, int field) const {
  // Every byte left in the reader becomes the blob, and the reader then moves to its end; with
  // nothing left the field is not set.
  if (!in.remaining()) return;
  record.SetField(field, DWORD(in.remaining()), in.here());
  in.skip(in.remaining());
}

// The day goes in bits 0 to 4, the month in bits 5 to 8, and the year's offset from 1904 in bits 9
// to 15. For example, offset 120, month 3 and day 15 give 61440 + 96 + 15 = 61551.
uint16_t CRecordConverter::PackDate(DATE date) {
  int year = -1, month = -1, day = -1;
  SYSTEMTIME st{};
  if (VariantTimeToSystemTime(date, &st)) {
    year = st.wYear;
    month = st.wMonth;
    day = st.wDay;
  }
  return uint16_t((day & 0x1F) | (month & 0xF) << 5 | ((year - 1904) & 0x7F) << 9);
}

int CRecordConverter::UnpackDate(uint16_t packed, DATE& date, int hour, int minute) {
  int rc = 0;
  // Years run from 1904 to 2031. Any year before 1970 becomes 1970 and makes the call return
  // kDateBefore1970. Month 0 or 13 to 15, and day 0, become 1, so packed 0 unpacks to year 1970,
  // month 1, day 1.
  int year = (packed >> 9) + 1904;
  if (year < 1970) {
    year = 1970;
    rc = kDateBefore1970;
  }
  int month = (packed >> 5) & 0xF;
  if (month < 1 || month > 12) month = 1;
  int day = packed & 0x1F;
  if (day < 1 || day > 31) day = 1;
  SYSTEMTIME st{};
  st.wYear = WORD(year);
  st.wMonth = WORD(month);
  st.wDay = WORD(day);
  st.wHour = WORD(hour);
  st.wMinute = WORD(minute);
  if (!SystemTimeToVariantTime(&st, &date)) date = 0;
  return rc;
}

int CRecordConverter::DecodeCategories(const HandheldAppInfoBlock& block, CDbCatMgr& handheld) {
  if (!block.buffer || block.bufferSize < kColoursAt + 16) return 4110;
  const BYTE* b = block.buffer;
  // The first two bytes, taken big-endian, hold one bit per slot; bit i is passed to Add as slot
  // i's changed flag.
  unsigned changed = unsigned(b[0] << 8 | b[1]);
  for (int i = 1; i < 16; ++i) {
    CString name = slotName(b + kNamesAt + kNameBytes * size_t(i));
    int id = b[kIdsAt + size_t(i)];
    // A slot whose id is 0 or clashes with another slot's counts as empty.
    if (name.IsEmpty() || id == 0 || handheld.Add(name, id, (changed >> i) & 1, 0) != 0) {
      m_categories.Set(i, 0);
      continue;
    }
    m_categories.Set(i, id);
  }
  if (IsNewerFormat())
    for (int i = 1; i < 16; ++i)
      if (CDbCategory* c = m_categories.IdAt(i) ? handheld.GetByID(m_categories.IdAt(i)) : nullptr)
        c->SetColor(b[kColoursAt + size_t(i)]);
  return 0;
}

int CRecordConverter::EncodeCategories(HandheldAppInfoBlock& block, CDbCatMgr& handheld) {
  if (!block.buffer || block.bufferSize < kColoursAt + 16) return 4109;
  BYTE* b = block.buffer;
  // Clears bytes 0 to 273, which hold the changed flags, every name slot and every id. Slots
  // without a category therefore go out with an empty name and id 0.
  std::memset(b, 0, kIdsAt + 16);
  auto putName = [&](int index, const CString& name) {
    size_t n = size_t(validate_number_dec(name.GetString(), int(kNameBytes - 1)));
    std::memcpy(b + kNamesAt + kNameBytes * size_t(index), name.GetString(), n);
  };
  putName(0, handheld.GetNameByID(0));
  for (int i = 1; i < 16; ++i) {
    int id = m_categories.IdAt(i);
    if (CDbCategory* c = id ? handheld.GetByID(id) : nullptr) {
      putName(i, c->GetName());
      b[kIdsAt + size_t(i)] = BYTE(id);
    }
  }
  // Only the newer layout writes bytes 276 to 293: three zero bytes, then one colour per slot,
  // with 0 where a slot has no category. The colour byte of slot 0 is left as it was.
  if (IsNewerFormat()) {
    std::memset(b + kNewerZeroAt, 0, 3);
    for (int i = 1; i < 16; ++i) {
      int id = m_categories.IdAt(i);
      CDbCategory* c = id ? handheld.GetByID(id) : nullptr;
      b[kColoursAt + size_t(i)] = c ? BYTE(c->GetColor()) : 0;
    }
  }
  return 0;
}
