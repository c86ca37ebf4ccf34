#include "objmodel/CBlob.h"

#include <algorithm>
#include <cstring>

CBlobBase::CBlobBase() = default;

CBlobBase::CBlobBase(const unsigned char* p, unsigned int n) {
  allocate(n);
  if (n) std::memcpy(bytes, p, n);
}

CBlobBase::CBlobBase(const char* text)
    : CBlobBase(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned int>(std::strlen(text))) {}

CBlobBase::CBlobBase(unsigned int value, unsigned char flag) {
  if (flag != 0) {
    allocate(5);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * (3 - i)));
    bytes[4] = flag;
    return;
  }
  unsigned int n = value == 0 ? 0 : value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x1000000 ? 3 : 4;
  allocate(n);
  for (unsigned int i = n; i > 0; --i, value >>= 8) bytes[i - 1] = static_cast<unsigned char>(value);
}

CBlobBase::CBlobBase(const CBlobBase& other) : CRefCount() {
  allocate(other.length);
  if (length) std::memcpy(bytes, other.bytes, length);
}

CBlobBase::~CBlobBase() {
  delete[] bytes;
}

unsigned int CBlobBase::CopyBlobData(unsigned char* dest, unsigned int max) const {
  unsigned int n = std::min(length, max);
  if (n) std::memcpy(dest, bytes, n);
  return n;
}

CBlobBase::operator unsigned int() const {
  unsigned int value = 0;
  for (unsigned int i = 0; i < std::min(length, 4u); ++i) value = value << 8 | bytes[i];
  return value;
}

int CBlobBase::CompareBlob(const CBlobBase& other) const {
  if (length != other.length) return length < other.length ? -1 : 1;
  for (unsigned int i = 0; i < length; ++i) {
    if (bytes[i] != other.bytes[i]) return bytes[i] < other.bytes[i] ? -1 : 1;
  }
  return 0;
}

int CBlobBase::CompareBlob(const CBlobBase* other) const {
  return other ? CompareBlob(*other) : 1;
}

void CBlobBase::allocate(unsigned int n) {
  if (n > capacity) {
    auto* grown = new unsigned char[n];
    if (length) std::memcpy(grown, bytes, length);
    std::memset(grown + length, 0, n - length);
    delete[] bytes;
    bytes = grown;
    capacity = n;
  }
  length = n;
}

CBlob::CBlob(const std::string& s)
    : CBlobBase(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size())) {}

std::string CBlob::ExtractString() const {
  return std::string(reinterpret_cast<const char*>(data()), GetBlobLength());
}

void CBlobPrimitive::SetBytes(unsigned int start, const unsigned char* source, unsigned int count) {
  if (start >= GetBlobLength()) return;
  const unsigned int n = std::min(count, GetBlobLength() - start);
  if (n) std::memcpy(data() + start, source, n);
}

void CBlobPrimitive::Append(unsigned int n, void* source) {
  unsigned int old = GetBlobLength();
  allocate(old + n);
  if (n) std::memcpy(data() + old, source, n);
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
