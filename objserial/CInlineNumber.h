// A 32-bit number a task reads within itself: the first four bytes of a primitive, least
// significant first, missing ones 0, further ones dropped (as a CPrimitiveUINT32 takes them).
#pragma once

#include <cstddef>
#include <cstdint>

class CInlineNumber {
 public:
  void Start() {
    value = 0;
    index = 0;
  }
  void Take(const unsigned char* run, size_t count) {
    for (size_t i = 0; i < count && index < 4; ++i, ++index)
      value |= static_cast<uint32_t>(run[i]) << (8 * index);
  }
  uint32_t Value() const { return value; }

 private:
  uint32_t value = 0;
  unsigned int index = 0;
};
