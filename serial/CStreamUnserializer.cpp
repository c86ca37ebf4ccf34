#include "serial/CStreamUnserializer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

// The nibs layer read a whole number at a time: the bytes CNumberLayerReadNibs hands out for one
// number, in one loop with its state in locals rather than a call per byte.
class WholeNumberReader {
 public:
  explicit WholeNumberReader(CByteLayerRead* below) : m_below(below) {}

  // The next number's bytes (least significant first) into `bytes`. False when the stream ended
  // inside it: `bytes` then holds the whole bytes it gave before the end (none: nothing is left).
  bool Next(std::vector<unsigned char>& bytes) {
    bytes.clear();
    uint32_t acc = 0;
    int bits = 0;
    for (;;) {
      bool ended = false;
      while (bits < 8) {
        if (!m_held && m_position == m_count && !refill()) return false;
        byte n;
        if (m_held) {
          n = m_heldNibble;
          m_held = false;
        } else {
          const byte b = m_buffer[m_position++];
          n = b & 0x0F;
          m_heldNibble = static_cast<byte>(b >> 4);
          m_held = true;
        }
        acc |= static_cast<uint32_t>(n & 7) << bits;
        bits += 3;
        if (!(n & 8)) {
          ended = true;
          break;
        }
      }
      if (ended) {
        // High zero bits go, at least one stays, the rest rounds up to whole bytes.
        const int width = std::max(1, static_cast<int>(std::bit_width(acc)));
        bits = (std::min(width, bits) + 7) / 8 * 8;
        for (; bits > 0; bits -= 8, acc >>= 8) bytes.push_back(static_cast<unsigned char>(acc));
        return true;
      }
      bytes.push_back(static_cast<unsigned char>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }

 private:
  bool refill() {
    m_position = 0;
    m_count = m_below->GetBytesBL(m_buffer, sizeof m_buffer);
    return m_count > 0;
  }

  CByteLayerRead* m_below;
  size_t m_position = 0;
  size_t m_count = 0;
  byte m_heldNibble = 0;
  bool m_held = false;
  byte m_buffer[4096];
};

}  // namespace

bool CStreamUnserializer::Unserialize(CByteLayerRead* reader) {
  WholeNumberReader numbers(reader);
  auto cancel = [this] {
    target->OnCancel();
    return false;
  };
  if (!target->OnBegin()) return cancel();
  std::vector<unsigned char> number;
  number.reserve(64);
  for (;;) {
    bool complete = numbers.Next(number);
    if (number.empty()) return target->OnEnd();
    if (complete && number.size() == 1 && number[0] == 0) {
      // The escape: the next number is a command. One of one byte is an event; any other (or
      // one cut by the end) is dropped.
      complete = numbers.Next(number);
      if (complete && number.size() == 1) {
        bool ok = true;
        if (number[0] == 0) ok = target->OnMarkBegin();
        if (number[0] == 1) ok = target->OnMarkEnd();
        if (!ok) return cancel();
      }
      continue;
    }
    // A data number is the primitive's value plus 1.
    for (unsigned char& b : number)
      if (b-- != 0) break;
    if (!target->OnPrimitiveBegin() || !target->OnPrimitiveBytes(number.data(), number.size()))
      return cancel();
    if (complete && !target->OnPrimitiveEnd()) return cancel();
  }
}
