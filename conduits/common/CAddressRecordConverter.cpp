/*
 * Converts address records between the desktop table and the handheld's two byte layouts. The
 * classic layout has 19 texts and 5 phone slots; the newer one has 28 plus 11 texts, 7 phone
 * slots, label nibbles, a birthday, a picture and trailing extra bytes. The read methods remember
 * the phone slots they read through KeepReadSlots. TakeHandheldRecord, which merges a handheld
 * record into a desktop one, reuses those slots through HeldSlots and asks for a resend when the
 * desktop's phones end up different. ExchangeLabels merges the app info block's custom labels with
 * the table's labels by their dirty flags.
 */
#include "conduits/common/CAddressRecordConverter.h"

#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "conduits/common/CSyncLog.h"
#include "conduits/common/HandheldBytes.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tuvocmn/TextChecks.h"

using skarn::conduit::HandheldReader;
using skarn::conduit::HandheldWriter;

namespace {

// Desktop fields in the order of the present masks.
constexpr int kClassicFields[] = {9, 7, 15, 34, 35, 36, 37, 38, 19, 20, 21, 22, 23, 16, 48, 49, 50, 51, 5};
// The newer layout spreads its texts over two masks: bit k of mask1 stands for kNewerFields1[k],
// and bit k of mask2 for kNewerFields2[k].
constexpr int kNewerFields1[] = {9,  7,  15, 16, 34, 35, 36, 37, 38, 39, 40, 63, 64, 67,
                                 48, 49, 50, 51, 68, 69, 70, 71, 72, 19, 20, 21, 22, 23};
constexpr int kNewerFields2[] = {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 5};
// Desktop fields the contacts layout carries beyond its texts.
constexpr int kNewerOtherFields[] = {
    eAddrBirthday, eAddrChatLabel1, eAddrChatLabel2,    eAddrReminder,          eAddrReminderValue,
    eAddrPicture,  eAddrExtra,      eAddrAddressLabel1, eAddrAddressLabel1 + 1, eAddrAddressLabel1 + 2};
constexpr int kCompanyField = 15;
constexpr int kClassicPhones = 5, kNewerPhones = 7;
constexpr int kNoteField = 5;
// These bits of mask2 lie above its 11 text bits (0 to 10) and mark the birthday, the reminder
// flag and the reminder value.
constexpr uint32_t kBirthdayBit = 1u << 11, kReminderBit = 1u << 12, kReminderValueBit = 1u << 13;

CString fieldText(const CDbRecord& record, int field) {
  CString text;
  record.GetField(field, text);
  return text;
}

int labelField(const CDbRecord& record, int field) {
  int value = 0;
  record.GetField(field, value);
  return value;
}

// Writes the texts of the fields in order, each as textOf gives it; mask bits from firstBit.
// companyAt gets the company text's start. False when the buffer is full.
bool writeTexts(const std::function<bool(HandheldWriter&, const CString&, bool&)>& writeText,
                HandheldWriter& out, const std::function<CString(int)>& textOf, std::span<const int> fields,
                uint32_t& mask, size_t& companyAt) {
  // The mask bit is the field's index in fields, not its number: company (15) is index 2 of
  // kClassicFields, so it uses bit 2. An absent text sets no bit, and companyAt is the position
  // just before the company text.
  for (size_t bit = 0; bit < fields.size(); ++bit) {
    size_t start = out.position();
    bool present = false;
    if (!writeText(out, textOf(fields[bit]), present)) return false;
    if (!present) continue;
    mask |= 1u << bit;
    if (fields[bit] == kCompanyField) companyAt = start;
  }
  return true;
}

// The texts of a record as the handheld takes them: phone k of the handheld slots is the layout's
// field 33 + k.
std::function<CString(int)> handheldTexts(const CDbRecord& record, const CAddrRecord::HandheldPhones& phones,
                                          int slots) {
  // Captures record and phones by reference, so the function may be used only while both live.
  return [&record, &phones, slots](int field) {
    if (field >= eAddrPhoneFirst && field < eAddrPhoneFirst + slots)
      return phones.text[field - eAddrPhoneFirst];
    return fieldText(record, field);
  };
}

// A text read from the handheld into its field: a phone into its slot, the note as the note.
void storeText(CDbRecord& record, CAddrRecord::HandheldPhones& phones, int slots, int field,
               const CString& text, int& noteResult) {
  // A field whose bit was clear arrives here as empty text and is stored too, so reading clears
  // it.
  if (field >= eAddrPhoneFirst && field < eAddrPhoneFirst + slots)
    phones.text[field - eAddrPhoneFirst] = text;
  else if (field == kNoteField)
    noteResult = record.SetNote(text);
  else
    record.SetField(field, text);
}

// The company offset byte: the company text's start from the texts' start, plus 1 (0 when there
// is no company, or when it lies too far for a byte).
uint8_t companyOffset(size_t companyAt, size_t textsAt) {
  // companyAt 0 means no company text was written, since texts start after the header bytes.
  // Example: a company text at 40 with texts from 9 gives 40 - 9 + 1 = 32.
  if (companyAt == 0) return 0;
  size_t offset = companyAt - textsAt + 1;
  return offset <= 0xFF ? uint8_t(offset) : 0;
}

bool isPhoneField(int field) {
  return field >= eAddrPhoneFirst && field <= eAddrPhoneLast;
}

// The desktop fields a layout carries, its phones aside.
std::vector<int> carriedFields(bool newer) {
  // Phones are left out because TakeHandheldPhones takes them by slot.
  std::vector<int> fields{eDbPrivate, eDbCategories};
  auto add = [&fields](std::span<const int> some) {
    for (int field : some)
      if (!isPhoneField(field)) fields.push_back(field);
  };
  if (!newer) {
    add(kClassicFields);
    return fields;
  }
  add(kNewerFields1);
  add(kNewerFields2);
  add(kNewerOtherFields);
  return fields;
}

bool samePhones(const CAddrRecord::HandheldPhones& a, const CAddrRecord::HandheldPhones& b, int slots) {
  for (int i = 0; i < slots; ++i)
    if (a.text[i] != b.text[i] || a.label[i] != b.label[i]) return false;
  return a.display == b.display;
}

}  // namespace

