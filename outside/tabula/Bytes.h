// Little-endian byte writing and bounds-checked reading, shared by the record encoding and the
// table file. A ByteReader never reads past its end: a short read sets its failed flag and
// answers zeros, so a parser checks ok() once at the end of a unit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace skarn::tabula {

// Appends to a string owned by the caller, which must outlive the writer. Fixed-width values go
// out least significant byte first.
class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : m_out(out) {}

  void u8(uint8_t v) { m_out.push_back(char(v)); }
  void u16(uint16_t v) { fixed(v, 2); }
  void u32(uint32_t v) { fixed(v, 4); }
  void u64(uint64_t v) { fixed(v, 8); }
  void i32(int32_t v) { fixed(uint32_t(v), 4); }
  void i64(int64_t v) { fixed(uint64_t(v), 8); }
  // Seven bits per byte, low group first, with the high bit set on every byte but the last: 300 is
  // written as 0xAC 0x02.
  void varint(uint64_t v) {
    while (v >= 0x80) {
      m_out.push_back(char((v & 0x7F) | 0x80));
      v >>= 7;
    }
    m_out.push_back(char(v));
  }
  void bytes(std::string_view b) { m_out.append(b); }
  // A string is written as its length in varint form, followed by its bytes, so str() on the
  // reading side knows where it ends.
  void str(std::string_view b) {
    varint(b.size());
    m_out.append(b);
  }

 private:
  void fixed(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) m_out.push_back(char((v >> (8 * i)) & 0xFF));
  }
  std::string& m_out;
};

// Holds only a view, so the bytes it reads must outlive both the reader and every view that
// bytes() or str() answers.
class ByteReader {
 public:
  explicit ByteReader(std::string_view in) : m_in(in) {}

  bool ok() const { return m_ok; }
  bool atEnd() const { return m_pos == m_in.size(); }
  size_t position() const { return m_pos; }
  size_t remaining() const { return m_in.size() - m_pos; }

  uint8_t u8() { return uint8_t(fixed(1)); }
  uint16_t u16() { return uint16_t(fixed(2)); }
  uint32_t u32() { return uint32_t(fixed(4)); }
  uint64_t u64() { return fixed(8); }
  int32_t i32() { return int32_t(uint32_t(fixed(4))); }
  int64_t i64() { return int64_t(fixed(8)); }
  uint64_t varint() {
    uint64_t v = 0;
    // At most ten bytes are read (shifts 0 to 63). If the tenth byte still has its high bit set,
    // the read fails rather than going on.
    for (int shift = 0; shift < 64; shift += 7) {
      if (m_pos >= m_in.size()) return fail();
      uint8_t b = uint8_t(m_in[m_pos++]);
      v |= uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    return fail();
  }
  std::string_view bytes(size_t n) {
    if (n > remaining()) {
      fail();
      return {};
    }
    std::string_view b = m_in.substr(m_pos, n);
    m_pos += n;
    return b;
  }
  // When the varint read fails, the length is 0, so the view is empty and ok() is already false.
  std::string_view str() { return bytes(size_t(varint())); }

 private:
  // Moving to the end makes every later read fail too, so one short read spoils the rest of the
  // unit.
  uint64_t fail() {
    m_ok = false;
    m_pos = m_in.size();
    return 0;
  }
  uint64_t fixed(int n) {
    if (remaining() < size_t(n)) return fail();
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(uint8_t(m_in[m_pos + i])) << (8 * i);
    m_pos += n;
    return v;
  }
  std::string_view m_in;
  size_t m_pos = 0;
  bool m_ok = true;
};

}  // namespace skarn::tabula
