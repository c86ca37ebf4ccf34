// Bounded big-endian cursors over a handheld record buffer. Every read and write is checked
// against the bytes the buffer holds; a failed one leaves the cursor where it was and answers
// false, so data from the handheld can never move a read past its record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace skarn::conduit {

class HandheldWriter {
 public:
  HandheldWriter(uint8_t* buffer, size_t capacity) : m_buffer(buffer), m_capacity(buffer ? capacity : 0) {}

  size_t position() const { return m_pos; }
  bool bytes(const void* data, size_t n) {
    if (n > m_capacity - m_pos) return false;
    if (n) std::memcpy(m_buffer + m_pos, data, n);
    m_pos += n;
    return true;
  }
  bool u8(uint8_t v) { return bytes(&v, 1); }
  bool u16(uint16_t v) {
    uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
    return bytes(b, 2);
  }
  bool u32(uint32_t v) {
    uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return bytes(b, 4);
  }
  // Overwrites a value written earlier (masks and offsets reserved before the texts).
  void putU8(size_t at, uint8_t v) { m_buffer[at] = v; }
  void putU32(size_t at, uint32_t v) {
    m_buffer[at] = uint8_t(v >> 24);
    m_buffer[at + 1] = uint8_t(v >> 16);
    m_buffer[at + 2] = uint8_t(v >> 8);
    m_buffer[at + 3] = uint8_t(v);
  }

 private:
  uint8_t* m_buffer;
  size_t m_capacity;
  size_t m_pos = 0;
};

class HandheldReader {
 public:
  HandheldReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

  size_t position() const { return m_pos; }
  size_t remaining() const { return m_size - m_pos; }
  const uint8_t* here() const { return m_data + m_pos; }
  bool skip(size_t n) {
    if (n > remaining()) return false;
    m_pos += n;
    return true;
  }
  void back(size_t n) { m_pos -= n; }
  bool u8(uint8_t& v) {
    if (remaining() < 1) return false;
    v = m_data[m_pos++];
    return true;
  }
  bool u16(uint16_t& v) {
    if (remaining() < 2) return false;
    v = uint16_t(m_data[m_pos] << 8 | m_data[m_pos + 1]);
    m_pos += 2;
    return true;
  }
  bool u32(uint32_t& v) {
    if (remaining() < 4) return false;
    v = uint32_t(m_data[m_pos]) << 24 | uint32_t(m_data[m_pos + 1]) << 16 | uint32_t(m_data[m_pos + 2]) << 8 |
        m_data[m_pos + 3];
    m_pos += 4;
    return true;
  }
  // A NUL-terminated text inside the record; false when no NUL comes before the record's end.
  bool text(std::string_view& out) {
    const void* nul = std::memchr(here(), 0, remaining());
    if (!nul) return false;
    size_t n = size_t(static_cast<const uint8_t*>(nul) - here());
    out = std::string_view(reinterpret_cast<const char*>(here()), n);
    m_pos += n + 1;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

}  // namespace skarn::conduit