int CAddressRecordConverter::TakeHandheldRecord(CDbRecord& desktop, const CDbRecord& handheld, bool& resend,
                                                const CDbRecord* lastGiven) {
  auto* into = dynamic_cast<CAddrRecord*>(&desktop);
  const auto* from = dynamic_cast<const CAddrRecord*>(&handheld);
  // Tables of the two address formats keep their phones apart: nothing of such a record is kept.
  const bool preTundrel = desktop.GetTable()->IsPreTundrel();
  // Records that are not addresses, or whose tables differ in format, go to the base conversion.
  if (!into || !from || preTundrel != handheld.GetTable()->IsPreTundrel())
    return CRecordConverter::TakeHandheldRecord(desktop, handheld, resend);
  const auto* then = dynamic_cast<const CAddrRecord*>(lastGiven);
  // A last-given record from a table of the other format is not passed on.
  if (then && then->GetTable()->IsPreTundrel() != preTundrel) then = nullptr;
  const bool newer = IsNewerFormat();
  static const std::vector<int> kCarried[] = {carriedFields(false), carriedFields(true)};
  int rc = 0;
  for (int field : kCarried[newer ? 1 : 0])
    if (int copied = desktop.CopyField(handheld, field); rc == 0) rc = copied;
  const int slots = newer ? kNewerPhones : kClassicPhones;
  const CAddrRecord::HandheldPhones held = HeldSlots(*from, slots);
  if (int phones = into->TakeHandheldPhones(held, slots, then); rc == 0) rc = phones;
  desktop.SetArchiveBit(handheld.IsArchived());
  // resend is true when the desktop's slots after the take differ from what the handheld holds in
  // text, label or display phone.
  resend = !samePhones(into->GetHandheldPhones(slots), held, slots);
  return rc;
}

