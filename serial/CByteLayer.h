// The byte layers, the lowest of the stream layers, read and written.
// An upper layer holds a plain pointer to the layer below and never deletes it; whoever stacks
// layers owns them all. Read side: a getter may only be called after the matching test of the same
// layer answered true. Write side: false means the layer below refused a byte; the caller stops
// writing.
#pragma once

#include <cstddef>

typedef unsigned char byte;

class CByteLayerRead {
 public:
  virtual ~CByteLayerRead() = default;
  virtual bool HasMoreBytesBL() = 0;
  virtual byte GetNextByteBL() = 0;
  // Copies up to `max` bytes, at least one while any is left; 0 means the end. A layer that
  // reads in blocks hands over only what it already holds, so it reads no sooner than byte by
  // byte reading would.
  virtual size_t GetBytesBL(byte* out, size_t max) {
    size_t n = 0;
    while (n < max && HasMoreBytesBL()) out[n++] = GetNextByteBL();
    return n;
  }

 protected:
  CByteLayerRead() = default;
};

class CByteLayerWrite {
 public:
  virtual ~CByteLayerWrite() = default;
  virtual bool PutNextByte(byte b) = 0;
  virtual bool Flush() = 0;

 protected:
  CByteLayerWrite() = default;
};
