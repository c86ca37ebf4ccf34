// Typed values to datums and back. Conversions to datums are virtual (slots 0-18, in this order);
// the readers back are static and check the datum's class: a datum of another class reads as the
// neutral value of the asked type.
#pragma once

#include <cstdint>
#include <string>

#include "objmodel/CBlob.h"
#include "objmodel/IDatum.h"

class CVectorDatum;

class IDatumCreatorBase : public virtual CRefCount {
 public:
  virtual SmartPtr<IDatum> BlobToIDatum(CBlob* blob) = 0;
  virtual SmartPtr<IDatum> DateToIDatum(unsigned short date) = 0;
  virtual SmartPtr<IDatum> TimeToIDatum(unsigned int time) = 0;
  virtual SmartPtr<IDatum> BoolToIDatum(bool value) = 0;
  virtual SmartPtr<IDatum> Int16ToIDatum(short value) = 0;
  virtual SmartPtr<IDatum> Int8ToIDatum(signed char value) = 0;
  virtual SmartPtr<IDatum> UInt8ToIDatum(unsigned char value) = 0;
  virtual SmartPtr<CVectorDatum> CreateVector(bool keepOrder) = 0;
  virtual SmartPtr<IDatum> DateTimeToIDatum(unsigned int dateTime) = 0;
  virtual SmartPtr<IDatum> FloatToIDatum(float value) = 0;
  virtual SmartPtr<IDatum> CharToIDatum(char value) = 0;
  virtual SmartPtr<IDatum> Int64ToIDatum(int64_t value) = 0;
  virtual SmartPtr<IDatum> Int32ToIDatum(int value) = 0;
  virtual SmartPtr<IDatum> UInt16ToIDatum(unsigned short value) = 0;
  virtual SmartPtr<IDatum> UInt32ToIDatum(unsigned int value) = 0;
  virtual SmartPtr<IDatum> UInt64ToIDatum(uint64_t value) = 0;
  // Texts are stored as blob datums of their characters (no terminating NUL).
  virtual SmartPtr<IDatum> StringToIDatum(const std::string& text);
  // The vector itself, as a datum.
  virtual SmartPtr<IDatum> VectorToIDatum(CVectorDatum* vector);
  // The datum when it is a vector, else a new vector made with CreateVector(false); never null.
  virtual SmartPtr<CVectorDatum> IDatumToVector(IDatum* datum);

  // Never null: a datum that holds no blob gives a new empty blob.
  static SmartPtr<CBlob> IDatumToBlob(IDatum* datum);
  static unsigned short IDatumToDate(IDatum* datum);
  static unsigned int IDatumToTime(IDatum* datum);
  static bool IDatumToBool(IDatum* datum);
  static short IDatumToInt16(IDatum* datum);
  static signed char IDatumToInt8(IDatum* datum);
  static unsigned char IDatumToUInt8(IDatum* datum);
  static unsigned int IDatumToDateTime(IDatum* datum);
  static float IDatumToFloat(IDatum* datum);
  static char IDatumToChar(IDatum* datum);
  static int64_t IDatumToInt64(IDatum* datum);
  static int IDatumToInt32(IDatum* datum);
  static unsigned short IDatumToUInt16(IDatum* datum);
  static unsigned int IDatumToUInt32(IDatum* datum);
  static uint64_t IDatumToUInt64(IDatum* datum);
  // All bytes of the blob, zero bytes included; empty for a datum that is not a blob.
  static std::string IDatumToString(IDatum* datum);

 protected:
  IDatumCreatorBase() = default;
};

// A creator that is itself an object of the model.
class IDatumCreator : public IDatumCreatorBase, public virtual IManufacturable {
 protected:
  IDatumCreator() = default;
};
