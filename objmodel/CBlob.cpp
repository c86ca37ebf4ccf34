/*
 * Keeps a blob as a length-counted byte buffer whose known-zero tail, from zeroFrom on, is tracked
 * but not written. allocate grows the buffer zero-filled. writeBytes moves the mark as bytes are
 * stored, and readBytes gives 0 from the mark onward. CBlob and CBlobPrimitive add string and
 * byte-range access, and one static holder keeps the shared empty blobs.
 */
#include "objmodel/CBlob.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "objmodel/ZeroTail.h"

CBlobBase::CBlobBase() = default;

CBlobBase::CBlobBase(const unsigned char* p, unsigned int n) {
  allocate(n);
  writeBytes(0, p, n);
}

CBlobBase::CBlobBase(const char* text)
    : CBlobBase(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned int>(std::strlen(text))) {}

// With a non-zero flag the value is stored as four big-endian bytes plus the flag, 5 bytes in all;
// e.g. 0x1234 with flag 1 gives 00 00 12 34 01.
CBlobBase::CBlobBase(unsigned int value, unsigned char flag) {
  if (flag != 0) {
    allocate(5);
    unsigned char* out = writableData();
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * (3 - i)));
    out[4] = flag;
    return;
  }
  // Without a flag the value takes the fewest big-endian bytes: 0 gives an empty blob, 0x1234
  // gives 12 34.
  unsigned int n = value == 0 ? 0 : value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x1000000 ? 3 : 4;
  allocate(n);
  unsigned char* out = writableData();
  for (unsigned int i = n; i > 0; --i, value >>= 8) out[i - 1] = static_cast<unsigned char>(value);
}

// The other blob's known zero tail stays unwritten here too.
CBlobBase::CBlobBase(const CBlobBase& other) : CRefCount() {
  allocate(other.length);
  const unsigned int written = std::min(other.length, other.zeroFrom);
  if (written) std::memcpy(bytes, other.bytes, written);
  zeroFrom = written;
}

CBlobBase::~CBlobBase() {
  std::free(bytes);
}

unsigned int CBlobBase::CopyBlobData(unsigned char* dest, unsigned int max) const {
  unsigned int n = std::min(length, max);
  if (n) std::memcpy(dest, bytes, n);
  return n;
}

CBlobBase::operator unsigned int() const {
  unsigned int value = 0;
  // Reads at most the first four bytes big-endian, so 00 00 12 34 01 gives 0x1234 and the flag is
  // dropped.
  for (unsigned int i = 0; i < std::min(length, 4u); ++i) value = value << 8 | bytes[i];
  return value;
}

int CBlobBase::CompareBlob(const CBlobBase& other) const {
  // Length decides first, so a shorter blob sorts first even when its bytes are greater.
  if (length != other.length) return length < other.length ? -1 : 1;
  for (unsigned int i = 0; i < length; ++i) {
    if (bytes[i] != other.bytes[i]) return bytes[i] < other.bytes[i] ? -1 : 1;
  }
  return 0;
}

int CBlobBase::CompareBlob(const CBlobBase* other) const {
  return other ? CompareBlob(*other) : 1;
}

// Growing past the capacity keeps the bytes up to the length; the rest of the new memory is 0.
void CBlobBase::allocate(unsigned int n) {
  if (n > capacity) {
    auto* grown = static_cast<unsigned char*>(std::calloc(n, 1));
    if (!grown) throw std::bad_alloc();
    // Only bytes below both the length and zeroFrom are carried over; everything after them stays
    // as calloc left it.
    const unsigned int kept = std::min(length, zeroFrom);
    if (kept) std::memcpy(grown, bytes, kept);
    std::free(bytes);
    bytes = grown;
    capacity = n;
    zeroFrom = kept;
  }
  length = n;
}

void CBlobBase::writeBytes(unsigned int start, const unsigned char* source, unsigned int count) {
  // Writes are clipped to the current length: a start at or past it writes nothing and never grows
  // the blob.
  const unsigned int n = start < length ? std::min(count, length - start) : 0;
  if (n == 0) return;
  if (start < zeroFrom) {
    std::memcpy(bytes + start, source, n);
    zeroFrom = std::max(zeroFrom, start + n);
    return;
  }
  // At or past the mark, only the first kept bytes that skarn::WithoutZeroTail reports for the
  // source are copied, and the mark moves to their end; a kept count of 0 writes nothing.
  const auto kept = static_cast<unsigned int>(skarn::WithoutZeroTail(source, n));
  if (kept == 0) return;
  std::memcpy(bytes + start, source, kept);
  zeroFrom = start + kept;
}

void CBlobBase::readBytes(unsigned int start, unsigned char* dest, unsigned int count) const {
  const unsigned int stored = start < zeroFrom ? std::min(count, zeroFrom - start) : 0;
  if (stored) std::memcpy(dest, bytes + start, stored);
  if (stored < count) std::memset(dest + stored, 0, count - stored);
}

CBlob::CBlob(const std::string& s)
    : CBlobBase(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size())) {}

std::string CBlob::ExtractString() const {
  return std::string(reinterpret_cast<const char*>(data()), GetBlobLength());
}

// Bytes past the blob's length read as 0.
void CBlobPrimitive::GetBytes(unsigned int start, unsigned char* dest, unsigned int count) {
  const unsigned int length = GetBlobLength();
  // Clipping to the length here means readBytes is never asked past it; e.g. length 3, start 2,
  // count 4 reads one byte and zeroes three.
  const unsigned int n = start < length ? std::min(count, length - start) : 0;
  readBytes(start, dest, n);
  if (n < count) std::memset(dest + n, 0, count - n);
}

void CBlobPrimitive::SetBytes(unsigned int start, const unsigned char* source, unsigned int count) {
  writeBytes(start, source, count);
}

void CBlobPrimitive::Append(unsigned int n, void* source) {
  unsigned int old = GetBlobLength();
  // The blob grows first because writeBytes clips to the current length.
  allocate(old + n);
  writeBytes(old, static_cast<const unsigned char*>(source), n);
}

// The shared empty blobs live from library load to unload.
namespace {

class EmptyBlobs {
 public:
  struct Base : CBlobBase {};
  struct Plain : CBlob {};
  SmartPtr<CBlobBase> base{new Base};
  SmartPtr<CBlob> blob{new Plain};
  SmartPtr<CBlobPrimitive> primitive{new CBlobPrimitive};
};

EmptyBlobs& Empties() {
  static EmptyBlobs empties;
  return empties;
}

[[maybe_unused]] const EmptyBlobs& g_madeAtLoad = Empties();

}  // namespace

SmartPtr<CBlobBase> CBlobBase::EmptyBlobBase() {
  return Empties().base;
}
SmartPtr<CBlob> CBlob::EmptyBlob() {
  return Empties().blob;
}
SmartPtr<CBlobPrimitive> CBlobPrimitive::EmptyBlobPrimitive() {
  return Empties().primitive;
}
