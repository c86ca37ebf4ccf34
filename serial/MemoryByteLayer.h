// Byte layers over memory, for streams that never touch a file (tests, benchmarks, fuzzing).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "serial/CByteLayer.h"

namespace skarn {

class MemoryByteLayerRead final : public CByteLayerRead {
 public:
  MemoryByteLayerRead(const unsigned char* data, size_t size) : data(data), size(size) {}
  bool HasMoreBytesBL() override { return position < size; }
  byte GetNextByteBL() override { return data[position++]; }
  size_t GetBytesBL(byte* out, size_t max) override {
    const size_t n = std::min(max, size - position);
    if (n) std::memcpy(out, data + position, n);
    position += n;
    return n;
  }

 private:
  const unsigned char* data;
  size_t size;
  size_t position = 0;
};

// Collects the bytes; refuses every byte after `limit` bytes (to test failing writers).
class MemoryByteLayerWrite final : public CByteLayerWrite {
 public:
  explicit MemoryByteLayerWrite(size_t limit = static_cast<size_t>(-1)) : limit(limit) {}
  bool PutNextByte(byte b) override {
    if (bytes.size() >= limit) return false;
    bytes.push_back(b);
    return true;
  }
  bool Flush() override { return true; }
  const std::vector<unsigned char>& Bytes() const { return bytes; }

 private:
  size_t limit;
  std::vector<unsigned char> bytes;
};

}  // namespace skarn
