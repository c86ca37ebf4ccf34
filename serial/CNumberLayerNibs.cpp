#include "serial/CNumberLayerNibs.h"

#include <algorithm>
#include <bit>

// The added bit 3 makes the last nibble a more-follows nibble and the zero high nibble one more
// group of value 0, which changes no number.
bool CNumberLayerWriteNibble::Flush() {
  if (pending) {
    if (!putBelow(static_cast<byte>(pendingNibble | 0x08))) return false;
    pending = false;
  }
  return below->Flush();
}

// The accumulator and its bit count are worked on in locals and stored back on every way out.
bool CNumberLayerWriteNibs::PutNextByte(byte b, bool last) {
  uint32_t acc = accumulator;
  int bits = bitCount;
  bool ok = true;
  if (b != 0) {
    while (bits > 6) {
      if (!(ok = PutNextNibble(static_cast<byte>((acc & 7) | 8)))) break;
      acc >>= 3;
      bits -= 3;
    }
    if (ok) acc |= static_cast<uint32_t>(b) << bits;
  }
  if (ok) {
    bits += 8;
    while (acc > 7) {
      if (!(ok = PutNextNibble(static_cast<byte>((acc & 7) | 8)))) break;
      acc >>= 3;
      bits -= 3;
    }
  }
  if (ok && last) {
    ok = PutNextNibble(static_cast<byte>(acc & 7));
    if (ok) {
      acc = 0;
      bits = 0;
    }
  }
  accumulator = acc;
  bitCount = bits;
  return ok;
}

bool CNumberLayerWriteNibble::PutNibbles(const byte* nibbles, size_t count) {
  byte out[64];
  size_t i = 0;
  while (i < count) {
    size_t k = 0;
    if (pending) {
      out[k++] = static_cast<byte>(pendingNibble | (nibbles[i++] << 4));
      pending = false;
    }
    for (; i + 1 < count && k < sizeof out; i += 2)
      out[k++] = static_cast<byte>(nibbles[i] | (nibbles[i + 1] << 4));
    if (i + 1 == count) {
      pendingNibble = nibbles[i++] & 0x0F;
      pending = true;
    }
    if (!putBelow(out, k)) {
      // As with one nibble at a time: a refused byte stays pending, so the flush fails too.
      pendingNibble = out[0] & 0x0F;
      pending = true;
      return false;
    }
  }
  return true;
}

namespace {

// The 3-bit groups of a value below 2^45, each in the low bits of its own nibble: 24-bit halves
// into 32-bit lanes, 12-bit halves into 16-bit lanes, 6-bit halves into bytes, 3-bit halves into
// nibbles.
uint64_t SpreadGroups(uint64_t x) {
  x = (x & 0x0000000000FFFFFFull) | ((x << 8) & 0x00FFFFFF00000000ull);
  x = (x & 0x00000FFF00000FFFull) | ((x << 4) & 0x0FFF00000FFF0000ull);
  x = (x & 0x003F003F003F003Full) | ((x << 2) & 0x3F003F003F003F00ull);
  return (x & 0x0707070707070707ull) | ((x << 1) & 0x7070707070707070ull);
}

}  // namespace

// Values below 2^45 (at most 15 groups, 16 nibbles with a pending one) are spread into one word
// of nibbles and stored at once; larger ones go group by group.
bool CNumberLayerWriteNibble::PutGroups(uint64_t value) {
  if (value >> 45) return putGroupsOneByOne(value);
  const int groups = value ? (static_cast<int>(std::bit_width(value)) + 2) / 3 : 1;
  uint64_t word = SpreadGroups(value);
  word |= 0x8888888888888888ull & ((uint64_t(1) << (4 * (groups - 1))) - 1);  // more follows
  int nibbles = groups;
  if (pending) {
    word = word << 4 | pendingNibble;
    ++nibbles;
  }
  const auto whole = static_cast<size_t>(nibbles / 2);
  if (whole && !putBelowWord(word, whole)) {
    pendingNibble = word & 0x0F;
    pending = true;
    return false;
  }
  pending = nibbles & 1;
  pendingNibble = pending ? static_cast<byte>((word >> (4 * (nibbles - 1))) & 0x0F) : 0;
  return true;
}

