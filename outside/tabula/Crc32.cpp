/*
 * Builds CRC-32 lookup tables once, on first use, and runs the checksum eight bytes per step with
 * them. t[0] is the one-byte table. t[s][i] is the result for byte i followed by s zero bytes,
 * which lets a single step fold in eight bytes.
 */
#include "outside/tabula/Crc32.h"

#include <array>

namespace skarn::tabula {

namespace {

// Eight tables: the checksum consumes eight bytes per step, which keeps it well under the cost of
// reading the file.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

Tables makeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  return t;
}

const Tables& tables() {
  // A function-local static is initialised exactly once, even when several threads call this
  // first.
  static const Tables t = makeTables();
  return t;
}

}  // namespace

uint32_t Crc32::update(uint32_t crc, std::string_view bytes) {
  const Tables& t = tables();
  // Inverting on entry and on exit makes update(0, ...) start from 0xFFFFFFFF, and lets a returned
  // value be passed straight back in.
  uint32_t c = ~crc;
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  while (n >= 8) {
    // Each byte is looked up in the table for how many of the eight bytes follow it: the first in
    // t[7], the last in t[0].
    uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    uint32_t hi = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    p += 8;
    n -= 8;
  }
  while (n--) c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return ~c;
}

}  // namespace skarn::tabula
