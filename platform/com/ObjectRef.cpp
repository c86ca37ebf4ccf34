/*
 * Turns an ObjectRef into its fixed little-endian byte record and back. Encode writes the fields
 * through the byte helpers in one fixed order, and Decode reads them in that same order. Decode
 * refuses short input, a foreign header, an unknown credit kind, or a zero slot or object id.
 */
#include "platform/com/ObjectRef.h"

#include <cstring>

namespace skarn::com {

namespace {

void Put32(uint8_t*& p, uint32_t v) {
  for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(uint8_t*& p, uint64_t v) {
  for (int i = 0; i < 8; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(const uint8_t*& p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(*p++) << (8 * i);
  return v;
}
uint64_t Get64(const uint8_t*& p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(*p++) << (8 * i);
  return v;
}

}  // namespace

void PutGuid(uint8_t*& p, const GUID& g) {
  Put32(p, g.Data1);
  *p++ = static_cast<uint8_t>(g.Data2);
  *p++ = static_cast<uint8_t>(g.Data2 >> 8);
  *p++ = static_cast<uint8_t>(g.Data3);
  *p++ = static_cast<uint8_t>(g.Data3 >> 8);
  std::memcpy(p, g.Data4, 8);
  p += 8;
}

GUID GetGuid(const uint8_t*& p) {
  GUID g{};
  g.Data1 = Get32(p);
  g.Data2 = static_cast<uint16_t>(p[0] | (p[1] << 8));
  g.Data3 = static_cast<uint16_t>(p[2] | (p[3] << 8));
  p += 4;
  std::memcpy(g.Data4, p, 8);
  p += 8;
  return g;
}

// The record is 52 bytes: five u32 fields (20), the u64 oid (28), the 16-byte GUID (44), then
// credit and creditSlot (52), matching kSize.
void ObjectRef::Encode(uint8_t out[kSize]) const {
  uint8_t* p = out;
  Put32(p, kMagic);
  Put32(p, kVersion);  // version:u16 and a reserved zero u16
  Put32(p, slot);
  Put32(p, pid);
  Put32(p, thread);
  Put64(p, oid);
  PutGuid(p, iid);
  Put32(p, static_cast<uint32_t>(credit));
  Put32(p, creditSlot);
}

std::optional<ObjectRef> ObjectRef::Decode(const uint8_t* in, size_t size) {
  if (!in || size < kSize) return std::nullopt;
  const uint8_t* p = in;
  // The || evaluates left to right, so the first Get32 reads the magic and the second the version
  // word; a version word with a nonzero upper half fails as well.
  if (Get32(p) != kMagic || Get32(p) != kVersion) return std::nullopt;
  ObjectRef r;
  r.slot = Get32(p);
  r.pid = Get32(p);
  r.thread = Get32(p);
  r.oid = Get64(p);
  r.iid = GetGuid(p);
  uint32_t credit = Get32(p);
  if (credit > static_cast<uint32_t>(RefCredit::Slot)) return std::nullopt;
  r.credit = static_cast<RefCredit>(credit);
  r.creditSlot = Get32(p);
  if (r.slot == 0 || r.oid == 0) return std::nullopt;
  return r;
}

}  // namespace skarn::com
