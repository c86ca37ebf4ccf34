// The field interface the record tables' extra field types share: kind, serialisation, compare,
// assign and emptiness. It stands for the older table library's field class, whose own part of
// the serialised form comes first in every field; here that part is empty.
#pragma once

#include "platform/base/Base.h"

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

class CQvFieldBase : public CObject {
 public:
  explicit CQvFieldBase(WORD kind = 0) : m_kind(kind) {}
  WORD GetMyKind() const { return m_kind; }
  // The base part of every field's serialisation.
  void Serialize(CArchive& ar) override;
  // 0 when equal.
  virtual int Compare(const CQvFieldBase* other) const;
  virtual int Assign(const CQvFieldBase& other) = 0;
  virtual BOOL IsEmpty() const { return FALSE; }

 protected:
  CQvFieldBase(const CQvFieldBase&) = default;
  CQvFieldBase& operator=(const CQvFieldBase&) = default;

 private:
  WORD m_kind;
};
