// The field class the record tables' extra field types derive from: the older table library's
// field class. Its part of the serialised form (kind, 16 bits, and empty flag, 8 bits) comes
// first in every field. Where that library is not part of the build, a class of the same shape
// stands in for it, so the field types and their byte forms are the same either way.
#pragma once

#include "platform/base/Base.h"

// SKARN_RECTABLES_CLASSIC is defined by the build for the library and its users when the older
// table library is part of it.
#ifdef SKARN_RECTABLES_CLASSIC
#include "outside/tabula22/CBaseField.h"
using CQvFieldBase = CBaseField;
#else
class CQvFieldBase : public CObject {
 public:
  CQvFieldBase() = default;
  explicit CQvFieldBase(WORD kind) : m_kind(kind) {}
  WORD GetMyKind() const { return m_kind; }
  BOOL IsEmpty() const { return m_bEmpty; }
  void Serialize(CArchive& ar) override;
  virtual int Assign(const CQvFieldBase& other) = 0;
  virtual int Compare(const CQvFieldBase& other) const = 0;

 protected:
  WORD m_kind = 0;
  bool m_bEmpty = true;
};
#endif

// Field type codes of the record tables (also the schema's type codes).
enum : WORD {
  kFieldInteger = 1,
  kFieldDate = 3,
  kFieldString = 5,
  kFieldBoolean = 6,
  kFieldRepeat = 8,
  kFieldBlob = 64,
  kFieldStringMap = 65,
  kFieldDwordMap = 66,
  kFieldBlobMap = 67,
  kFieldOleDate = 68,
};
