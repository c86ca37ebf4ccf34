// The number layer: numbers (runs of bytes, least significant first, the last flagged) packed
// as 3-bit groups, one group per nibble, bit 3 set while more groups of the number follow.
// Two nibbles make a byte, the earlier one in the low four bits.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "serial/CByteLayerFile.h"
#include "serial/MemoryByteLayer.h"
#include "serial/CNumberLayer.h"

class CNumberLayerWriteNibble : public CNumberLayerWrite {
 public:
  // Completes an odd last nibble (bit 3 set, high nibble 0), then flushes the byte layer.
  bool Flush() override;
  // The 3-bit groups of `value` (at least one), bit 3 set on all but the last, in one call below.
  bool PutGroups(uint64_t value) {
    if (value >> 48) return putWideGroups(value);
    // (width + 2) / 3 by a multiplication that is exact for widths up to 64.
    const unsigned int groups = (static_cast<unsigned int>(std::bit_width(value | 1)) + 2) * 86 >> 8;
    return putNibbleWord(SpreadGroups(value) | (kMoreFollows & ((uint64_t(1) << (4 * (groups - 1))) - 1)),
                         groups);
  }
  // Two whole nibbles (the earlier in `first`): what PutGroups of two one-group values gives.
  // A refused byte leaves the nibble that was pending before it pending, as PutGroups does.
  bool PutNibblePair(byte first, byte second) {
    if (!memory || !memory->HasRoomForWord()) return putNibblePairBelow(first, second);
    // With no nibble pending, the pair is one byte and nothing stays pending.
    memory->PutWordInRoom(pending ? pendingNibble | first << 4 : first | second << 4, 1);
    pendingNibble = second;
    return true;
  }
  // The `count` (at most 8) bytes at `bytes` as one number, least significant first.
  static uint64_t LoadBytes(const byte* bytes, size_t count) {
    static_assert(std::endian::native == std::endian::little);
    uint32_t low = 0;
    uint32_t high = 0;
    if (count >= 4) {
      // Two four-byte loads that overlap when count < 8; the shared bytes agree.
      std::memcpy(&low, bytes, 4);
      std::memcpy(&high, bytes + count - 4, 4);
      return low | static_cast<uint64_t>(high) << (8 * (count - 4));
    }
    if (count == 0) return 0;
    return bytes[0] | static_cast<uint64_t>(bytes[count / 2]) << (8 * (count / 2)) |
           static_cast<uint64_t>(bytes[count - 1]) << (8 * (count - 1));
  }

 protected:
  explicit CNumberLayerWriteNibble(CByteLayerWrite* below)
      : below(below),
        file(dynamic_cast<CByteLayerFileWrite*>(below)),
        memory(dynamic_cast<skarn::MemoryByteLayerWrite*>(below)) {}
  bool PutNextNibble(byte n) {
    if (!pending) {
      pendingNibble = n & 0x0F;
      pending = true;
      return true;
    }
    if (!putBelow(static_cast<byte>(pendingNibble | (n << 4)))) return false;
    pending = false;
    return true;
  }
  // Sixteen nibbles of one number, more following them: the groups of 48 bits (six bytes).
  bool PutSixBytes(uint64_t bits) { return putNibbleWord(SpreadGroups(bits) | kMoreFollows, 16); }

 private:
  static constexpr uint64_t kMoreFollows = 0x8888888888888888ull;

