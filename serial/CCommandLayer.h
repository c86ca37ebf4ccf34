// The command layers: numbers that are either data or commands.
// An upper layer holds a plain pointer to the layer below and never deletes it; whoever stacks
// layers owns them all. Read side: a getter may only be called after the matching test of the same
// layer answered true. Write side: false means the layer below refused a byte; the caller stops
// writing.
#pragma once

#include "serial/CNumberLayer.h"

class CCommandLayerRead {
 public:
  virtual ~CCommandLayerRead() = default;
  // May be asked before the first byte of each number is taken.
  virtual bool IsCommand() = 0;
  virtual bool HasMoreBytesCL() = 0;
  virtual byte GetNextByteCL(bool& last) = 0;

 protected:
  CCommandLayerRead() = default;
};

class CCommandLayerWrite : public CNumberLayerWrite {
 public:
  virtual bool PutNextCommandByte(byte c, bool last) = 0;

 protected:
  CCommandLayerWrite() = default;
};
