/*
 * Supplies the default text and vector conversions, built on the virtual BlobToIDatum and
 * CreateVector. Also supplies the static readers, which pull a typed value out of a datum after
 * checking its class with dynamic_cast.
 */
#include "schemakit/IDatumCreatorBase.h"

#include "objsync/SyncDatums.h"

// The text becomes a blob of its characters, which the subclass's BlobToIDatum then wraps.
SmartPtr<IDatum> IDatumCreatorBase::StringToIDatum(const std::string& text) {
  SmartPtr<CBlob> blob(new CBlob(text));
  return BlobToIDatum(blob.get());
}

// No conversion is needed, since a vector already is a datum; the same object is returned.
SmartPtr<IDatum> IDatumCreatorBase::VectorToIDatum(CVectorDatum* vector) {
  return SmartPtr<IDatum>(vector);
}

SmartPtr<CVectorDatum> IDatumCreatorBase::IDatumToVector(IDatum* datum) {
  if (auto* vector = dynamic_cast<CVectorDatum*>(datum)) return SmartPtr<CVectorDatum>(vector);
  return CreateVector(false);
}

namespace {

// Returns the datum's value when it is of class D, and a value-initialized result otherwise. A
// null datum also gives that result, because dynamic_cast of null yields null.
template <class D>
auto ValueOf(IDatum* datum) -> decltype(static_cast<D*>(nullptr)->GetValue()) {
  auto* typed = dynamic_cast<D*>(datum);
  return typed ? typed->GetValue() : decltype(typed->GetValue()){};
}

}  // namespace

// Falls back to a new empty CBlobPrimitive when the datum is not a blob datum or holds no blob.
SmartPtr<CBlob> IDatumCreatorBase::IDatumToBlob(IDatum* datum) {
  if (auto* blobDatum = dynamic_cast<CDatumBlob*>(datum)) {
    SmartPtr<CBlob> blob = blobDatum->GetBlob();
    if (blob.Exists()) return blob;
  }
  return SmartPtr<CBlob>(new CBlobPrimitive);
}

unsigned short IDatumCreatorBase::IDatumToDate(IDatum* d) {
  return ValueOf<CDateDatum>(d);
}
unsigned int IDatumCreatorBase::IDatumToTime(IDatum* d) {
  return ValueOf<CTimeDatum>(d);
}
bool IDatumCreatorBase::IDatumToBool(IDatum* d) {
  return ValueOf<CBoolDatum>(d);
}
short IDatumCreatorBase::IDatumToInt16(IDatum* d) {
  return ValueOf<CInt16Datum>(d);
}
signed char IDatumCreatorBase::IDatumToInt8(IDatum* d) {
  return ValueOf<CInt8Datum>(d);
}
unsigned char IDatumCreatorBase::IDatumToUInt8(IDatum* d) {
  return ValueOf<CUInt8Datum>(d);
}
unsigned int IDatumCreatorBase::IDatumToDateTime(IDatum* d) {
  return ValueOf<CDateTimeDatum>(d);
}
float IDatumCreatorBase::IDatumToFloat(IDatum* d) {
  return ValueOf<CFloatDatum>(d);
}
char IDatumCreatorBase::IDatumToChar(IDatum* d) {
  return ValueOf<CCharDatum>(d);
}
int64_t IDatumCreatorBase::IDatumToInt64(IDatum* d) {
  return ValueOf<CInt64Datum>(d);
}
int IDatumCreatorBase::IDatumToInt32(IDatum* d) {
  return ValueOf<CInt32Datum>(d);
}
unsigned short IDatumCreatorBase::IDatumToUInt16(IDatum* d) {
  return ValueOf<CUInt16Datum>(d);
}
unsigned int IDatumCreatorBase::IDatumToUInt32(IDatum* d) {
  return ValueOf<CUInt32Datum>(d);
}
uint64_t IDatumCreatorBase::IDatumToUInt64(IDatum* d) {
  return ValueOf<CUInt64Datum>(d);
}

std::string IDatumCreatorBase::IDatumToString(IDatum* datum) {
  SmartPtr<CBlob> blob = IDatumToBlob(datum);
  // Dereferences without a check because IDatumToBlob never returns null.
  return blob->ExtractString();
}
