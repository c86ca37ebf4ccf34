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
  // The bytes up to the limit; false when the limit cut them.
  bool PutBytes(const byte* run, size_t count) {
    const size_t room = limit - std::min(limit, bytes.size());
    const size_t taken = std::min(room, count);
    if (taken <= 16) {
      for (size_t i = 0; i < taken; ++i) bytes.push_back(run[i]);  // cheaper than insert for a few
    } else {
      bytes.insert(bytes.end(), run, run + taken);
    }
    return taken == count;
  }
  bool Flush() override { return true; }
  const std::vector<unsigned char>& Bytes() const { return bytes; }

 private:
  size_t limit;
  std::vector<unsigned char> bytes;
};

}  // namespace skarn
