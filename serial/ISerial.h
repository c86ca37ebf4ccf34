// The events every serialiser speaks: nested marks and primitives (runs of bytes). True lets the
// sender go on; false means the receiver failed and the sender stops.
#pragma once

#include <cstddef>

#include "objmodel/CRefCount.h"
#include "objmodel/SmartPtr.h"

class ISerial : public virtual CRefCount {
 public:
  virtual bool OnBegin() = 0;
  virtual bool OnMarkBegin() = 0;
  virtual bool OnPrimitiveBegin() = 0;
  virtual bool OnPrimitiveNextByte(unsigned char b) = 0;
  // A run of a primitive's bytes at once: the same as handing them over one by one (stops at the
  // first refused byte), for receivers that can take them faster together.
  virtual bool OnPrimitiveBytes(const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (!OnPrimitiveNextByte(bytes[i])) return false;
    return true;
  }
  virtual bool OnPrimitiveEnd() = 0;
  // A whole primitive at once: the same as OnPrimitiveBegin, its bytes (if any), OnPrimitiveEnd.
  virtual bool OnPrimitive(const unsigned char* bytes, size_t count) {
    return OnPrimitiveBegin() && (count == 0 || OnPrimitiveBytes(bytes, count)) && OnPrimitiveEnd();
  }
  virtual bool OnMarkEnd() = 0;
  virtual bool OnCancel() = 0;
  virtual bool OnEnd() = 0;
  virtual bool Flush() { return true; }
};
