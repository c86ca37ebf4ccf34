// An unsigned 32-bit variable of the caller's as a fixed 4-byte primitive, least significant
// byte first. It must not outlive the variable.
#pragma once

#include "objmodel/IPrimitive.h"

class CPrimitiveUINT32 : public IPrimitive, public virtual CRefCount {
 public:
  explicit CPrimitiveUINT32(unsigned int& v) : target(&v) {}
  explicit CPrimitiveUINT32(unsigned int* p) : target(p) {}
  void Reset(unsigned int* p) { target = p; }

  unsigned int GetLength() override { return 4; }
  unsigned char GetData(unsigned int i) override {
    return i < 4 ? static_cast<unsigned char>(*target >> (8 * i)) : 0;
  }
  void SetData(unsigned int i, unsigned char value) override {
    if (i >= 4) return;
    *target = (*target & ~(0xFFu << (8 * i))) | (static_cast<unsigned int>(value) << (8 * i));
  }
  void SetBytes(unsigned int start, const unsigned char* bytes, unsigned int count) override {
    unsigned int value = *target;
    for (unsigned int i = 0; i < count && start + i < 4; ++i)
      value = (value & ~(0xFFu << (8 * (start + i)))) |
              (static_cast<unsigned int>(bytes[i]) << (8 * (start + i)));
    *target = value;
  }

 private:
  unsigned int* target;
};