bool CNumberLayerWriteNibble::putGroupsOneByOne(uint64_t value) {
  byte out[16];
  size_t k = 0;
  byte half = pendingNibble;
  bool odd = pending;
  do {
    byte nibble = static_cast<byte>(value & 7);
    value >>= 3;
    if (value) nibble |= 8;
    if (odd) {
      out[k++] = static_cast<byte>(half | (nibble << 4));
      odd = false;
    } else {
      half = nibble;
      odd = true;
    }
  } while (value);
  if (k && !putBelow(out, k)) {
    pendingNibble = out[0] & 0x0F;
    pending = true;
    return false;
  }
  pendingNibble = half;
  pending = odd;
  return true;
}

// The groups of the value's significant bits, at least one, bit 3 set on all but the last: what
// the byte-by-byte path gives, since it drops high zero groups as well.
bool CNumberLayerWriteNibs::PutNumber(const byte* value, size_t count) {
  size_t top = count;
  while (top > 0 && value[top - 1] == 0) --top;
  if (top <= 8) {
    uint64_t small = 0;
    for (size_t i = top; i-- > 0;) small = small << 8 | value[i];
    return PutGroups(small);
  }
  const size_t width = 8 * (top - 1) + static_cast<size_t>(std::bit_width(value[top - 1]));
  const size_t groups = (width + 2) / 3;
  byte nibbles[96];
  size_t held = 0;
  uint32_t acc = 0;
  int bits = 0;
  size_t next = 0;
  for (size_t g = 0; g < groups; ++g) {
    if (bits < 3) {
      if (next < top) acc |= static_cast<uint32_t>(value[next++]) << bits;
      bits += 8;
    }
    nibbles[held++] = static_cast<byte>((acc & 7) | (g + 1 < groups ? 8 : 0));
    acc >>= 3;
    bits -= 3;
    if (held == sizeof nibbles) {
      if (!PutNibbles(nibbles, held)) return false;
      held = 0;
    }
  }
  return PutNibbles(nibbles, held);
}

// A refused byte leaves the nibble that was pending before it pending, as PutGroups does.
bool CNumberLayerWriteNibble::PutNibblePair(byte first, byte second) {
  if (!pending) {
    if (putBelow(static_cast<byte>(first | second << 4))) return true;
    pendingNibble = first;
    pending = true;
    return false;
  }
  if (!putBelow(static_cast<byte>(pendingNibble | first << 4))) return false;
  pendingNibble = second;
  return true;
}

bool CNumberLayerWriteNibs::PutCommand(byte c) {
  if (c > 7) return PutGroups(0) && PutGroups(c);
  return PutNibblePair(0, c);
}

bool CNumberLayerReadNibble::refill() {
  position = 0;
  count = below->GetBytesBL(buffer, kBufferSize);
  return count > 0;
}

// The state is worked on in locals (stores of bytes would otherwise make the compiler reload
// every member) and stored back on the way out.
bool CNumberLayerReadNibs::fill() {
  uint32_t acc = accumulator;
  int bits = bitCount;
  bool end = ended;
  while (bits < 8 && !end) {
    if (!HasMoreNibblesNL()) break;
    const byte n = GetNextNibbleNL();
    acc |= static_cast<uint32_t>(n & 7) << bits;
    bits += 3;
    end = !(n & 8);
  }
  accumulator = acc;
  bitCount = bits;
  ended = end;
  if (ended && !trimmed) {
    // Once a number has ended: drop high zero bits, keep at least one, round up to whole bytes.
    // The accumulator never holds bits at or above the count, so the cut count is its bit width.
    const int width = std::max(1, static_cast<int>(std::bit_width(accumulator)));
    if (width < bitCount) bitCount = width;
    bitCount = (bitCount + 7) / 8 * 8;
    trimmed = true;
  }
  return bitCount >= 8;
}
