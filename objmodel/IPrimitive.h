// A value stored as a byte string. A variable-length primitive is written with its length first.
#pragma once

#include "objmodel/CRefCount.h"

class IPrimitive : public virtual CRefCount {
 public:
  virtual bool IsFixedLength() { return true; }
  virtual unsigned int GetLength() = 0;
  virtual void SetLength(unsigned int) {}
  virtual unsigned char GetData(unsigned int index) = 0;
  virtual void SetData(unsigned int index, unsigned char value) = 0;
  // The same as SetData for each of `count` bytes from index `start` on, in one call.
  virtual void SetBytes(unsigned int start, const unsigned char* bytes, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i) SetData(start + i, bytes[i]);
  }
  // The same as GetData for each of `count` bytes from index `start` on, in one call.
  virtual void GetBytes(unsigned int start, unsigned char* bytes, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i) bytes[i] = GetData(start + i);
  }
  virtual unsigned int DataTypeIndex() { return 0; }
};
