/*
 * Forwards each of the sixteen conversions of CIDatumCreatorHolder to the creator that
 * GetIDatumCreator names, asking for it again on every call. CDatumCreatorHolder answers that call
 * from the creator it holds.
 */
#include "schemakit/CDatumCreatorHolder.h"

#include "objsync/SyncDatums.h"

// A holder without a creator converts nothing: every conversion gives null.
#define SKARN_FORWARD(Result, Name, Type)                     \
  SmartPtr<Result> CIDatumCreatorHolder::Name(Type value) {   \
    SmartPtr<IDatumCreatorBase> creator = GetIDatumCreator(); \
    return creator.Exists() ? creator->Name(value) : nullptr; \
  }

// Because the creator is fetched on each call, a replaced creator takes effect on the next
// conversion.
SKARN_FORWARD(IDatum, BlobToIDatum, CBlob*)
SKARN_FORWARD(IDatum, DateToIDatum, unsigned short)
SKARN_FORWARD(IDatum, TimeToIDatum, unsigned int)
SKARN_FORWARD(IDatum, BoolToIDatum, bool)
SKARN_FORWARD(IDatum, Int16ToIDatum, short)
SKARN_FORWARD(IDatum, Int8ToIDatum, signed char)
SKARN_FORWARD(IDatum, UInt8ToIDatum, unsigned char)
SKARN_FORWARD(CVectorDatum, CreateVector, bool)
SKARN_FORWARD(IDatum, DateTimeToIDatum, unsigned int)
SKARN_FORWARD(IDatum, FloatToIDatum, float)
SKARN_FORWARD(IDatum, CharToIDatum, char)
SKARN_FORWARD(IDatum, Int64ToIDatum, int64_t)
SKARN_FORWARD(IDatum, Int32ToIDatum, int)
SKARN_FORWARD(IDatum, UInt16ToIDatum, unsigned short)
SKARN_FORWARD(IDatum, UInt32ToIDatum, unsigned int)
SKARN_FORWARD(IDatum, UInt64ToIDatum, uint64_t)

#undef SKARN_FORWARD

SmartPtr<IDatumCreatorBase> CDatumCreatorHolder::GetIDatumCreator() {
  // The held IDatumCreator is returned as its base type. A holder with no creator gives null here,
  // so every forward gives null.
  return SmartPtr<IDatumCreatorBase>(creator.get());
}