  // The 3-bit groups of a value below 2^48, each in the low bits of its own nibble: 24-bit halves
  // into 32-bit lanes, 12-bit halves into 16-bit lanes, 6-bit halves into bytes, 3-bit halves
  // into nibbles.
  static uint64_t SpreadGroups(uint64_t x) {
    x = (x & 0x0000000000FFFFFFull) | ((x << 8) & 0x00FFFFFF00000000ull);
    x = (x & 0x00000FFF00000FFFull) | ((x << 4) & 0x0FFF00000FFF0000ull);
    x = (x & 0x003F003F003F003Full) | ((x << 2) & 0x3F003F003F003F00ull);
    return (x & 0x0707070707070707ull) | ((x << 1) & 0x7070707070707070ull);
  }
  // `count` (1 to 16) nibbles, the first in the low bits of `word`, after the pending one: the
  // whole bytes go below in one call, an odd last nibble stays pending.
  // In memory with room for a word, the store is made here; other layers, and memory near its
  // end or limit, take the general way out of line.
  bool putNibbleWord(uint64_t word, unsigned int count) {
    if (!memory || !memory->HasRoomForWord()) return putNibbleWordBelow(word, count);
    const unsigned int total = count + (pending ? 1 : 0);
    memory->PutWordInRoom(pending ? word << 4 | pendingNibble : word, total / 2);
    pending = total & 1;
    pendingNibble = static_cast<byte>((word >> (4 * (count - 1))) & 0x0F);
    return true;
  }
  [[gnu::noinline]] bool putNibbleWordBelow(uint64_t word, unsigned int count);
  [[gnu::noinline]] bool putNibblePairBelow(byte first, byte second);
  // A value of 2^48 or more: its low 48 bits as sixteen more-follows nibbles, then the rest.
  bool putWideGroups(uint64_t value);
  // The byte layers of this library are called directly, without a virtual call per byte.
  bool putBelow(byte b) {
    if (memory) return memory->PutNextByte(b);
    if (file) return file->PutNextByte(b);
    return below->PutNextByte(b);
  }
  // The low `count` bytes of `word` (at most 8), least significant first.
  bool putBelowWord(uint64_t word, size_t count) {
    if (memory) return memory->PutWord(word, count);
    for (size_t i = 0; i < count; ++i)
      if (!putBelow(static_cast<byte>(word >> (8 * i)))) return false;
    return true;
  }

  CByteLayerWrite* below;
  CByteLayerFileWrite* file;            // below, when it is a file
  skarn::MemoryByteLayerWrite* memory;  // below, when it is memory
  byte pendingNibble = 0;
  bool pending = false;
};

class CNumberLayerWriteNibs final : public CNumberLayerWriteNibble {
 public:
  explicit CNumberLayerWriteNibs(CByteLayerWrite* below) : CNumberLayerWriteNibble(below) {}
  bool PutNextByte(byte b, bool last) override;
  // A whole number at once (`count` bytes, least significant first): the same nibbles as its
  // bytes one by one, for a number that starts where the last one ended (AtNumberStart).
  bool PutNumber(const byte* value, size_t count);
  // The escape number 0 and then the one-byte command `c`, for a number layer at a number start.
  bool PutCommand(byte c) {
    if (c > 7) return PutGroups(0) && PutGroups(c);
    return PutNibblePair(0, c);
  }
  bool AtNumberStart() const { return accumulator == 0 && bitCount == 0; }

 private:
  uint32_t accumulator = 0;
  int bitCount = 0;
};

// Takes the bytes from the layer below a block at a time, so that a run of bytes crosses the
// byte layer in one call.
class CNumberLayerReadNibble : public CNumberLayerRead {
 protected:
  explicit CNumberLayerReadNibble(CByteLayerRead* below) : below(below) {}
  byte GetNextNibbleNL() {
    if (held) {
      held = false;
      return heldNibble;
    }
    byte b = buffer[position++];
    heldNibble = static_cast<byte>(b >> 4);
    held = true;
    return b & 0x0F;
  }
  bool HasMoreNibblesNL() { return held || position < count || refill(); }

 private:
  static constexpr size_t kBufferSize = 256;

  bool refill();

  CByteLayerRead* below;
  size_t position = 0;
  size_t count = 0;
  byte heldNibble = 0;
  bool held = false;
  byte buffer[kBufferSize];
};

class CNumberLayerReadNibs final : public CNumberLayerReadNibble {
 public:
  explicit CNumberLayerReadNibs(CByteLayerRead* below) : CNumberLayerReadNibble(below) {}
  bool HasMoreBytesNL() override {
    if (bitCount >= 8 && (!ended || trimmed)) return true;
    return fill();
  }
  byte GetNextByteNL(bool& last) override {
    byte b = static_cast<byte>(accumulator);
    last = ended && bitCount <= 8;
    accumulator >>= 8;
    bitCount -= 8;
    trimmed = false;
    if (last) {
      ended = false;
      accumulator = 0;
      bitCount = 0;
    }
    return b;
  }

 private:
  bool fill();

  uint32_t accumulator = 0;
  int bitCount = 0;
  bool ended = false;
  bool trimmed = false;  // the ended number's bit count is already cut and rounded
};
