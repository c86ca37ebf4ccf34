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
  virtual unsigned int DataTypeIndex() { return 0; }
};
