/*
 * Encodes and decodes the bus's frame header and builds and reads payloads, all little-endian
 * through the put/get helpers. encode writes magic, kind, op, id, status, from and length at fixed
 * offsets 0 to 20. decode rejects a bad magic, a kind outside 1..3 or a length above kMaxPayload.
 * PayloadWriter only appends. PayloadReader keeps a position and a sticky failure flag, so after
 * one short read every later read yields zero or empty.
 */
#include "platform/ipc/Frame.h"

#include <cstring>

namespace skarn::ipc {
namespace {

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t get32(const uint8_t* p) {
  uint32_t v = 0;
  // Shifts in from p[3] down, so p[0] ends lowest: bytes 01 02 03 04 give 0x04030201.
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

void FrameHeader::encode(uint8_t out[kSize]) const {
  put32(out, kMagic);
  put16(out + 4, static_cast<uint16_t>(kind));
  put16(out + 6, op);
  put32(out + 8, id);
  put32(out + 12, status);
  put32(out + 16, from);
  put32(out + 20, length);
}

std::optional<FrameHeader> FrameHeader::decode(const uint8_t in[kSize]) {
  if (get32(in) != kMagic) return std::nullopt;
  FrameHeader h;
  uint16_t kind = get16(in + 4);
  // Checked before the cast, so kind holds only a listed enumerator.
  if (kind < 1 || kind > 3) return std::nullopt;
  h.kind = static_cast<FrameKind>(kind);
  h.op = get16(in + 6);
  h.id = get32(in + 8);
  h.status = get32(in + 12);
  h.from = get32(in + 16);
  h.length = get32(in + 20);
  if (h.length > kMaxPayload) return std::nullopt;
  return h;
}

PayloadWriter& PayloadWriter::u32(uint32_t v) {
  uint8_t b[4];
  put32(b, v);
  m_out.insert(m_out.end(), b, b + 4);
  return *this;
}

PayloadWriter& PayloadWriter::u64(uint64_t v) {
  u32(static_cast<uint32_t>(v));
  return u32(static_cast<uint32_t>(v >> 32));
}

PayloadWriter& PayloadWriter::bytes(std::string_view b) {
  u32(static_cast<uint32_t>(b.size()));
  m_out.insert(m_out.end(), b.begin(), b.end());
  return *this;
}

bool PayloadReader::take(size_t n) {
  // Compares what remains rather than m_pos + n, which a huge n could overflow; m_pos never passes
  // the size, so the subtraction cannot wrap.
  if (m_failed || m_in.size() - m_pos < n) {
    m_failed = true;
    return false;
  }
  return true;
}

uint32_t PayloadReader::u32() {
  if (!take(4)) return 0;
  uint32_t v = get32(m_in.data() + m_pos);
  m_pos += 4;
  return v;
}

uint64_t PayloadReader::u64() {
  uint64_t lo = u32();
  uint64_t hi = u32();
  return lo | (hi << 32);
}

std::string PayloadReader::bytes(uint32_t maxLength) {
  uint32_t n = u32();
  // Does not return here: take then refuses because m_failed is set, so an over-long length yields
  // an empty string.
  if (n > maxLength) m_failed = true;
  if (!take(n)) return {};
  std::string s(reinterpret_cast<const char*>(m_in.data() + m_pos), n);
  m_pos += n;
  return s;
}

}  // namespace skarn::ipc
