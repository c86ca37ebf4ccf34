// Typed field representatives: one component that exposes the bytes of a field of its owner.
// Unsigned numbers are stored least significant byte first; signed numbers and floats have their
// bits rotated left by one within their width first, so the sign lands in bit 0 of byte 0.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

#include "objmodel/CNamedRepresentable.h"
#include "objmodel/CRefMaker.h"
#include "objmodel/HexText.h"
#include "objmodel/IPrimitive.h"

// Each representative is also its own primitive, and CContext holds a reference on the owner so
// that the field reference stays valid while the representative lives.
class CPrimitiveRepresentableBase : public CPrimitiveRepresentableCore, public IPrimitive, public CContext {
 public:
  // The representative hands out itself as the primitive.
  SmartPtr<IPrimitive> GetPrimitive() override { return static_cast<IPrimitive*>(this); }

 protected:
  CPrimitiveRepresentableBase(CRefCount* owner, const char* name)
      : CPrimitiveRepresentableCore(name), CContext(owner) {}
};

// A number field of width sizeof(V); Rotated selects the signed byte order.
template <class V, bool Rotated>
class TNumberRepresentative : public CPrimitiveRepresentableBase {
 public:
  using Bits = std::conditional_t<
      sizeof(V) == 1, uint8_t,
      std::conditional_t<sizeof(V) == 2, uint16_t, std::conditional_t<sizeof(V) == 4, uint32_t, uint64_t>>>;

  // field refers into the owner's storage, so it is valid only while the owner is held.
  TNumberRepresentative(CRefCount* owner, const char* name, V& field)
      : CPrimitiveRepresentableBase(owner, name), field(field) {}

  unsigned int GetLength() override { return sizeof(V); }
  // Byte i comes from the stored form. Example for int: 1 has bits 0x00000001, which rotate to
  // 0x00000002, so byte 0 is 0x02; -2 has bits 0xFFFFFFFE, which rotate to 0xFFFFFFFD.
  unsigned char GetData(unsigned int i) override {
    // Reading past the width gives 0.
    if (i >= sizeof(V)) return 0;
    return static_cast<unsigned char>(Stored(field) >> (8 * i));
  }
  void SetData(unsigned int i, unsigned char value) override {
    if (i >= sizeof(V)) return;
    // One byte of the stored form is replaced and the result rotated right to undo Stored. Example
    // for signed char: 1 stores 0x02; writing 0x03 to byte 0 rotates to 0x81, which is -127.
    Bits stored = Stored(field);
    stored = static_cast<Bits>(stored & ~(static_cast<Bits>(0xFF) << (8 * i)));
    stored = static_cast<Bits>(stored | (static_cast<Bits>(value) << (8 * i)));
    field = std::bit_cast<V>(Rotated ? std::rotr(stored, 1) : stored);
  }
  // Bytes past the width are dropped, and the field is rewritten even when count is 0.
  void SetBytes(unsigned int start, const unsigned char* bytes, unsigned int count) override {
    Bits stored = Stored(field);
    for (unsigned int i = 0; i < count && start + i < sizeof(V); ++i) {
      const unsigned int shift = 8 * (start + i);
      stored = static_cast<Bits>(stored & ~(static_cast<Bits>(0xFF) << shift));
      stored = static_cast<Bits>(stored | (static_cast<Bits>(bytes[i]) << shift));
    }
    field = std::bit_cast<V>(Rotated ? std::rotr(stored, 1) : stored);
  }

  static std::string Value(V value) {
    // The text shows the value's raw bits, not the rotated stored form.
    return skarn::HexValue(std::bit_cast<Bits>(value), static_cast<int>(sizeof(V)));
  }

 protected:
  std::string Value() override { return Value(field); }
  // The one-bit left rotation moves the sign bit into bit 0, so a small negative number keeps its
  // upper bytes all ones.
  static Bits Stored(V value) {
    Bits bits = std::bit_cast<Bits>(value);
    return Rotated ? std::rotl(bits, 1) : bits;
  }

