// The abstract stream layers. An upper layer holds a plain pointer to the layer below and never
// deletes it; whoever stacks layers owns them all. Read side: a getter may only be called after
// the matching test of the same layer answered true. Write side: false means the layer below
// refused a byte; the caller stops writing.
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

class CNumberLayerRead {
 public:
  virtual ~CNumberLayerRead() = default;
  virtual bool HasMoreBytesNL() = 0;
  virtual byte GetNextByteNL(bool& last) = 0;

 protected:
  CNumberLayerRead() = default;
};

class CNumberLayerWrite {
 public:
  virtual ~CNumberLayerWrite() = default;
  virtual bool PutNextByte(byte b, bool last) = 0;
  virtual bool Flush() = 0;

 protected:
  CNumberLayerWrite() = default;
};

class CCommandLayerRead {
 public:
  virtual ~CCommandLayerRead() = default;
  // May be asked before the first byte of each number is taken.
  virtual bool IsCommand() = 0;
  virtual bool HasMoreBytesCL() = 0;
  virtual byte GetNextByteCL(bool& last) = 0;

 protected:
  CCommandLayerRead() = default;
};

class CCommandLayerWrite : public CNumberLayerWrite {
 public:
  virtual bool PutNextCommandByte(byte c, bool last) = 0;

 protected:
  CCommandLayerWrite() = default;
};

// Extension points without an implementation or a user.
class CTableLayerRead : public CNumberLayerRead {
 protected:
  CTableLayerRead() = default;
};
class CTableLayerWrite : public CNumberLayerWrite {
 protected:
  CTableLayerWrite() = default;
};
class CTokenLayerRead {
 public:
  virtual ~CTokenLayerRead() = default;
};
class CTokenLayerWrite {
 public:
  virtual ~CTokenLayerWrite() = default;
};
