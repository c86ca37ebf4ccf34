// The number layer: numbers (runs of bytes, least significant first, the last flagged) packed
// as 3-bit groups, one group per nibble, bit 3 set while more groups of the number follow.
// Two nibbles make a byte, the earlier one in the low four bits.
#pragma once

#include <cstdint>

#include "serial/StreamLayers.h"

class CNumberLayerWriteNibble : public CNumberLayerWrite {
 public:
  // Completes an odd last nibble (bit 3 set, high nibble 0), then flushes the byte layer.
  bool Flush() override;

 protected:
  explicit CNumberLayerWriteNibble(CByteLayerWrite* below) : below(below) {}
  bool PutNextNibble(byte n) {
    if (!pending) {
      pendingNibble = n & 0x0F;
      pending = true;
      return true;
    }
    if (!below->PutNextByte(static_cast<byte>(pendingNibble | (n << 4)))) return false;
    pending = false;
    return true;
  }

 private:
  CByteLayerWrite* below;
  byte pendingNibble = 0;
  bool pending = false;
};

class CNumberLayerWriteNibs : public CNumberLayerWriteNibble {
 public:
  explicit CNumberLayerWriteNibs(CByteLayerWrite* below) : CNumberLayerWriteNibble(below) {}
  bool PutNextByte(byte b, bool last) override;

 private:
  uint32_t accumulator = 0;
  int bitCount = 0;
};

class CNumberLayerReadNibble : public CNumberLayerRead {
 protected:
  explicit CNumberLayerReadNibble(CByteLayerRead* below) : below(below) {}
  byte GetNextNibbleNL();
  bool HasMoreNibblesNL() { return held || below->HasMoreBytesBL(); }

 private:
  CByteLayerRead* below;
  byte heldNibble = 0;
  bool held = false;
};

class CNumberLayerReadNibs : public CNumberLayerReadNibble {
 public:
  explicit CNumberLayerReadNibs(CByteLayerRead* below) : CNumberLayerReadNibble(below) {}
  bool HasMoreBytesNL() override;
  byte GetNextByteNL(bool& last) override;

 private:
  void trim();

  uint32_t accumulator = 0;
  int bitCount = 0;
  bool ended = false;
  bool trimmed = false;  // the ended number's bit count is already cut and rounded
};
