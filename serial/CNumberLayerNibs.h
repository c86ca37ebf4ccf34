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
  // The byte layers of this library are called directly, without a virtual call per byte.
  bool putBelow(byte b) {
    if (file) return file->PutNextByte(b);
    if (memory) return memory->PutNextByte(b);
    return below->PutNextByte(b);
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
