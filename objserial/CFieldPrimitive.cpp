/*
 * Reads and writes the bytes of one recorded field in place, in the layout its representative
 * uses. NumberField turns a number into its stored bits, least significant byte first and rotated
 * left by one bit for signed and float kinds, and turns them back. CFieldPrimitive switches on the
 * field's kind to pick the width and the rule: bools are one byte, while strings and char arrays
 * copy bytes with no rotation. SetFieldValue sets a whole field at once and zero-fills whatever
 * the input does not cover.
 */
#include "objserial/CFieldPrimitive.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "objmodel/CPrimitiveRepresentableBase.h"

namespace {

using Kind = CFieldList::Kind;

// The stored bits of a number field: signed numbers and floats rotated left by one within their
// width (as TNumberRepresentative stores them).
template <class V, bool Rotated>
struct NumberField {
  using Bits = typename TNumberRepresentative<V, Rotated>::Bits;
  // Example: an INT16 holding -2 is 0xFFFE and is stored as 0xFFFD, while 1 is stored as 0x0002.
  static Bits Stored(const void* field) {
    const Bits bits = std::bit_cast<Bits>(*static_cast<const V*>(field));
    return Rotated ? std::rotl(bits, 1) : bits;
  }
  static unsigned char Get(const void* field, unsigned int i) {
    // Byte 0 is the lowest byte of the stored bits, and indexes past the width read as 0.
    return i < sizeof(V) ? static_cast<unsigned char>(Stored(field) >> (8 * i)) : 0;
  }
  static void Set(void* field, unsigned int start, const unsigned char* bytes, unsigned int count) {
    // Starts from the current stored bits, so bytes outside start..start+count keep their values,
    // and bytes past the width are dropped. Example: an INT16 of 1 (stored as 0x0002) given 0x01
    // at index 1 stores 0x0102, which rotates back to 129.
    Bits stored = Stored(field);
    for (unsigned int i = 0; i < count && start + i < sizeof(V); ++i) {
      const unsigned int shift = 8 * (start + i);
      stored = static_cast<Bits>(stored & ~(static_cast<Bits>(0xFF) << shift));
      stored = static_cast<Bits>(stored | (static_cast<Bits>(bytes[i]) << shift));
    }
    *static_cast<V*>(field) = std::bit_cast<V>(Rotated ? std::rotr(stored, 1) : stored);
  }
  static void SetWhole(void* field, const unsigned char* bytes, size_t count) {
    // Unlike Set, this does not read the old value, so bytes the input does not cover end up zero.
    // Example: an INT16 set from the single byte 0x03 stores 0x0003, which rotates right to
    // 0x8001.
    Bits stored = 0;
    // memcpy is used only when the bytes fill the width and the native order matches the
    // little-endian stored order; otherwise the bytes are shifted in one at a time.
    if (count >= sizeof(V) && std::endian::native == std::endian::little) {
      std::memcpy(&stored, bytes, sizeof(V));  // the field's width or more: its low bytes whole
    } else {
      uint64_t value = 0;
      const size_t n = std::min(count, sizeof(V));
      for (size_t i = 0; i < n; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
      stored = static_cast<Bits>(value);
    }
    *static_cast<V*>(field) = std::bit_cast<V>(Rotated ? std::rotr(stored, 1) : stored);
  }
};

}  // namespace

void CFieldPrimitive::Reset(const CFieldList::Field& f) {
  kind = f.kind;
  field = f.field;
  length = f.length;
}

// Kinds that stand for an object or a nested list are not values and have no bytes here.
bool CFieldPrimitive::IsValueKind(Kind kind) {
  switch (kind) {
    case Kind::Manufacturable:
    case Kind::Primitive:
    case Kind::Traversable:
    case Kind::Item:
    case Kind::Sub:
      return false;
    default:
      return true;
  }
}

unsigned int CFieldPrimitive::GetLength() {
  return LengthOf(kind, field, length);
}

unsigned int CFieldPrimitive::LengthOf(Kind kind, void* field, unsigned int length) {
  switch (kind) {
    case Kind::Bool:
    case Kind::Char:
    case Kind::UINT8:
    case Kind::INT8:
      return 1;
    case Kind::UINT16:
    case Kind::INT16:
      return 2;
    case Kind::UINT32:
    case Kind::INT32:
    case Kind::Float:
      return 4;
    case Kind::UINT64:
    case Kind::INT64:
      return 8;
    case Kind::String:
      // A string's length is its current size, so it follows SetLength.
      return static_cast<unsigned int>(static_cast<std::string*>(field)->size());
    case Kind::CharArray:
      // A char array's length comes from the list entry, not from the buffer.
      return length;
    default:
      return 0;
  }
}

void CFieldPrimitive::SetLength(unsigned int newLength) {
  // Only a string can change length; every other kind is fixed and ignores the call.
  if (kind == Kind::String) static_cast<std::string*>(field)->resize(newLength);
}

unsigned char CFieldPrimitive::GetData(unsigned int i) {
  switch (kind) {
    case Kind::Bool:
      // A bool reads as one byte, 1 when true, and as 0 at any other index.
      return i == 0 && *static_cast<bool*>(field) ? 1 : 0;
    case Kind::Char:
      return NumberField<char, false>::Get(field, i);
    case Kind::UINT8:
      return NumberField<unsigned char, false>::Get(field, i);
    case Kind::UINT16:
      return NumberField<unsigned short, false>::Get(field, i);
    case Kind::UINT32:
      return NumberField<unsigned int, false>::Get(field, i);
    case Kind::UINT64:
      return NumberField<uint64_t, false>::Get(field, i);
    case Kind::INT8:
      return NumberField<signed char, true>::Get(field, i);
    case Kind::INT16:
      return NumberField<short, true>::Get(field, i);
    case Kind::INT32:
      return NumberField<int, true>::Get(field, i);
    case Kind::INT64:
      return NumberField<int64_t, true>::Get(field, i);
    case Kind::Float:
      return NumberField<float, true>::Get(field, i);
    case Kind::String: {
      const auto& text = *static_cast<std::string*>(field);
      // Strings and char arrays give their bytes as they are, and 0 past their end.
      return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    }
    case Kind::CharArray:
      return i < length ? static_cast<unsigned char>(static_cast<char*>(field)[i]) : 0;
    default:
      return 0;
  }
}

void CFieldPrimitive::SetBytes(unsigned int start, const unsigned char* bytes, unsigned int count) {
  SetFieldBytes(kind, field, length, start, bytes, count);
}

void CFieldPrimitive::SetFieldBytes(Kind kind, void* field, unsigned int length, unsigned int start,
                                    const unsigned char* bytes, unsigned int count) {
  switch (kind) {
    case Kind::Bool:
      // Any nonzero first byte makes the bool true, and writes that do not start at 0 leave it
      // unchanged.
      if (start == 0 && count > 0) *static_cast<bool*>(field) = bytes[0] != 0;
      return;
    case Kind::Char:
      return NumberField<char, false>::Set(field, start, bytes, count);
    case Kind::UINT8:
      return NumberField<unsigned char, false>::Set(field, start, bytes, count);
    case Kind::UINT16:
      return NumberField<unsigned short, false>::Set(field, start, bytes, count);
    case Kind::UINT32:
      return NumberField<unsigned int, false>::Set(field, start, bytes, count);
    case Kind::UINT64:
      return NumberField<uint64_t, false>::Set(field, start, bytes, count);
    case Kind::INT8:
      return NumberField<signed char, true>::Set(field, start, bytes, count);
    case Kind::INT16:
      return NumberField<short, true>::Set(field, start, bytes, count);
    case Kind::INT32:
      return NumberField<int, true>::Set(field, start, bytes, count);
    case Kind::INT64:
      return NumberField<int64_t, true>::Set(field, start, bytes, count);
    case Kind::Float:
      return NumberField<float, true>::Set(field, start, bytes, count);
    case Kind::String: {
      auto& text = *static_cast<std::string*>(field);
      // Writes never grow a string: bytes past its current size are dropped, so a reader sets the
      // length first.
      if (start >= text.size()) return;
      const size_t n = std::min<size_t>(count, text.size() - start);
      std::copy(bytes, bytes + n, text.begin() + static_cast<std::ptrdiff_t>(start));
      return;
    }
    case Kind::CharArray:
      // Bytes past the array length are dropped.
      for (unsigned int i = 0; i < count && start + i < length; ++i)
        static_cast<char*>(field)[start + i] = static_cast<char>(bytes[i]);
      return;
    default:
      return;
  }
}

void CFieldPrimitive::SetFieldValue(Kind kind, void* field, unsigned int length, const unsigned char* bytes,
                                    size_t count) {
  switch (kind) {
    // No bytes at all gives false.
    case Kind::Bool:
      *static_cast<bool*>(field) = count > 0 && bytes[0] != 0;
      return;
    case Kind::Char:
      return NumberField<char, false>::SetWhole(field, bytes, count);
    case Kind::UINT8:
      return NumberField<unsigned char, false>::SetWhole(field, bytes, count);
    case Kind::UINT16:
      return NumberField<unsigned short, false>::SetWhole(field, bytes, count);
    case Kind::UINT32:
      return NumberField<unsigned int, false>::SetWhole(field, bytes, count);
    case Kind::UINT64:
      return NumberField<uint64_t, false>::SetWhole(field, bytes, count);
    case Kind::INT8:
      return NumberField<signed char, true>::SetWhole(field, bytes, count);
    case Kind::INT16:
      return NumberField<short, true>::SetWhole(field, bytes, count);
    case Kind::INT32:
      return NumberField<int, true>::SetWhole(field, bytes, count);
    case Kind::INT64:
      return NumberField<int64_t, true>::SetWhole(field, bytes, count);
    case Kind::Float:
      return NumberField<float, true>::SetWhole(field, bytes, count);
    default:
      break;
  }
  // Strings and char arrays take bytes up to their current length and drop the rest. A string
  // keeps its size, so when the input is shorter its tail is zeroed.
  const unsigned int full = LengthOf(kind, field, length);
  const auto taken = static_cast<unsigned int>(std::min<size_t>(count, full));
  // taken is 0 for an empty input, and then only zeros are written.
  if (taken) SetFieldBytes(kind, field, length, 0, bytes, taken);
  // The rest is zeroed from a shared block of zeros in steps of at most 256 bytes; for a 600-byte
  // array given 10 bytes, the steps are 256, 256 and 78.
  static const unsigned char zeros[256] = {};
  for (unsigned int i = taken; i < full;) {
    const unsigned int n = std::min<unsigned int>(full - i, sizeof zeros);
    SetFieldBytes(kind, field, length, i, zeros, n);
    i += n;
  }
}
