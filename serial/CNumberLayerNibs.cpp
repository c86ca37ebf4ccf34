#include "serial/CNumberLayerNibs.h"

#include <algorithm>
#include <bit>

// The added bit 3 makes the last nibble a more-follows nibble and the zero high nibble one more
// group of value 0, which changes no number.
bool CNumberLayerWriteNibble::Flush() {
  if (pending) {
    if (!below->PutNextByte(static_cast<byte>(pendingNibble | 0x08))) return false;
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

byte CNumberLayerReadNibble::GetNextNibbleNL() {
  if (held) {
    held = false;
    return heldNibble;
  }
  byte b = below->GetNextByteBL();
  heldNibble = static_cast<byte>(b >> 4);
  held = true;
  return b & 0x0F;
}

bool CNumberLayerReadNibs::HasMoreBytesNL() {
  if (bitCount >= 8 && (!ended || trimmed)) return true;
  while (bitCount < 8 && !ended && HasMoreNibblesNL()) {
    byte n = GetNextNibbleNL();
    accumulator |= static_cast<uint32_t>(n & 7) << bitCount;
    bitCount += 3;
    if (!(n & 8)) ended = true;
  }
  if (ended && !trimmed) trim();
  return bitCount >= 8;
}

// Once a number has ended: drop high zero bits, keep at least one, round up to whole bytes.
// The accumulator never holds bits at or above the count, so the cut count is its bit width.
void CNumberLayerReadNibs::trim() {
  const int width = std::max(1, static_cast<int>(std::bit_width(accumulator)));
  if (width < bitCount) bitCount = width;
  bitCount = (bitCount + 7) / 8 * 8;
  trimmed = true;
}

byte CNumberLayerReadNibs::GetNextByteNL(bool& last) {
  byte b = static_cast<byte>(accumulator);
  last = ended && bitCount <= 8;
  accumulator >>= 8;
  bitCount -= 8;
  trimmed = false;
  if (last) {
    ended = false;
    accumulator = 0;
    bitCount = 0;
  }
  return b;
}
