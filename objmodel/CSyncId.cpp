/*
 * Builds 16-byte identities from zeros, four integers, raw bytes, another identity or hex text. It
 * turns them back into braced upper-case hex, a byte-wise ordering or a blob.
 */
#include "objmodel/CSyncId.h"

#include <cstring>

#include "objmodel/CBlob.h"

CSyncId::CSyncId() {
  std::memset(bytes, 0, sizeof bytes);
}

CSyncId::CSyncId(unsigned int a, unsigned int b, unsigned int c, unsigned int d) {
  const unsigned int parts[4] = {a, b, c, d};
  // Example: a = 0x11223344 fills bytes 0 to 3 with 44 33 22 11.
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(parts[i / 4] >> (8 * (i % 4)));
}

CSyncId::CSyncId(const unsigned char* p) {
  std::memcpy(bytes, p, sizeof bytes);
}

// A null pointer leaves the zero-filled bytes from the delegated default constructor.
CSyncId::CSyncId(CSyncId* other) : CSyncId() {
  if (other) std::memcpy(bytes, other->bytes, sizeof bytes);
}

CSyncId::CSyncId(CSyncId& other) : CRefCount(), IPrimitive() {
  std::memcpy(bytes, other.bytes, sizeof bytes);
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

CSyncId::CSyncId(const std::string& text) : CSyncId() {
  int index = 0;
  int high = -1;
  for (char c : text) {
    int digit = HexValue(c);
    if (digit < 0) continue;
    // A digit waits in high until its partner comes. An odd trailing digit is dropped, and pairs
    // beyond 16 bytes are ignored. Bytes that are never filled stay zero.
    if (high < 0) {
      high = digit;
      continue;
    }
    if (index < 16) bytes[index++] = static_cast<unsigned char>(high << 4 | digit);
    high = -1;
  }
}

std::string CSyncId::GetString() const {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text = "{";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text + "}";
}

int CSyncId::CompareSyncId(CSyncId* other) const {
  for (int i = 15; i >= 0; --i) {
    if (bytes[i] != other->bytes[i]) return bytes[i] < other->bytes[i] ? -1 : 1;
  }
  return 0;
}

SmartPtr<CBlob> CSyncId::GetBlob() const {
  return SmartPtr<CBlob>(new CBlob(bytes, 16));
}
