#include "serial/CStreamUnserializer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The nibs layer read a whole number at a time: the bytes CNumberLayerReadNibs hands out for one
// number. The reading position counts nibbles; the earlier nibble of a byte is its low one.
class WholeNumberReader {
 public:
  explicit WholeNumberReader(CByteLayerRead* below) : m_below(below) {}

  // The next number's bytes (least significant first): `number` points at `size` bytes of its
  // own, writable until the next call. False when the stream ended inside the number: the bytes
  // are then the whole bytes it gave before the end (none: nothing is left).
  [[gnu::always_inline]] bool Next(unsigned char*& number, size_t& size) {
    if (nextNibble(number, size)) return true;
    if (nextFast(number, size)) return true;
    return nextSlow(number, size);
  }

  // A number that ends within the buffer, without its first nibble taken alone (see nextFast).
  bool NextLong(unsigned char*& number, size_t& size) { return nextFast(number, size); }
  // The reading position (in nibbles), the bytes in the buffer and the buffer itself, for a
  // caller that takes numbers from windows itself between calls of Next; it sets the position
  // back before it calls Next again.
  size_t Position() const { return m_nibble; }
  void SetPosition(size_t nibble) { m_nibble = nibble; }
  size_t Count() const { return m_count; }
  const byte* Buffer() const { return m_buffer; }
  // Whether sixteen nibbles from nibble p on are in a buffer of `count` bytes, and those nibbles.
  static bool HasWindow(size_t count, size_t p) { return count - (p >> 1) >= 9; }
  static uint64_t WindowAt(const byte* buffer, size_t p) {
    const size_t at = p >> 1;
    uint64_t low;
    std::memcpy(&low, buffer + at, 8);
    low = le64(low);
    const uint64_t odd = p & 1;
    const uint64_t high = buffer[at + 8];
    return (low >> (4 * odd)) | ((high << 60) & (0 - odd));
  }
  // The short buffer, for a number taken from the window.
  unsigned char* Short() { return m_short; }
  // The bytes of a number of at most sixteen nibbles that ends in `stops` (the window's nibbles
  // without bit 3), as nextFast gives them: the value in `value`, their count returned. Every
  // whole byte before the last nibble counts; past those, the value's own bytes (at least one):
  // so the larger of the two counts. The value's width is taken with its lowest bit set, which
  // changes nothing but spares the test for zero.
  static size_t Ended(uint64_t w, uint64_t stops, unsigned int& nibbles, uint64_t& value) {
    const unsigned last = static_cast<unsigned>(std::countr_zero(stops)) / 4;
    const unsigned bits = 3 * (last + 1);
    value = groups(w) & ((uint64_t{1} << bits) - 1);
    const unsigned atLeast = (bits - 3) / 8 + 1;
    const auto own = static_cast<unsigned>(std::bit_width(value | 1) + 7) / 8;
    nibbles = last + 1;
    return std::max(atLeast, own);
  }
  static void Store(unsigned char* to, uint64_t x) {
    x = le64(x);
    std::memcpy(to, &x, 8);
  }

 private:
  // A number of one nibble (every command and escape is one); false, with nothing taken, for a
  // longer one.
  [[gnu::always_inline]] bool nextNibble(unsigned char*& number, size_t& size) {
    if ((m_nibble >> 1) == m_count) return false;
    const unsigned n = (m_buffer[m_nibble >> 1] >> (4 * (m_nibble & 1))) & 0x0F;
    if (n & 8) return false;
    ++m_nibble;
    m_short[0] = static_cast<unsigned char>(n);
    number = m_short;
    size = 1;
    return true;
  }
  // A number that ends within the bytes the buffer holds, taken sixteen nibbles at a time with
  // word operations; false, with nothing taken, for any other (near the end of the buffer, or
  // longer than the short buffer holds). Its bytes are those of nextSlow: each window of sixteen
  // nibbles without an end gives six whole bytes; in the last window, every whole byte before
  // its last nibble counts, and of the rest high zero bits go, at least one stays, and the rest
  // rounds up to whole bytes.
  [[gnu::always_inline]] bool nextFast(unsigned char*& number, size_t& size) {
    size_t p = m_nibble;
    size_t out = 0;
    for (;;) {
      if (!HasWindow(m_count, p)) return false;
      const uint64_t w = window(p);
      const uint64_t stops = ~w & 0x8888888888888888ull;
      if (stops) {
        unsigned int nibbles = 0;
        uint64_t x = 0;
        size = out + Ended(w, stops, nibbles, x);
        store(out, x);
        m_nibble = p + nibbles;
        number = m_short;
        return true;
      }
      if (out + 6 + 8 > sizeof m_short) return false;
      store(out, groups(w));
      out += 6;
      p += 16;
    }
  }

  // Sixteen nibbles from nibble p on (at least nine bytes must be left from its byte on).
  uint64_t window(size_t p) const { return WindowAt(m_buffer, p); }
  // The 3-bit groups of sixteen nibbles side by side: 48 bits.
  static uint64_t groups(uint64_t w) {
    uint64_t x = w & 0x7777777777777777ull;
    x = (x & 0x0707070707070707ull) | ((x >> 1) & 0x3838383838383838ull);
    x = (x & 0x003F003F003F003Full) | ((x >> 2) & 0x0FC00FC00FC00FC0ull);
    x = (x & 0x00000FFF00000FFFull) | ((x >> 4) & 0x00FFF00000FFF000ull);
    return (x & 0xFFFFFFull) | ((x >> 8) & 0xFFFFFF000000ull);
  }
  void store(size_t at, uint64_t x) {
    x = le64(x);
    std::memcpy(m_short + at, &x, 8);
  }
  static uint64_t le64(uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(v);
    return v;
  }