void CAddressRecordConverter::KeepReadSlots(const CDbRecord& record,
                                            const CAddrRecord::HandheldPhones& phones) {
  // Keeps the record's address and id, so HeldSlots recognises only this same record object with
  // this id.
  m_read = {&record, record.GetRecordID(), phones};
}

CAddrRecord::HandheldPhones CAddressRecordConverter::HeldSlots(const CAddrRecord& handheld, int slots) const {
  const CAddrRecord::HandheldPhones closed = handheld.GetHandheldPhones(slots);
  // Returns the slots as read when the record's own slots hold the same non-empty numbers and
  // labels in order, with nothing after them. Example with 3 slots: read {A, empty, B}, record {A,
  // B, empty}. A matches at 0, B at 1, and record slot 2 is empty, so {A, empty, B} is returned.
  if (m_read.record != &handheld || m_read.id != handheld.GetRecordID()) return closed;
  // Still the numbers read: the same numbers of the same kinds, in the same order.
  int n = 0;
  for (int i = 0; i < slots; ++i) {
    if (m_read.phones.text[i].IsEmpty()) continue;
    if (closed.text[n] != m_read.phones.text[i] || closed.label[n] != m_read.phones.label[i]) return closed;
    ++n;
  }
  return n == slots || closed.text[n].IsEmpty() ? m_read.phones : closed;
}

int CAddressRecordConverter::WriteClassicRecord(CDbRecord& record, HandheldRecordBlock& block) {
  int rc = WriteHeader(record, block);
  auto& address = static_cast<CAddrRecord&>(record);
  HandheldWriter out(block.buffer, block.bufferSize);
  const CAddrRecord::HandheldPhones phones = address.GetHandheldPhones(kClassicPhones);
  // The display phone minus one goes in bits 20 to 23 and slot k's label in the 4 bits from
  // 4(k-1): display 2 with label 3 in slot 2 gives 0x100030.
  uint32_t options = uint32_t((phones.display - 1) & 0xF) << 20;
  for (int slot = 1; slot <= kClassicPhones; ++slot)
    options |= uint32_t(phones.label[slot - 1] & 0xF) << (4 * (slot - 1));
  uint32_t mask = 0;
  size_t companyAt = 0;
  auto text = [this](HandheldWriter& w, const CString& t, bool& p) { return WriteText(w, t, p); };
  // Options at 0, a mask placeholder at 4 and a company byte at 8 come first, so the texts begin
  // at 9; a full buffer makes the whole write fail with -1.
  if (!out.u32(options) || !out.u32(0) || !out.u8(0) ||
      !writeTexts(text, out, handheldTexts(record, phones, kClassicPhones), kClassicFields, mask, companyAt))
    return -1;
  // The mask and the company byte are known only after the texts, so they are patched into their
  // places.
  out.putU8(8, companyOffset(companyAt, 9));
  out.putU32(4, mask);
  block.dataSize = DWORD(out.position());
  return rc;
}

int CAddressRecordConverter::ReadClassicRecord(CDbRecord& record, const HandheldRecordBlock& block) {
  Header header;
  if (!ReadHeader(block, header)) return kMalformedRecord;
  if (header.deleted) {
    ApplyHeader(record, header);
    return 0;
  }
  auto& address = static_cast<CAddrRecord&>(record);
  HandheldReader in(block.buffer, block.dataSize);
  uint32_t options = 0, mask = 0;
  // The skipped byte is the company offset, which reading does not use.
  if (!in.u32(options) || !in.u32(mask) || !in.skip(1)) return kMalformedRecord;
  // The classic layout has no picture, so any picture the record had is emptied.
  address.SetEmptyBlobField(eAddrPicture);
  CAddrRecord::HandheldPhones phones;
  phones.display = int((options >> 20) & 0xF) + 1;
  for (int slot = 1; slot <= kClassicPhones; ++slot)
    phones.label[slot - 1] = int((options >> (4 * (slot - 1))) & 0xF);
  int rc = 0;
  for (size_t bit = 0; bit < std::size(kClassicFields); ++bit) {
    CString text;
    if ((mask >> bit) & 1 && !ReadText(in, text)) return kMalformedRecord;
    storeText(record, phones, kClassicPhones, kClassicFields[bit], text, rc);
  }
  address.SetHandheldPhones(phones, kClassicPhones);
  ApplyHeader(record, header);
  KeepReadSlots(record, phones);
  return rc;
}

