// The datum creator: one factory of the sync library per datum type. Its stream form is the
// sixteen factories, in the order of the fields below.
#pragma once

#include "objmodel/CBaseRecipe.h"
#include "schemakit/IDatumCreatorBase.h"

// Forward declarations are enough here because these types appear only as pointer parameters and
// SmartPtr fields. The full types are included in the .cpp.
class CDatumBlobFactory;
class CDateDatumFactory;
class CTimeDatumFactory;
class CInt16DatumFactory;
class CInt8DatumFactory;
class CUInt8DatumFactory;
class CBoolDatumFactory;
class CVectorDatumFactory;
class CDateTimeDatumFactory;
class CFloatDatumFactory;
class CCharDatumFactory;
class CInt64DatumFactory;
class CInt32DatumFactory;
class CUInt16DatumFactory;
class CUInt32DatumFactory;
class CUInt64DatumFactory;

// Serves the IDatumCreator conversions and, as a component, can be composed into the object
// stream.
class CDatumCreator : public IDatumCreator, public CBaseComponent {
 public:
  // Every conversion below gives null when its factory field is empty.
  SmartPtr<IDatum> BlobToIDatum(CBlob* blob) override;
  SmartPtr<IDatum> DateToIDatum(unsigned short date) override;
  SmartPtr<IDatum> TimeToIDatum(unsigned int time) override;
  SmartPtr<IDatum> BoolToIDatum(bool value) override;
  SmartPtr<IDatum> Int16ToIDatum(short value) override;
  SmartPtr<IDatum> Int8ToIDatum(signed char value) override;
  SmartPtr<IDatum> UInt8ToIDatum(unsigned char value) override;
  // The flag is passed through to the vector factory.
  SmartPtr<CVectorDatum> CreateVector(bool keepOrder) override;
  SmartPtr<IDatum> DateTimeToIDatum(unsigned int dateTime) override;
  SmartPtr<IDatum> FloatToIDatum(float value) override;
  SmartPtr<IDatum> CharToIDatum(char value) override;
  SmartPtr<IDatum> Int64ToIDatum(int64_t value) override;
  SmartPtr<IDatum> Int32ToIDatum(int value) override;
  SmartPtr<IDatum> UInt16ToIDatum(unsigned short value) override;
  SmartPtr<IDatum> UInt32ToIDatum(unsigned int value) override;
  SmartPtr<IDatum> UInt64ToIDatum(uint64_t value) override;

  void Composition(ICompose* c) override;

 private:
  // Built only by the agent engine, which hands creators out (and by the creator's own factory,
  // blank, for the object stream to fill).
  CDatumCreator(IFactory* own, CDatumBlobFactory* blob, CDateDatumFactory* date, CTimeDatumFactory* time,
                CInt16DatumFactory* int16, CInt8DatumFactory* int8, CUInt8DatumFactory* uint8,
                CBoolDatumFactory* boolean, CVectorDatumFactory* vector, CDateTimeDatumFactory* dateTime,
                CFloatDatumFactory* floating, CCharDatumFactory* character, CInt64DatumFactory* int64,
                CInt32DatumFactory* int32, CUInt16DatumFactory* uint16, CUInt32DatumFactory* uint32,
                CUInt64DatumFactory* uint64);
  // Declared here and defaulted in the .cpp, so the fields' destructors are made where the factory
  // types are complete.
  ~CDatumCreator() override;

  friend class CConduitEngine;

  // Keep these fields in the same order as the constructor parameters and the Composition calls.
  SmartPtr<CDatumBlobFactory> datumBlobFactory;
  SmartPtr<CDateDatumFactory> dateDatumFactory;
  SmartPtr<CTimeDatumFactory> timeDatumFactory;
  SmartPtr<CInt16DatumFactory> int16DatumFactory;
  SmartPtr<CInt8DatumFactory> int8DatumFactory;
  SmartPtr<CUInt8DatumFactory> uint8DatumFactory;
  SmartPtr<CBoolDatumFactory> boolDatumFactory;
  SmartPtr<CVectorDatumFactory> vectorDatumFactory;
  SmartPtr<CDateTimeDatumFactory> dateTimeDatumFactory;
  SmartPtr<CFloatDatumFactory> floatDatumFactory;
  SmartPtr<CCharDatumFactory> charDatumFactory;
  SmartPtr<CInt64DatumFactory> int64DatumFactory;
  SmartPtr<CInt32DatumFactory> int32DatumFactory;
  SmartPtr<CUInt16DatumFactory> uint16DatumFactory;
  SmartPtr<CUInt32DatumFactory> uint32DatumFactory;
  SmartPtr<CUInt64DatumFactory> uint64DatumFactory;
};