  V& field;
};

// char uses the unsigned byte order, even where char is signed.
class CCharRepresentative : public TNumberRepresentative<char, false> {
 public:
  using TNumberRepresentative::TNumberRepresentative;
  using TNumberRepresentative::Value;
};
class CUINT8Representative : public TNumberRepresentative<unsigned char, false> {
 public:
  using TNumberRepresentative::TNumberRepresentative;
  using TNumberRepresentative::Value;
};
class CUINT16Representative : public TNumberRepresentative<unsigned short, false> {
 public:
  using TNumberRepresentative::TNumberRepresentative;
  using TNumberRepresentative::Value;
};
class CUINT32Representative : public TNumberRepresentative<unsigned int, false> {
 public:
  using TNumberRepresentative::TNumberRepresentative;
  using TNumberRepresentative::Value;
};
class CUINT64Representative : public TNumberRepresentative<uint64_t, false> {
 public:
  using TNumberRepresentative::TNumberRepresentative;
  using TNumberRepresentative::Value;
};
// The signed types use the rotated byte order.
class CINT8Representative : public TNumberRepresentative<signed char, true> {
 public:
  using TNumberRepresentative::TNumberRepresentative;
  using TNumberRepresentative::Value;
};
class CINT16Representative : public TNumberRepresentative<short, true> {
 public:
  using TNumberRepresentative::TNumberRepresentative;
  using TNumberRepresentative::Value;
};
class CINT32Representative : public TNumberRepresentative<int, true> {
 public:
  using TNumberRepresentative::TNumberRepresentative;
  using TNumberRepresentative::Value;
};
class CINT64Representative : public TNumberRepresentative<int64_t, true> {
 public:
  using TNumberRepresentative::TNumberRepresentative;
  using TNumberRepresentative::Value;
};
// The 32 bits of the float, stored like an int and printed as their hexadecimal.
class CFloatRepresentative : public TNumberRepresentative<float, true> {
 public:
  using TNumberRepresentative::TNumberRepresentative;
  using TNumberRepresentative::Value;
};

// Holds one byte that reads as 0 or 1; any nonzero value written sets the field to true.
class CBoolRepresentative : public CPrimitiveRepresentableBase {
 public:
  CBoolRepresentative(CRefCount* owner, const char* name, bool& field)
      : CPrimitiveRepresentableBase(owner, name), field(field) {}
  unsigned int GetLength() override { return 1; }
  unsigned char GetData(unsigned int i) override { return i == 0 && field ? 1 : 0; }
  void SetData(unsigned int i, unsigned char value) override {
    if (i == 0) field = value != 0;
  }
  static std::string Value(bool value) { return value ? "true" : "false"; }

 protected:
  std::string Value() override { return Value(field); }

 private:
  bool& field;
};

// The characters of a string; not of fixed length. A reader sets the length first.
class CStringRepresentative : public CPrimitiveRepresentableBase {
 public:
  // The string belongs to the owner; its length can change through SetLength.
  CStringRepresentative(CRefCount* owner, const char* name, std::string& field)
      : CPrimitiveRepresentableBase(owner, name), field(field) {}
  bool IsFixedLength() override { return false; }
  unsigned int GetLength() override { return static_cast<unsigned int>(field.size()); }
  // Growing pads the string with zero characters, which the reader then overwrites byte by byte.
  void SetLength(unsigned int length) override { field.resize(length); }
  unsigned char GetData(unsigned int i) override {
    return i < field.size() ? static_cast<unsigned char>(field[i]) : 0;
  }
  // Writes past the current length are ignored, so the length has to be set first.
  void SetData(unsigned int i, unsigned char value) override {
    if (i < field.size()) field[i] = static_cast<char>(value);
  }
  void GetBytes(unsigned int start, unsigned char* bytes, unsigned int count) override {
    // Example: for "abc" with start 2 and count 4, the output is 'c' followed by three zero bytes.
    const size_t n = start < field.size() ? std::min<size_t>(count, field.size() - start) : 0;
    if (n) std::copy_n(field.data() + start, n, bytes);
    std::fill(bytes + n, bytes + count, 0);
  }
  void SetBytes(unsigned int start, const unsigned char* bytes, unsigned int count) override {
    // SetBytes never grows the string; bytes past its end are dropped.
    if (start >= field.size()) return;
    const size_t n = std::min<size_t>(count, field.size() - start);
    std::copy(bytes, bytes + n, field.begin() + static_cast<std::ptrdiff_t>(start));
  }

