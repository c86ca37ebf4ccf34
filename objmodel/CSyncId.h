// A 16-byte class identity, written in the registry form of a GUID but in index order.
#pragma once

#include <string>

#include "objmodel/IPrimitive.h"
#include "objmodel/SmartPtr.h"

class CBlob;

class CSyncId : public IPrimitive, public virtual CRefCount {
 public:
  CSyncId();
  // Each number least significant byte first: a in bytes 0-3, b in 4-7, c in 8-11, d in 12-15.
  CSyncId(unsigned int a, unsigned int b, unsigned int c, unsigned int d);
  explicit CSyncId(const unsigned char* p);
  explicit CSyncId(CSyncId* other);
  CSyncId(CSyncId& other);
  // Pairs of hexadecimal digits, left to right; every other character is skipped.
  explicit CSyncId(const std::string& text);

  // "{" 8-4-4-4-12 upper-case digits "}", bytes in index order.
  std::string GetString() const;
  // Byte 15 is the most significant.
  int CompareSyncId(CSyncId* other) const;
  unsigned char operator[](int i) const { return bytes[i]; }
  SmartPtr<CBlob> GetBlob() const;

  unsigned int GetLength() override { return 16; }
  unsigned char GetData(unsigned int i) override { return i < 16 ? bytes[i] : 0; }
  void SetData(unsigned int i, unsigned char value) override {
    if (i < 16) bytes[i] = value;
  }

 private:
  unsigned char bytes[16];
};
