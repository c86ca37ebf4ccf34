// Byte layers over memory, for streams that never touch a file (tests, benchmarks, fuzzing).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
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

// Collects the bytes; refuses every byte after `limit` bytes (to test failing writers). The
// vector grows ahead of the bytes in large steps; Bytes() trims it to what was written.
class MemoryByteLayerWrite final : public CByteLayerWrite {
 public:
  explicit MemoryByteLayerWrite(size_t limit = static_cast<size_t>(-1)) : limit(limit) {}
  bool PutNextByte(byte b) override {
    if (used >= room) return putByteAtEdge(b);
    bytes[used++] = b;
    return true;
  }
  // The bytes up to the limit; false when the limit cut them.
  bool PutBytes(const byte* run, size_t count) {
    const size_t taken = std::min(limit - std::min(limit, used), count);
    if (bytes.size() - used < taken) grow(taken);
    byte* to = bytes.data() + used;
    for (size_t i = 0; i < taken; ++i) to[i] = run[i];
    used += taken;
    return taken == count;
  }
  // The low `count` (at most 8) bytes of `word`, least significant first, in one store.
  bool PutWord(uint64_t word, size_t count) {
    static_assert(std::endian::native == std::endian::little);
    if (room - used < sizeof word) return putWordAtEdge(word, count);
    std::memcpy(bytes.data() + used, &word, sizeof word);
    used += count;
    return true;
  }
  // A store of eight bytes fits before the vector's end and the limit: PutWordInRoom may follow.
  bool HasRoomForWord() const { return room - used >= sizeof(uint64_t); }
  // PutWord when HasRoomForWord answered true.
  void PutWordInRoom(uint64_t word, size_t count) {
    std::memcpy(bytes.data() + used, &word, sizeof word);
    used += count;
  }
  bool Flush() override { return true; }
  const std::vector<unsigned char>& Bytes() const {
    bytes.resize(used);
    room = std::min(limit, used);
    return bytes;
  }

 private:
  // Near the vector's end or the limit: grows the vector, or takes the bytes up to the limit.
  [[gnu::noinline]] bool putByteAtEdge(byte b) {
    if (used >= limit) return false;
    if (used == bytes.size()) grow(1);
    bytes[used++] = b;
    return true;
  }
  [[gnu::noinline]] bool putWordAtEdge(uint64_t word, size_t count) {
    if (limit - std::min(limit, used) < count) {
      byte run[8];
      std::memcpy(run, &word, sizeof run);
      return PutBytes(run, count);
    }
    if (bytes.size() - used < sizeof word) grow(sizeof word);
    std::memcpy(bytes.data() + used, &word, sizeof word);
    used += count;
    return true;
  }
  void grow(size_t more) {
    bytes.resize(std::max({bytes.size() * 2, used + more, size_t(256)}));
    room = std::min(limit, bytes.size());
  }

  size_t limit;
  size_t used = 0;
  // Where the fast stores stop: the vector's end or the limit, whichever comes first.
  mutable size_t room = 0;
  mutable std::vector<unsigned char> bytes;
};

}  // namespace skarn
