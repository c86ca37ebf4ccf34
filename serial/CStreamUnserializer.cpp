#include "serial/CStreamUnserializer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The nibs layer read a whole number at a time: the bytes CNumberLayerReadNibs hands out for one
// number, in one loop with its state in locals rather than a call per byte.
class WholeNumberReader {
 public:
  explicit WholeNumberReader(CByteLayerRead* below) : m_below(below) {}

  // The next number's bytes (least significant first): `number` points at `size` bytes of its
  // own, writable until the next call. False when the stream ended inside the number: the bytes
  // are then the whole bytes it gave before the end (none: nothing is left). The bytes of the
  // stream are taken whole, both nibbles at once; the reading position is worked on in locals:
  // stores of bytes would otherwise make the compiler reload every member.
  bool Next(unsigned char*& number, size_t& size) {
    if (nextNibble(number, size)) return true;
    if (nextShort(number, size)) return true;
    size_t position = m_position;
    size_t count = m_count;
    size_t used = 0;
    uint32_t acc = 0;
    unsigned bits = 0;  // in acc; fewer than 8 at the top of the loop
    bool complete = false;
    if (m_held) {
      m_held = false;
      acc = m_heldNibble & 7u;
      bits = 3;
      if (!(m_heldNibble & 8)) {
        used = finish(used, acc, bits, 0);
        complete = true;
      }
    }
    while (!complete) {
      if (position == count) {
        if (!refill()) break;
        position = 0;
        count = m_count;
      }
      const unsigned b = m_buffer[position++];
      acc |= (b & 7u) << bits;
      if (!(b & 0x08)) {
        // The high nibble starts the next number.
        m_held = true;
        m_heldNibble = static_cast<byte>(b >> 4);
        used = finish(used, acc, bits + 3, bits);
        complete = true;
        break;
      }
      acc |= ((b >> 4) & 7u) << (bits + 3);
      bits += 6;
      if (!(b & 0x80)) {
        used = finish(used, acc, bits, bits - 3);
        complete = true;
        break;
      }
      if (bits >= 8) {
        used = put(used, static_cast<unsigned char>(acc));
        acc >>= 8;
        bits -= 8;
      }
    }
    m_position = position;
    m_count = count;
    number = used > sizeof m_short ? m_long.data() : m_short;
    size = used;
    return complete;
  }

 private:
  // A number of at most 16 nibbles (the held one among them) that ends within the next 8 bytes
  // of the buffer, taken with word operations; false, with nothing taken, for any other. Its
  // bytes are those of the loop in Next (see finish).
  bool nextShort(unsigned char*& number, size_t& size) {
    if (m_count - m_position < 8) return false;
    uint64_t w;
    std::memcpy(&w, m_buffer + m_position, 8);
    w = le64(w);
    const unsigned held = m_held ? 1 : 0;
    if (held) w = (w << 4) | m_heldNibble;
    const uint64_t stops = ~w & 0x8888888888888888ull;
    if (stops == 0) return false;
    const unsigned last = static_cast<unsigned>(std::countr_zero(stops)) / 4;  // nibble index
    const unsigned bits = 3 * (last + 1);
    uint64_t x = w & 0x7777777777777777ull;
    x = (x & 0x0707070707070707ull) | ((x >> 1) & 0x3838383838383838ull);
    x = (x & 0x003F003F003F003Full) | ((x >> 2) & 0x0FC00FC00FC00FC0ull);
    x = (x & 0x00000FFF00000FFFull) | ((x >> 4) & 0x00FFF00000FFF000ull);
    x = (x & 0xFFFFFFull) | ((x >> 8) & 0xFFFFFF000000ull);
    x &= (uint64_t{1} << bits) - 1;
    const unsigned whole = (bits - 3) / 8;
    const uint64_t rest = x >> (8 * whole);
    const unsigned width = std::max(1u, static_cast<unsigned>(std::bit_width(rest)));
    const size_t used = whole + (width + 7) / 8;
    for (size_t i = 0; i < used; ++i, x >>= 8) m_short[i] = static_cast<unsigned char>(x);
    const unsigned taken = last + 1 - held;  // nibbles of the buffer
    m_position += taken / 2;
    if (taken % 2) {
      m_held = true;
      m_heldNibble = static_cast<byte>(m_buffer[m_position++] >> 4);
    } else {
      m_held = false;
    }
    number = m_short;
    size = used;
    return true;
  }
  static uint64_t le64(uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(v);
    return v;
  }

  // A number of one nibble (every command and escape is one); false, with nothing taken, for a
  // longer one.
  bool nextNibble(unsigned char*& number, size_t& size) {
    if (m_held) {
      if (m_heldNibble & 8) return false;
      m_held = false;
      m_short[0] = m_heldNibble & 7;
    } else {
      if (m_position == m_count) return false;
      const byte b = m_buffer[m_position];
      if (b & 8) return false;
      ++m_position;
      m_held = true;
      m_heldNibble = static_cast<byte>(b >> 4);
      m_short[0] = b & 7;
    }
    number = m_short;
    size = 1;
    return true;
  }
  // The end of a number: `bits` bits in acc, of which `before` came before its last nibble. A
  // reader taking one nibble at a time has passed on every whole byte of those before the last
  // nibble; of the rest, high zero bits go, at least one stays, and the rest rounds up to whole
  // bytes. The next index.
  size_t finish(size_t used, uint32_t acc, unsigned bits, unsigned before) {
    for (; before >= 8; before -= 8, bits -= 8, acc >>= 8) used = put(used, static_cast<unsigned char>(acc));
    const unsigned width = std::max(1u, static_cast<unsigned>(std::bit_width(acc)));
    for (unsigned left = (std::min(width, bits) + 7) / 8; left > 0; --left, acc >>= 8)
      used = put(used, static_cast<unsigned char>(acc));
    return used;
  }
  // Stores the number's byte at `index` (the short buffer, then the long one); the next index.
  size_t put(size_t index, unsigned char b) {
    if (index < sizeof m_short) {
      m_short[index] = b;
    } else {
      putLong(index, b);
    }
    return index + 1;
  }
  [[gnu::noinline]] void putLong(size_t index, unsigned char b) {
    if (index == sizeof m_short) m_long.assign(m_short, m_short + sizeof m_short);
    m_long.push_back(b);
  }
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
  unsigned char m_short[32];
  std::vector<unsigned char> m_long;
};

}  // namespace

bool CStreamUnserializer::Unserialize(CByteLayerRead* reader) {
  WholeNumberReader numbers(reader);
  auto cancel = [this] {
    target->OnCancel();
    return false;
  };
  if (!target->OnBegin()) return cancel();
  unsigned char* number = nullptr;
  size_t size = 0;
  for (;;) {
    bool complete = numbers.Next(number, size);
    if (size == 0) return target->OnEnd();
    if (complete && size == 1 && number[0] == 0) {
      // The escape: the next number is a command. One of one byte is an event; any other (or
      // one cut by the end) is dropped.
      complete = numbers.Next(number, size);
      if (complete && size == 1) {
        bool ok = true;
        if (number[0] == 0) ok = target->OnMarkBegin();
        if (number[0] == 1) ok = target->OnMarkEnd();
        if (!ok) return cancel();
      }
      continue;
    }
    // A data number is the primitive's value plus 1.
    for (size_t i = 0; i < size; ++i)
      if (number[i]-- != 0) break;
    if (complete) {
      if (!target->OnPrimitive(number, size)) return cancel();
      continue;
    }
    if (!target->OnPrimitiveBegin() || !target->OnPrimitiveBytes(number, size)) return cancel();
  }
}