int CAddressRecordConverter::WriteNewerRecord(CDbRecord& record, HandheldRecordBlock& block) {
  WriteHeader(record, block);
  auto& address = static_cast<CAddrRecord&>(record);
  HandheldWriter out(block.buffer, block.bufferSize);
  const CAddrRecord::HandheldPhones phones = address.GetHandheldPhones(kNewerPhones);
  // The display phone minus one goes in bits 28 to 31; the seven 4-bit slot labels fill bits 0 to
  // 27.
  uint32_t options = uint32_t((phones.display - 1) & 0xF) << 28;
  for (int slot = 1; slot <= kNewerPhones; ++slot)
    options |= uint32_t(phones.label[slot - 1] & 0xF) << (4 * (slot - 1));
  uint16_t addressLabels = 0;
  for (int n = 0; n < 3; ++n)
    addressLabels |= uint16_t((labelField(record, eAddrAddressLabel1 + n) & 0xF) << (4 * n));
  uint16_t chatLabels = uint16_t((address.GetChatLabelID(1) & 0xF) | (address.GetChatLabelID(2) & 0xF) << 4);
  uint32_t mask1 = 0, mask2 = 0;
  size_t companyAt = 0;
  auto text = [this](HandheldWriter& w, const CString& t, bool& p) { return WriteText(w, t, p); };
  const auto texts = handheldTexts(record, phones, kNewerPhones);
  // Options at 0, address labels at 4, chat labels at 6, mask1 at 8, mask2 at 12, the company byte
  // at 16 and the texts from 17.
  if (!out.u32(options) || !out.u16(addressLabels) || !out.u16(chatLabels) || !out.u32(0) || !out.u32(0) ||
      !out.u8(0) || !writeTexts(text, out, texts, kNewerFields1, mask1, companyAt) ||
      !writeTexts(text, out, texts, kNewerFields2, mask2, companyAt))
    return -1;
  DATE birthday = 0;
  int rc = address.GetBirthday(birthday);
  // Birthday and reminder are written only when a birthday is set. A date that packs to 0xFFFF is
  // left out, but the reminder still follows.
  if (birthday != 0) {
    uint16_t packed = PackDate(birthday);
    // The date is written only with its present bit, so a reader never takes the next value
    // for the date.
    if (packed != 0xFFFF) {
      if (!out.u16(packed)) return -1;
      mask2 |= kBirthdayBit;
    }
    bool reminder = record.IsTrue(eAddrReminder);
    if (!out.u16(reminder ? 1 : 0)) return -1;
    mask2 |= kReminderBit;
    if (reminder) {
      int value = 0;
      record.GetField(eAddrReminderValue, value);
      if (!out.u8(uint8_t(value))) return -1;
      mask2 |= kReminderValueBit;
    }
  }
  // The masks are patched after the birthday block, because that block adds bits to mask2.
  out.putU8(16, companyOffset(companyAt, 17));
  out.putU32(8, mask1);
  out.putU32(12, mask2);
  DWORD size = 0;
  BYTE* data = nullptr;
  if (record.GetField(eAddrPicture, size, data) == 0 && size > 1) {
    // Sizes above 0xFFFD fail so that size + 2 still fits the 16-bit length; a picture of 0 or 1
    // byte is not written.
    if (size > 0xFFFD || !out.u32(kBirthdayExtraTag) || !out.u16(uint16_t(size + 2)) || !out.u16(0) ||
        !out.bytes(data, size))
      return -1;
  }
  if (!WriteBlob(out, record, eAddrExtra)) return -1;
  block.dataSize = DWORD(out.position());
  return rc;
}

