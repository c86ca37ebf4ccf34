// The bus's frame: a fixed 24-byte header followed by a payload of at most kMaxPayload bytes.
// All numbers are little-endian. See README.md for the grammar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skarn::ipc {

enum class FrameKind : uint16_t {
  Request = 1,  // expects a Reply with the same id
  Reply = 2,
  OneWay = 3,  // no reply (posted messages)
};

struct FrameHeader {
  static constexpr uint32_t kMagic = 0x3142'4B53;  // "SKB1"
  static constexpr size_t kSize = 24;
  static constexpr uint32_t kMaxPayload = 8u << 20;

  FrameKind kind = FrameKind::Request;
  uint16_t op = 0;
  uint32_t id = 0;
  uint32_t status = 0;
  uint32_t from = 0;  // the sender's process slot
  uint32_t length = 0;

  void encode(uint8_t out[kSize]) const;
  // Empty when the bytes are not a valid header (wrong magic, unknown kind, payload too large).
  static std::optional<FrameHeader> decode(const uint8_t in[kSize]);
};

// Builds a payload: numbers little-endian, byte strings as a u32 length and the bytes.
class PayloadWriter {
 public:
  PayloadWriter& u32(uint32_t v);
  PayloadWriter& u64(uint64_t v);
  PayloadWriter& bytes(std::string_view b);
  std::vector<uint8_t> take() { return std::move(m_out); }

 private:
  std::vector<uint8_t> m_out;
};

// Reads a payload. Every read is checked against the payload's size: a short or malformed payload
// sets failed() and yields zeros / empty strings, never a read past the end.
class PayloadReader {
 public:
  explicit PayloadReader(const std::vector<uint8_t>& in) : m_in(in) {}
  uint32_t u32();
  uint64_t u64();
  std::string bytes(uint32_t maxLength = FrameHeader::kMaxPayload);
  bool failed() const { return m_failed; }
  bool atEnd() const { return m_pos == m_in.size(); }

 private:
  bool take(size_t n);
  const std::vector<uint8_t>& m_in;
  size_t m_pos = 0;
  bool m_failed = false;
};

}  // namespace skarn::ipc
