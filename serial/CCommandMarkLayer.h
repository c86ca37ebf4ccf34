// The command layer: data numbers and command numbers over one number layer. Every data number
// travels as its value plus 1; the number 0 is the escape in front of a command number.
#pragma once

#include <cstdint>

#include "serial/StreamLayers.h"

class CCommandMarkLayerWrite : public CCommandLayerWrite {
 public:
  explicit CCommandMarkLayerWrite(CNumberLayerWrite* below) : below(below) {}
  bool PutNextByte(byte b, bool last) override;
  bool Flush() override { return below->Flush(); }
  // Only between data numbers: the escape, then the command byte unshifted.
  bool PutNextCommandByte(byte c, bool last) override;

 private:
  CNumberLayerWrite* below;
  bool atStart = true;
  uint32_t carry = 0;
};

class CCommandMarkLayerRead : public CCommandLayerRead {
 public:
  explicit CCommandMarkLayerRead(CNumberLayerRead* below) : below(below) {}
  bool IsCommand() override;
  bool HasMoreBytesCL() override { return peeked || below->HasMoreBytesNL(); }
  byte GetNextByteCL(bool& last) override;

 private:
  CNumberLayerRead* below;
  bool peeked = false;
  byte peekedByte = 0;
  bool peekedLast = false;
  bool borrow = true;
  bool inCommand = false;
  bool inData = false;
};