int CAddressRecordConverter::ReadNewerRecord(CDbRecord& record, const HandheldRecordBlock& block) {
  Header header;
  if (!ReadHeader(block, header)) return kMalformedRecord;
  if (header.deleted) {
    ApplyHeader(record, header);
    return 0;
  }
  auto& address = static_cast<CAddrRecord&>(record);
  HandheldReader in(block.buffer, block.dataSize);
  uint32_t options = 0, mask1 = 0, mask2 = 0;
  uint16_t addressLabels = 0, chatLabels = 0;
  if (!in.u32(options) || !in.u16(addressLabels) || !in.u16(chatLabels) || !in.u32(mask1) || !in.u32(mask2) ||
      !in.skip(1))
    return kMalformedRecord;
  address.SetEmptyBlobField(eAddrPicture);
  CAddrRecord::HandheldPhones phones;
  phones.display = int((options >> 28) & 0xF) + 1;
  for (int slot = 1; slot <= kNewerPhones; ++slot)
    phones.label[slot - 1] = int((options >> (4 * (slot - 1))) & 0xF);
  for (int n = 0; n < 3; ++n)
    record.SetField(eAddrAddressLabel1 + n, int((addressLabels >> (4 * n)) & 0xF), 0);
  record.SetField(eAddrChatLabel1, int(chatLabels & 0xF), 0);
  record.SetField(eAddrChatLabel2, int((chatLabels >> 4) & 0xF), 0);
  int rc = 0;
  auto readTexts = [&](std::span<const int> fields, uint32_t mask) {
    for (size_t bit = 0; bit < fields.size(); ++bit) {
      CString text;
      if ((mask >> bit) & 1 && !ReadText(in, text)) return false;
      storeText(record, phones, kNewerPhones, fields[bit], text, rc);
    }
    return true;
  };
  if (!readTexts(kNewerFields1, mask1) || !readTexts(kNewerFields2, mask2)) return kMalformedRecord;
  address.SetHandheldPhones(phones, kNewerPhones);
  DATE birthday = 0;
  // Without the bit the birthday stays 0, so SetBirthday clears it.
  if (mask2 & kBirthdayBit) {
    uint16_t packed = 0;
    if (!in.u16(packed)) return kMalformedRecord;
    UnpackDate(packed, birthday);
  }
  address.SetBirthday(birthday);
  uint16_t flags = 0;
  // The reminder flag and value are read only when their bits are set; otherwise the reminder is
  // false and the value is 0.
  if ((mask2 & kReminderBit) && !in.u16(flags)) return kMalformedRecord;
  record.SetBool(eAddrReminder, (mask2 & kReminderBit) && (flags & 1) ? TRUE : FALSE);
  uint8_t value = 0;
  if ((mask2 & kReminderValueBit) && !in.u8(value)) return kMalformedRecord;
  record.SetField(eAddrReminderValue, int(value));
  uint32_t tag = 0;
  // A tag is looked for only when more than 4 bytes remain; with exactly 4 left, they go to the
  // extra blob untouched.
  if (in.remaining() > 4 && in.u32(tag)) {
    if (tag == kBirthdayExtraTag) {
      uint16_t length = 0;
      if (!in.u16(length) || !in.skip(2) || length < 2 || size_t(length - 2) > in.remaining())
        return kMalformedRecord;
      record.SetField(eAddrPicture, DWORD(length - 2), in.here());
      in.skip(size_t(length - 2));
    } else {
      // This is not a picture tag, so stepping back leaves those 4 bytes for the extra blob.
      in.back(4);
    }
  }
  ReadRestIntoBlob(in, record, eAddrExtra);
  address.AdjustDisplayPhone();
  ApplyHeader(record, header);
  KeepReadSlots(record, phones);
  return rc;
}

