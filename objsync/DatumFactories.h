// The factories of the datum classes, one per value type.
#pragma once

#include <cstdint>

#include "objsync/CSyncMetaFactory.h"
#include "objsync/SyncDatums.h"

// A factory of one datum class; its blank recipe is a datum with the neutral value.
template <class D, unsigned int Index>
class TDatumFactory : public CSyncFactory {
 public:
  // Each factory's index is its template argument, the number the meta factory's switch uses to
  // build it.
  static constexpr unsigned int kIndex = Index;
  // The blank recipe is built from the factory alone, so each datum class must be constructible
  // from just its factory.
  SmartPtr<IRecipe> CreateRecipe() override { return SmartPtr<IRecipe>(new D(this)); }

 protected:
  // Protected, so only the classes made by the macro below build these factories.
  explicit TDatumFactory(IIndexFactory* meta) : CSyncFactory(meta, Index) {}
};

// Declares a named factory for one datum class, whose Make method wraps the value in a new datum
// of that class. For example, CBoolDatumFactory gets kIndex 17 and MakeBoolDatum(bool).
#define SKARN_OBJSYNC_DATUM_FACTORY(Name, Datum, Index, Make, Type)                      \
  class Name : public TDatumFactory<Datum, Index> {                                      \
   public:                                                                               \
    explicit Name(IIndexFactory* meta) : TDatumFactory(meta) {}                          \
    SmartPtr<Datum> Make(Type value) { return SmartPtr<Datum>(new Datum(this, value)); } \
  };

// The indices run from 11 to 26, each used once. CVectorDatumFactory's bool is the datum's
// keep-order flag, not an item value.
SKARN_OBJSYNC_DATUM_FACTORY(CDateDatumFactory, CDateDatum, 12, MakeDateDatum, unsigned short)
SKARN_OBJSYNC_DATUM_FACTORY(CTimeDatumFactory, CTimeDatum, 13, MakeTimeDatum, unsigned int)
SKARN_OBJSYNC_DATUM_FACTORY(CInt16DatumFactory, CInt16Datum, 14, MakeInt16Datum, short)
SKARN_OBJSYNC_DATUM_FACTORY(CInt8DatumFactory, CInt8Datum, 15, MakeInt8Datum, signed char)
SKARN_OBJSYNC_DATUM_FACTORY(CUInt8DatumFactory, CUInt8Datum, 16, MakeUInt8Datum, unsigned char)
SKARN_OBJSYNC_DATUM_FACTORY(CBoolDatumFactory, CBoolDatum, 17, MakeBoolDatum, bool)
SKARN_OBJSYNC_DATUM_FACTORY(CDateTimeDatumFactory, CDateTimeDatum, 19, MakeDateTimeDatum, unsigned int)
SKARN_OBJSYNC_DATUM_FACTORY(CFloatDatumFactory, CFloatDatum, 20, MakeFloatDatum, float)
SKARN_OBJSYNC_DATUM_FACTORY(CCharDatumFactory, CCharDatum, 21, MakeCharDatum, char)
SKARN_OBJSYNC_DATUM_FACTORY(CInt64DatumFactory, CInt64Datum, 22, MakeInt64Datum, int64_t)
SKARN_OBJSYNC_DATUM_FACTORY(CInt32DatumFactory, CInt32Datum, 23, MakeInt32Datum, int)
SKARN_OBJSYNC_DATUM_FACTORY(CUInt16DatumFactory, CUInt16Datum, 24, MakeUInt16Datum, unsigned short)
SKARN_OBJSYNC_DATUM_FACTORY(CUInt32DatumFactory, CUInt32Datum, 25, MakeUInt32Datum, unsigned int)
SKARN_OBJSYNC_DATUM_FACTORY(CUInt64DatumFactory, CUInt64Datum, 26, MakeUInt64Datum, uint64_t)
SKARN_OBJSYNC_DATUM_FACTORY(CDatumBlobFactory, CDatumBlob, 11, MakeDatumBlob, CBlob*)
SKARN_OBJSYNC_DATUM_FACTORY(CVectorDatumFactory, CVectorDatum, 18, MakeVectorDatum, bool)

#undef SKARN_OBJSYNC_DATUM_FACTORY
