/*
 * Implements the datum creator, which turns plain values into datums by passing each one to the
 * matching sync factory it holds. Composition binds each of the sixteen factory fields to the
 * object stream under its own name. Every conversion checks only its own factory, so one absent
 * factory disables that single conversion and leaves the rest working.
 */
#include "schemakit/CDatumCreator.h"

#include "objmodel/CRefMaker.h"
#include "objsync/DatumFactories.h"

// Any pointer may be null; only the matching conversion is affected.
CDatumCreator::CDatumCreator(IFactory* own, CDatumBlobFactory* blob, CDateDatumFactory* date,
                             CTimeDatumFactory* time, CInt16DatumFactory* int16, CInt8DatumFactory* int8,
                             CUInt8DatumFactory* uint8, CBoolDatumFactory* boolean,
                             CVectorDatumFactory* vector, CDateTimeDatumFactory* dateTime,
                             CFloatDatumFactory* floating, CCharDatumFactory* character,
                             CInt64DatumFactory* int64, CInt32DatumFactory* int32,
                             CUInt16DatumFactory* uint16, CUInt32DatumFactory* uint32,
                             CUInt64DatumFactory* uint64)
    : CBaseComponent(own),
      datumBlobFactory(blob),
      dateDatumFactory(date),
      timeDatumFactory(time),
      int16DatumFactory(int16),
      int8DatumFactory(int8),
      uint8DatumFactory(uint8),
      boolDatumFactory(boolean),
      vectorDatumFactory(vector),
      dateTimeDatumFactory(dateTime),
      floatDatumFactory(floating),
      charDatumFactory(character),
      int64DatumFactory(int64),
      int32DatumFactory(int32),
      uint16DatumFactory(uint16),
      uint32DatumFactory(uint32),
      uint64DatumFactory(uint64) {}

// Defined here, where every factory type is complete, so the SmartPtr fields can be destroyed.
CDatumCreator::~CDatumCreator() = default;

// A creator read from a damaged stream may lack a factory: that conversion then gives null.
#define SKARN_CONVERT(Result, Name, Type, field, Make)                                       \
  SmartPtr<Result> CDatumCreator::Name(Type value) {                                         \
    return field.Exists() ? SmartPtr<Result>(field->Make(value).get()) : SmartPtr<Result>(); \
  }

// Each expansion defines one override. The factory's result is rewrapped from its raw pointer as
// SmartPtr<Result>: IDatum for most, CVectorDatum for CreateVector, whose bool is the keep-order
// flag passed to MakeVectorDatum.
SKARN_CONVERT(IDatum, BlobToIDatum, CBlob*, datumBlobFactory, MakeDatumBlob)
SKARN_CONVERT(IDatum, DateToIDatum, unsigned short, dateDatumFactory, MakeDateDatum)
SKARN_CONVERT(IDatum, TimeToIDatum, unsigned int, timeDatumFactory, MakeTimeDatum)
SKARN_CONVERT(IDatum, BoolToIDatum, bool, boolDatumFactory, MakeBoolDatum)
SKARN_CONVERT(IDatum, Int16ToIDatum, short, int16DatumFactory, MakeInt16Datum)
SKARN_CONVERT(IDatum, Int8ToIDatum, signed char, int8DatumFactory, MakeInt8Datum)
SKARN_CONVERT(IDatum, UInt8ToIDatum, unsigned char, uint8DatumFactory, MakeUInt8Datum)
SKARN_CONVERT(CVectorDatum, CreateVector, bool, vectorDatumFactory, MakeVectorDatum)
SKARN_CONVERT(IDatum, DateTimeToIDatum, unsigned int, dateTimeDatumFactory, MakeDateTimeDatum)
SKARN_CONVERT(IDatum, FloatToIDatum, float, floatDatumFactory, MakeFloatDatum)
SKARN_CONVERT(IDatum, CharToIDatum, char, charDatumFactory, MakeCharDatum)
SKARN_CONVERT(IDatum, Int64ToIDatum, int64_t, int64DatumFactory, MakeInt64Datum)
SKARN_CONVERT(IDatum, Int32ToIDatum, int, int32DatumFactory, MakeInt32Datum)
SKARN_CONVERT(IDatum, UInt16ToIDatum, unsigned short, uint16DatumFactory, MakeUInt16Datum)
SKARN_CONVERT(IDatum, UInt32ToIDatum, unsigned int, uint32DatumFactory, MakeUInt32Datum)
SKARN_CONVERT(IDatum, UInt64ToIDatum, uint64_t, uint64DatumFactory, MakeUInt64Datum)

#undef SKARN_CONVERT

namespace {

// The field's address, not its current value, goes into the maker, so reading a stream replaces
// the factory held in that field.
template <class T>
void AddFactory(CDatumCreator* self, ICompose* c, SmartPtr<T>& field, const char* name) {
  SmartPtr<TRefMaker<SmartPtr<T>, T>> maker(new TRefMaker<SmartPtr<T>, T>(self, &field));
  self->AddManufacturable(c, maker.get(), name);
}

}  // namespace

// The calls follow the field order, and each name is the key of its factory in the stream form.
void CDatumCreator::Composition(ICompose* c) {
  AddFactory(this, c, datumBlobFactory, "DatumBlobFactory");
  AddFactory(this, c, dateDatumFactory, "DateDatumFactory");
  AddFactory(this, c, timeDatumFactory, "TimeDatumFactory");
  AddFactory(this, c, int16DatumFactory, "Int16DatumFactory");
  AddFactory(this, c, int8DatumFactory, "Int8DatumFactory");
  AddFactory(this, c, uint8DatumFactory, "UInt8DatumFactory");
  AddFactory(this, c, boolDatumFactory, "BoolDatumFactory");
  AddFactory(this, c, vectorDatumFactory, "VectorDatumFactory");
  AddFactory(this, c, dateTimeDatumFactory, "DateTimeDatumFactory");
  AddFactory(this, c, floatDatumFactory, "FloatDatumFactory");
  AddFactory(this, c, charDatumFactory, "CharDatumFactory");
  AddFactory(this, c, int64DatumFactory, "Int64DatumFactory");
  AddFactory(this, c, int32DatumFactory, "Int32DatumFactory");
  AddFactory(this, c, uint16DatumFactory, "UInt16DatumFactory");
  AddFactory(this, c, uint32DatumFactory, "UInt32DatumFactory");
  AddFactory(this, c, uint64DatumFactory, "UInt64DatumFactory");
}
