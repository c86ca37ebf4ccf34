// Datums: manufacturables with one total order across all datum classes.
#pragma once

#include "objmodel/IManufacturable.h"

class IDatum : public virtual IManufacturable {
 public:
  enum EDatumClassIdentity : int {
    DatumBlob = 1,
    BoolDatum = 2,
    CharDatum = 3,
    ColumnEntry = 4,
    DateDatum = 5,
    DateTimeDatum = 6,
    FloatDatum = 7,
    Int8Datum = 8,
    Int16Datum = 9,
    Int32Datum = 10,
    Int64Datum = 11,
    UInt8Datum = 12,
    UInt16Datum = 13,
    UInt32Datum = 14,
    UInt64Datum = 15,
    SchemaRecord = 16,
    TimeDatum = 17,
    VectorDatum = 18,
    Pedigree = 19,
    SyncIdentity = 20,
    Deviant = 21,
  };

  virtual unsigned int GetSubClassIdentity() = 0;
  virtual unsigned int GetSubSubClassIdentity() = 0;
  virtual EDatumClassIdentity DatumClassIdentity() = 0;
  virtual int CompareDatumSameClass(IDatum* other) = 0;

  // Orders by class identity, then sub-class identities, then the class's own comparison.
  int CompareDatum(IDatum* other);

 protected:
  ~IDatum() override = default;
};

// The branches of a deviant datum. Its operations are defined by the library that uses them.
class IDatumTree : public virtual CRefCount {};
