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

// A refused byte leaves the first nibble of the refused byte pending (the one that was pending
// before it, if any), as nibble-by-nibble writing does.
bool CNumberLayerWriteNibble::putNibbleWordBelow(uint64_t word, unsigned int count) {
  const uint64_t run = pending ? word << 4 | pendingNibble : word;
  const unsigned int total = count + (pending ? 1 : 0);
  if (!putBelowWord(run, total / 2)) {
    pendingNibble = run & 0x0F;
    pending = true;
    return false;
  }
  pending = total & 1;
  pendingNibble = static_cast<byte>((word >> (4 * (count - 1))) & 0x0F);
  return true;
}

bool CNumberLayerWriteNibble::putNibblePairBelow(byte first, byte second) {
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

bool CNumberLayerWriteNibble::putWideGroups(uint64_t value) {
  return PutSixBytes(value & 0xFFFFFFFFFFFFull) && PutGroups(value >> 48);
}

// The groups of the value's significant bits, at least one, bit 3 set on all but the last: what
// the byte-by-byte path gives, since it drops high zero groups as well. Six bytes are sixteen
// whole groups, so a long number goes six bytes at a time until its last eight bytes or fewer.
bool CNumberLayerWriteNibs::PutNumber(const byte* value, size_t count) {
  size_t top = count;
  while (top > 0 && value[top - 1] == 0) --top;
  size_t i = 0;
  for (; top - i > 8; i += 6) {
    uint64_t six = 0;
    std::memcpy(&six, value + i, 6);
    if (!PutSixBytes(six)) return false;
  }
  return PutGroups(LoadBytes(value + i, top - i));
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
