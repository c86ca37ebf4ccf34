// One value field of a field list seen as a primitive: it takes the bytes the field's
// representative would take (the same byte order, widths and lengths) and writes them into the
// field in place, so a reader fills an object without one representative object per field.
#pragma once

#include "objmodel/IPrimitive.h"
#include "objserial/CFieldList.h"

class CFieldPrimitive : public IPrimitive {
 public:
  // The field must be of a value kind (a number, bool, char array or string).
  void Reset(const CFieldList::Field& field);
  static bool IsValueKind(CFieldList::Kind kind);
  // GetLength and SetBytes of a field (its kind, value field and char array length), for a reader
  // that fills a fixed-length field itself.
  static unsigned int LengthOf(CFieldList::Kind kind, void* field, unsigned int length);
  static void SetFieldBytes(CFieldList::Kind kind, void* field, unsigned int length, unsigned int start,
                            const unsigned char* bytes, unsigned int count);
  // The whole field at once: its first bytes from `bytes` (those beyond its length dropped), the
  // rest zero; the same as SetFieldBytes of them from 0 on and of zeros up to its length.
  static void SetFieldValue(CFieldList::Kind kind, void* field, unsigned int length,
                            const unsigned char* bytes, size_t count);

  bool IsFixedLength() override { return kind != CFieldList::Kind::String; }
  unsigned int GetLength() override;
  void SetLength(unsigned int length) override;
  unsigned char GetData(unsigned int index) override;
  void SetData(unsigned int index, unsigned char value) override { SetBytes(index, &value, 1); }
  void SetBytes(unsigned int start, const unsigned char* bytes, unsigned int count) override;

 private:
  CFieldList::Kind kind = CFieldList::Kind::UINT8;
  void* field = nullptr;
  unsigned int length = 0;  // of a char array
};
