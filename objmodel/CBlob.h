// Blobs: counted, growable byte strings. A blob reallocates only when it grows past its
// capacity, and then exactly to the new length; shrinking keeps the bytes. Memory a blob grows
// into comes zeroed from the allocator and is left untouched until a non-zero byte is written
// there, so a long zero tail (an object stream may ask for megabytes of it) costs no writing
// and no reading.
#pragma once

#include <memory>
#include <string>

#include "objmodel/IPrimitive.h"
#include "objmodel/SmartPtr.h"

class CBlobBase : public virtual CRefCount {
 public:
  CBlobBase(const unsigned char* p, unsigned int n);
  // The characters before the terminating NUL.
  explicit CBlobBase(const char* text);
  // flag 0: the shortest big-endian form of value (no bytes for 0); otherwise the four
  // big-endian bytes of value followed by flag.
  CBlobBase(unsigned int value, unsigned char flag);
  CBlobBase(const CBlobBase& other);
  CBlobBase& operator=(const CBlobBase&) = delete;
  ~CBlobBase() override;

  unsigned int GetBlobLength() const { return length; }
  const unsigned char& operator[](unsigned int i) const { return bytes[i]; }
  unsigned int CopyBlobData(unsigned char* dest, unsigned int max) const;
  // The first up to four bytes as a big-endian number.
  operator unsigned int() const;
  unsigned char GetFlag() const { return length < 5 ? 0 : bytes[4]; }
  // The shorter blob comes first; equal lengths compare byte by byte.
  int CompareBlob(const CBlobBase& other) const;
  int CompareBlob(const CBlobBase* other) const;

  static SmartPtr<CBlobBase> EmptyBlobBase();

 protected:
  CBlobBase();
  // Every resize goes through here.
  void allocate(unsigned int n);
  const unsigned char* data() const { return bytes; }
  // The bytes for writing anywhere: nothing is known to be zero any more.
  unsigned char* writableData() {
    zeroFrom = capacity;
    return bytes;
  }
  // Copies count bytes to `start` (within the length); zero bytes past what is written before
  // them are left unwritten.
  void writeBytes(unsigned int start, const unsigned char* source, unsigned int count);
  // Copies count bytes from `start` (within the length), the known zero bytes without reading them.
  void readBytes(unsigned int start, unsigned char* dest, unsigned int count) const;

 private:
  unsigned char* bytes = nullptr;  // owned (malloc family); capacity bytes
  unsigned int length = 0;
  unsigned int capacity = 0;
  unsigned int zeroFrom = 0;  // the bytes from here to the capacity are 0, as allocated
};

class CBlob : public CBlobBase {
 public:
  CBlob(unsigned int value, unsigned char flag) : CBlobBase(value, flag) {}
  CBlob(const unsigned char* p, unsigned int n) : CBlobBase(p, n) {}
  // All characters, embedded NULs included.
  explicit CBlob(const std::string& s);
  CBlob(const CBlob& other) = default;

  std::string ExtractString() const;
  static SmartPtr<CBlob> EmptyBlob();

 protected:
  CBlob() = default;
};

class CBlobData : public CBlob {
 public:
  CBlobData() = default;
  CBlobData(const unsigned char* p, unsigned int n) : CBlob(p, n) {}
  explicit CBlobData(const CBlob& other) : CBlob(other) {}
  CBlobData(const CBlobData& other) = default;

  using CBlob::operator[];
  unsigned char& operator[](unsigned int i) { return writableData()[i]; }
};

// A blob written to an object stream as one variable-length primitive.
class CBlobPrimitive : public CBlob, public IPrimitive {
 public:
  CBlobPrimitive() = default;
  CBlobPrimitive(const unsigned char* p, unsigned int n) : CBlob(p, n) {}
  explicit CBlobPrimitive(const CBlob& other) : CBlob(other) {}
  CBlobPrimitive(const CBlobPrimitive& other) : CRefCount(), CBlob(other), IPrimitive() {}

  bool IsFixedLength() override { return false; }
  unsigned int GetLength() override { return GetBlobLength(); }
  void SetLength(unsigned int n) override { allocate(n); }
  unsigned char GetData(unsigned int i) override { return i < GetBlobLength() ? data()[i] : 0; }
  void SetData(unsigned int i, unsigned char value) override {
    if (i < GetBlobLength()) writeBytes(i, &value, 1);
  }
  // As GetData and SetData for each byte, in one copy.
  void GetBytes(unsigned int start, unsigned char* bytes, unsigned int count) override;
  void SetBytes(unsigned int start, const unsigned char* bytes, unsigned int count) override;

  // Grows the blob by n bytes and copies them to its end.
  void Append(unsigned int n, void* bytes);
  const char* CharBuffer() const { return reinterpret_cast<const char*>(data()); }

  static SmartPtr<CBlobPrimitive> EmptyBlobPrimitive();

 private:
  unsigned char& operator[](unsigned int i) { return writableData()[i]; }
};

class CBufferBlob : public CBlobPrimitive {
 public:
  CBufferBlob() = default;
  CBufferBlob(const unsigned char* p, unsigned int n) : CBlobPrimitive(p, n) {}
  CBufferBlob(const CBufferBlob& other) = default;

  // The blob's own bytes, writable in place; null while empty.
  unsigned char* BufferPointer() { return GetBlobLength() ? writableData() : nullptr; }
};
