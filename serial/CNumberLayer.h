// The number layers: bytes grouped into numbers, each byte told whether it ends its number;
// the table layers extend them.
// An upper layer holds a plain pointer to the layer below and never deletes it; whoever stacks
// layers owns them all. Read side: a getter may only be called after the matching test of the same
// layer answered true. Write side: false means the layer below refused a byte; the caller stops
// writing.
#pragma once

#include "serial/CByteLayer.h"

class CNumberLayerRead {
 public:
  virtual ~CNumberLayerRead() = default;
  virtual bool HasMoreBytesNL() = 0;
  virtual byte GetNextByteNL(bool& last) = 0;

 protected:
  CNumberLayerRead() = default;
};

class CNumberLayerWrite {
 public:
  virtual ~CNumberLayerWrite() = default;
  virtual bool PutNextByte(byte b, bool last) = 0;
  virtual bool Flush() = 0;

 protected:
  CNumberLayerWrite() = default;
};

// Extension points: no layer implements them.
class CTableLayerRead : public CNumberLayerRead {
 protected:
  CTableLayerRead() = default;
};
class CTableLayerWrite : public CNumberLayerWrite {
 protected:
  CTableLayerWrite() = default;
};