  // One nibble at a time, refilling the buffer when it is used up.
  [[gnu::noinline]] bool nextSlow(unsigned char*& number, size_t& size) {
    size_t used = 0;
    uint32_t acc = 0;
    unsigned bits = 0;  // in acc; fewer than 8 at the top of the loop
    bool complete = false;
    for (;;) {
      if ((m_nibble >> 1) == m_count && !refill()) break;
      const unsigned n = (m_buffer[m_nibble >> 1] >> (4 * (m_nibble & 1))) & 0x0F;
      ++m_nibble;
      acc |= (n & 7u) << bits;
      if (!(n & 8)) {
        used = finish(used, acc, bits + 3, bits);
        complete = true;
        break;
      }
      bits += 3;
      if (bits >= 8) {
        used = put(used, static_cast<unsigned char>(acc));
        acc >>= 8;
        bits -= 8;
      }
    }
    number = used > sizeof m_short ? m_long.data() : m_short;
    size = used;
    return complete;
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
  // Only once every byte is used: a layer below may hold no more than it was asked for so far.
  bool refill() {
    m_nibble = 0;
    m_count = m_below->GetBytesBL(m_buffer, sizeof m_buffer);
    return m_count > 0;
  }

  CByteLayerRead* m_below;
  size_t m_nibble = 0;  // the reading position in nibbles
  size_t m_count = 0;   // bytes in the buffer
  byte m_buffer[4096];
  unsigned char m_short[64];
  std::vector<unsigned char> m_long;
};

}  // namespace

bool CStreamUnserializer::Unserialize(CByteLayerRead* reader) {
  WholeNumberReader numbers(reader);
  ISerial* const to = target.get();
  auto cancel = [to] {
    to->OnCancel();
    return false;
  };
  if (!to->OnBegin()) return cancel();
  unsigned char* number = nullptr;
  size_t size = 0;
  // The reading position and the buffer's fill in locals: the events' calls cannot change them.
  const byte* const buffer = numbers.Buffer();
  unsigned char* const shortNumber = numbers.Short();
  size_t p = numbers.Position();
  size_t count = numbers.Count();
  auto next = [&](unsigned char*& bytes, size_t& length) {
    numbers.SetPosition(p);
    const bool complete = numbers.Next(bytes, length);
    p = numbers.Position();
    count = numbers.Count();
    return complete;
  };
  for (;;) {
    // The common numbers straight from a window of the buffer: the escape with a command of one
    // nibble, and data numbers that end within the buffer. The rest, as any number near the end
    // of the buffer, goes on below.
    if (WholeNumberReader::HasWindow(count, p)) {
      const uint64_t w = WholeNumberReader::WindowAt(buffer, p);
      if (!(w & 0x08)) {
        const auto n = static_cast<unsigned char>(w & 0x07);
        if (n != 0) {
          p += 1;
          shortNumber[0] = static_cast<unsigned char>(n - 1);
          if (!to->OnPrimitive(shortNumber, 1)) return cancel();
          continue;
        }
        if (!(w & 0x80)) {
          p += 2;
          const auto command = static_cast<unsigned>((w >> 4) & 0x07);
          bool ok = true;
          if (command == 0) ok = to->OnMarkBegin();
          if (command == 1) ok = to->OnMarkEnd();
          if (!ok) return cancel();
          continue;
        }
      } else if (const uint64_t stops = ~w & 0x8888888888888888ull) {
        unsigned int nibbles = 0;
        uint64_t value = 0;
        size = WholeNumberReader::Ended(w, stops, nibbles, value);
        if (size != 1 || (value & 0xFF) != 0) {
          // Less 1 with the borrow running through every byte: the bytes' loop below.
          p += nibbles;
          WholeNumberReader::Store(shortNumber, value - 1);
          if (!to->OnPrimitive(shortNumber, size)) return cancel();
          continue;
        }
      } else {
        numbers.SetPosition(p);
        if (numbers.NextLong(number, size)) {
          // Sixteen nibbles or more: six bytes at least, so never the escape.
          p = numbers.Position();
          for (size_t i = 0; i < size; ++i)
            if (number[i]-- != 0) break;
          if (!to->OnPrimitive(number, size)) return cancel();
          continue;
        }
      }
    }
    bool complete = next(number, size);
    if (size == 0) return to->OnEnd();
    if (complete && size == 1 && number[0] == 0) {
      // The escape: the next number is a command. One of one byte is an event; any other (or
      // one cut by the end) is dropped.
      complete = next(number, size);
      if (complete && size == 1) {
        bool ok = true;
        if (number[0] == 0) ok = to->OnMarkBegin();
        if (number[0] == 1) ok = to->OnMarkEnd();
        if (!ok) return cancel();
      }
      continue;
    }
    // A data number is the primitive's value plus 1.
    for (size_t i = 0; i < size; ++i)
      if (number[i]-- != 0) break;
    if (complete) {
      if (!to->OnPrimitive(number, size)) return cancel();
      continue;
    }
    if (!to->OnPrimitiveBegin() || !to->OnPrimitiveBytes(number, size)) return cancel();
  }
}