 protected:
  std::string Value() override { return field; }

 private:
  std::string& field;
};

// A fixed buffer of `length` bytes; its text holds all of them, zero bytes included.
class CCharArrayRepresentative : public CPrimitiveRepresentableBase {
 public:
  // The buffer belongs to the owner, and its length never changes.
  CCharArrayRepresentative(CRefCount* owner, const char* name, char* buffer, unsigned int length)
      : CPrimitiveRepresentableBase(owner, name), buffer(buffer), length(length) {}
  unsigned int GetLength() override { return length; }
  unsigned char GetData(unsigned int i) override {
    return i < length ? static_cast<unsigned char>(buffer[i]) : 0;
  }
  void SetData(unsigned int i, unsigned char value) override {
    if (i < length) buffer[i] = static_cast<char>(value);
  }

 protected:
  std::string Value() override { return std::string(buffer, length); }

 private:
  char* buffer;
  unsigned int length;
};

// Flag fields print the names of their set bits, lowest first, joined by ", ".
template <class Base, class V>
class TFlagBitRepresentative : public Base {
 public:
  // An empty name leaves that bit out of the text.
  virtual std::string FlagName(V mask) = 0;

 protected:
  TFlagBitRepresentative(CRefCount* owner, const char* name, V& field) : Base(owner, name, field) {}
  std::string Value() override {
    std::string text, separator;
    V value = this->field;
    // Example: value 0x05 with names "A" for 1 and "C" for 4 gives "A, C".
    for (unsigned int bit = 0; bit < sizeof(V) * 8; ++bit) {
      V mask = static_cast<V>(static_cast<V>(1) << bit);
      if (!(value & mask)) continue;
      std::string name = FlagName(mask);
      if (name.empty()) continue;
      text += separator + name;
      separator = ", ";
    }
    return text;
  }
};

class CFlagBit8Representative : public TFlagBitRepresentative<CUINT8Representative, unsigned char> {
 protected:
  using TFlagBitRepresentative::TFlagBitRepresentative;
};
class CFlagBit16Representative : public TFlagBitRepresentative<CUINT16Representative, unsigned short> {
 protected:
  using TFlagBitRepresentative::TFlagBitRepresentative;
};
class CFlagBit32Representative : public TFlagBitRepresentative<CUINT32Representative, unsigned int> {
 protected:
  using TFlagBitRepresentative::TFlagBitRepresentative;
};

// One byte that a subclass reads and writes; the subclass also supplies the text.
class CEnumRepresentative : public CPrimitiveRepresentableBase {
 public:
  // Only byte 0 exists, and it is read and written through the subclass.
  unsigned int GetLength() override { return 1; }
  unsigned char GetData(unsigned int i) override { return i == 0 ? GetEnumData() : 0; }
  void SetData(unsigned int i, unsigned char value) override {
    if (i == 0) SetEnumData(value);
  }

 protected:
  CEnumRepresentative(CRefCount* owner, const char* name) : CPrimitiveRepresentableBase(owner, name) {}
  virtual unsigned char GetEnumData() = 0;
  virtual void SetEnumData(unsigned char value) = 0;
};
