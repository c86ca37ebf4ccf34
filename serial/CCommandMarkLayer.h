// The command layer: data numbers and command numbers over one number layer. Every data number
// travels as its value plus 1; the number 0 is the escape in front of a command number.
#pragma once

#include <cstdint>
#include <vector>

#include "serial/CNumberLayerNibs.h"
#include "serial/CCommandLayer.h"

// Over the nibs layer the calls below go straight to it, without a virtual call per byte.
class CCommandMarkLayerWrite final : public CCommandLayerWrite {
 public:
  explicit CCommandMarkLayerWrite(CNumberLayerWrite* below)
      : below(below), nibs(dynamic_cast<CNumberLayerWriteNibs*>(below)) {}
  bool PutNextByte(byte b, bool last) override;
  bool Flush() override { return below->Flush(); }
  // Only between data numbers: the escape, then the command byte unshifted.
  bool PutNextCommandByte(byte c, bool last) override;
  // A whole data number (its bytes least significant first; no bytes is the value 0), the same
  // as its bytes one by one.
  bool PutDataNumber(std::vector<byte>& value);
  // A number of up to eight bytes at a number start goes to the nibs layer as one value plus 1.
  bool PutDataNumber(const byte* value, size_t count) {
    if (count <= 8 && atStart && nibs && nibs->AtNumberStart()) {
      const uint64_t small = CNumberLayerWriteNibble::LoadBytes(value, count);
      if (count < 8 || small != ~uint64_t(0)) {
        carry = 0;
        return nibs->PutGroups(small + 1);
      }
    }
    return putLongDataNumber(value, count);
  }
  // Between numbers (no number begun here).
  bool AtStart() const { return atStart; }
  // PutNextCommandByte(c, true), packed in one step at a number start.
  bool PutCommand(byte c) {
    if (!atStart || !nibs || !nibs->AtNumberStart()) return PutNextCommandByte(c, true);
    carry = 0;
    return nibs->PutCommand(c);
  }

 private:
  bool putLongDataNumber(const byte* value, size_t count);
  bool putBelow(byte b, bool last) { return nibs ? nibs->PutNextByte(b, last) : below->PutNextByte(b, last); }

  CNumberLayerWrite* below;
  CNumberLayerWriteNibs* nibs;  // below, when it is the nibs layer
  bool atStart = true;
  uint32_t carry = 0;
  std::vector<byte> scratch;  // a long number plus 1
};

class CCommandMarkLayerRead final : public CCommandLayerRead {
 public:
  explicit CCommandMarkLayerRead(CNumberLayerRead* below)
      : below(below), nibs(dynamic_cast<CNumberLayerReadNibs*>(below)) {}
  bool IsCommand() override;
  bool HasMoreBytesCL() override { return peeked || hasMoreBelow(); }
  byte GetNextByteCL(bool& last) override {
    byte b;
    if (peeked) {
      b = peekedByte;
      last = peekedLast;
      peeked = false;
    } else {
      b = getBelow(last);
    }
    if (borrow) {
      borrow = b == 0;
      b = static_cast<byte>(b - 1);
    }
    if (last) {
      inCommand = false;
      inData = false;
      borrow = true;
    }
    return b;
  }

 private:
  bool hasMoreBelow() { return nibs ? nibs->HasMoreBytesNL() : below->HasMoreBytesNL(); }
  byte getBelow(bool& last) { return nibs ? nibs->GetNextByteNL(last) : below->GetNextByteNL(last); }

  CNumberLayerRead* below;
  CNumberLayerReadNibs* nibs;  // below, when it is the nibs layer
  bool peeked = false;
  byte peekedByte = 0;
  bool peekedLast = false;
  bool borrow = true;
  bool inCommand = false;
  bool inData = false;
};
