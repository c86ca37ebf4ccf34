// The number layer: numbers (runs of bytes, least significant first, the last flagged) packed
// as 3-bit groups, one group per nibble, bit 3 set while more groups of the number follow.
// Two nibbles make a byte, the earlier one in the low four bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "serial/CByteLayerFile.h"
#include "serial/MemoryByteLayer.h"
#include "serial/CNumberLayer.h"

class CNumberLayerWriteNibble : public CNumberLayerWrite {
 public:
  // Completes an odd last nibble (bit 3 set, high nibble 0), then flushes the byte layer.
  bool Flush() override;
  // The same as PutNextNibble for each, with the bytes handed below in one call.
  bool PutNibbles(const byte* nibbles, size_t count);
  // The 3-bit groups of `value` (at least one), bit 3 set on all but the last, in one call below.
  bool PutGroups(uint64_t value);
  // Two whole nibbles (the earlier in `first`): what PutGroups of two one-group values gives.
  bool PutNibblePair(byte first, byte second);

 protected:
  explicit CNumberLayerWriteNibble(CByteLayerWrite* below)
      : below(below),
        file(dynamic_cast<CByteLayerFileWrite*>(below)),
        memory(dynamic_cast<skarn::MemoryByteLayerWrite*>(below)) {}
  bool PutNextNibble(byte n) {
    if (!pending) {
      pendingNibble = n & 0x0F;
      pending = true;
      return true;
    }
    if (!putBelow(static_cast<byte>(pendingNibble | (n << 4)))) return false;
    pending = false;
    return true;
  }

 private:
  bool putGroupsOneByOne(uint64_t value);
  // The byte layers of this library are called directly, without a virtual call per byte.
  bool putBelow(byte b) {
    if (file) return file->PutNextByte(b);
    if (memory) return memory->PutNextByte(b);
    return below->PutNextByte(b);
  }
  // The low `count` bytes of `word` (at most 8), least significant first.
  bool putBelowWord(uint64_t word, size_t count) {
    if (memory) return memory->PutWord(word, count);
    for (size_t i = 0; i < count; ++i)
      if (!putBelow(static_cast<byte>(word >> (8 * i)))) return false;
    return true;
  }
  bool putBelow(const byte* bytes, size_t count) {
    if (memory) return memory->PutBytes(bytes, count);
    for (size_t i = 0; i < count; ++i)
      if (!putBelow(bytes[i])) return false;
    return true;
  }

  CByteLayerWrite* below;
  CByteLayerFileWrite* file;            // below, when it is a file
  skarn::MemoryByteLayerWrite* memory;  // below, when it is memory
  byte pendingNibble = 0;
  bool pending = false;
};

class CNumberLayerWriteNibs final : public CNumberLayerWriteNibble {
 public:
  explicit CNumberLayerWriteNibs(CByteLayerWrite* below) : CNumberLayerWriteNibble(below) {}
  bool PutNextByte(byte b, bool last) override;
  // A whole number at once (`count` bytes, least significant first): the same nibbles as its
  // bytes one by one, for a number that starts where the last one ended (AtNumberStart).
  bool PutNumber(const byte* value, size_t count);
  // The escape number 0 and then the one-byte command `c`, for a number layer at a number start.
  bool PutCommand(byte c);
  bool AtNumberStart() const { return accumulator == 0 && bitCount == 0; }

 private:
  uint32_t accumulator = 0;
  int bitCount = 0;
};

// Takes the bytes from the layer below a block at a time, so that a run of bytes crosses the
// byte layer in one call.
class CNumberLayerReadNibble : public CNumberLayerRead {
 protected:
  explicit CNumberLayerReadNibble(CByteLayerRead* below) : below(below) {}
  byte GetNextNibbleNL() {
    if (held) {
      held = false;
      return heldNibble;
    }
    byte b = buffer[position++];
    heldNibble = static_cast<byte>(b >> 4);
    held = true;
    return b & 0x0F;
  }
  bool HasMoreNibblesNL() { return held || position < count || refill(); }

 private:
  static constexpr size_t kBufferSize = 256;

  bool refill();

  CByteLayerRead* below;
  size_t position = 0;
  size_t count = 0;
  byte heldNibble = 0;
  bool held = false;
  byte buffer[kBufferSize];
};

class CNumberLayerReadNibs final : public CNumberLayerReadNibble {
 public:
  explicit CNumberLayerReadNibs(CByteLayerRead* below) : CNumberLayerReadNibble(below) {}
  bool HasMoreBytesNL() override {
    if (bitCount >= 8 && (!ended || trimmed)) return true;
    return fill();
  }
  byte GetNextByteNL(bool& last) override {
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

 private:
  bool fill();

  uint32_t accumulator = 0;
  int bitCount = 0;
  bool ended = false;
  bool trimmed = false;  // the ended number's bit count is already cut and rounded
};