BOOL CAddressRecordConverter::ExchangeClassicLabels(HandheldAppInfoBlock& block, CDbTable* table, int type,
                                                    int firstSyncMode) {
  // Classic layout: bits at 278, labels at 506, and 4 labels of 16 bytes each.
  return ExchangeLabels(block, table, type, firstSyncMode, 278, 506, 4);
}

BOOL CAddressRecordConverter::ExchangeNewerLabels(HandheldAppInfoBlock& block, CDbTable* table, int type,
                                                  int firstSyncMode) {
  return ExchangeLabels(block, table, type, firstSyncMode, 296, 528, 9);
}

BOOL CAddressRecordConverter::ExchangeLabels(HandheldAppInfoBlock& block, CDbTable* table, int type,
                                             int firstSyncMode, size_t bitsAt, size_t labelsAt, int count) {
  auto* addresses = dynamic_cast<CAddrTable*>(table);
  // The buffer must reach past the last 16-byte label slot: the classic layout needs 506 + 64 =
  // 570 bytes.
  if (!block.buffer || !addresses || block.bufferSize < labelsAt + 16 * size_t(count)) return FALSE;
  BYTE* b = block.buffer;
  // firstSyncMode 2 marks every label dirty first, so the desktop's labels count as changed.
  if (firstSyncMode == 2)
    for (int n = 1; n <= count; ++n) addresses->SetCustomDirtyFlag(n, TRUE);
  uint32_t bits = uint32_t(b[bitsAt]) << 24 | uint32_t(b[bitsAt + 1]) << 16 | uint32_t(b[bitsAt + 2]) << 8 |
                  b[bitsAt + 3];
  BOOL changed = FALSE;
  for (int n = 1; n <= count; ++n) {
    BYTE* slot = b + labelsAt + 16 * size_t(n - 1);
    // At most 15 bytes are taken, even when the slot has no terminating zero.
    CString handheld(
        std::string(reinterpret_cast<const char*>(slot), strnlen(reinterpret_cast<const char*>(slot), 15))
            .c_str());
    // The four bytes were read big-endian; label n's handheld bit is bit 13 + n, so label 1 is bit
    // 14 and label 9 is bit 22.
    bool h = (bits >> (13 + n)) & 1;
    bool d = type != 2 && addresses->GetCustomDirtyFlag(n);
    auto toHandheld = [&] {
      CString desktop = addresses->GetCustomLabel(n);
      std::memset(slot, 0, 16);
      std::memcpy(slot, desktop.GetString(), size_t(validate_number_dec(desktop.GetString(), 15)));
      changed = TRUE;
    };
    // Type 2 always takes the handheld's label. Otherwise the handheld's label wins when it
    // changed (or type is 1) and the desktop's did not. Type 3, or a change on the desktop only
    // outside type 1, sends the desktop's label. When both count as changed and differ, the
    // desktop's is sent and, for a non-empty handheld label, logged as a conflict.
    if (type == 2 || ((type == 1 || h) && !d)) {
      addresses->SetCustomLabel(n, handheld);
    } else if (type == 3 || (type != 1 && !h && d)) {
      toHandheld();
    } else if ((type == 1 || h) && d && handheld != addresses->GetCustomLabel(n)) {
      // A handheld that has no text for the label (a new database) had nothing to lose.
      if (Log() && !handheld.IsEmpty()) Log()->LabelConflict(handheld, addresses->GetCustomLabel(n));
      toHandheld();
    }
    // Every label leaves the merge clean, and the handheld's change bits are zeroed in the block
    // only when any were set.
    addresses->SetCustomDirtyFlag(n, FALSE);
  }
  if (bits) std::memset(b + bitsAt, 0, 4);
  return changed;
}
