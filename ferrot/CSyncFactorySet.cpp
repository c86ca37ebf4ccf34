// The engine's factory set: one factory of each kind, taken from the sync library's meta factory.
#include "ferrot/CSyncFactorySet.h"

#include "objsync/ObjSync.h"

// Takes the meta factory from Instance() and every other factory from the static Get<T>(), which
// does not go through the metaFactory member. Members are initialized in their declaration order
// in the header, whatever order this list uses. The two orders agree, so compilers that warn on a
// mismatch stay quiet. Each new set makes 26 Get calls, while a copy reuses the pointers it copies
// and makes none.
CSyncFactorySet::CSyncFactorySet()
    : metaFactory(CSyncMetaFactory::Instance()),
      dataSourceFactory(CSyncMetaFactory::Get<CDataSourceFactory>()),
      pedigreeFactory(CSyncMetaFactory::Get<CPedigreeFactory>()),
      syncIdentityFactory(CSyncMetaFactory::Get<CSyncIdentityFactory>()),
      syncoidSetFactory(CSyncMetaFactory::Get<CSyncoidSetFactory>()),
      syncUpdateFactory(CSyncMetaFactory::Get<CSyncUpdateFactory>()),
      syncSiteFactory(CSyncMetaFactory::Get<CSyncSiteFactory>()),
      dataSetIdentifierFactory(CSyncMetaFactory::Get<CDataSetIdentifierFactory>()),
      queryElementFactory(CSyncMetaFactory::Get<CQueryElementFactory>()),
      queryListFactory(CSyncMetaFactory::Get<CQueryListFactory>()),
      reportListFactory(CSyncMetaFactory::Get<CReportListFactory>()),
      datumBlobFactory(CSyncMetaFactory::Get<CDatumBlobFactory>()),
      dateDatumFactory(CSyncMetaFactory::Get<CDateDatumFactory>()),
      timeDatumFactory(CSyncMetaFactory::Get<CTimeDatumFactory>()),
      int16DatumFactory(CSyncMetaFactory::Get<CInt16DatumFactory>()),
      int8DatumFactory(CSyncMetaFactory::Get<CInt8DatumFactory>()),
      uint8DatumFactory(CSyncMetaFactory::Get<CUInt8DatumFactory>()),
      boolDatumFactory(CSyncMetaFactory::Get<CBoolDatumFactory>()),
      vectorDatumFactory(CSyncMetaFactory::Get<CVectorDatumFactory>()),
      dateTimeDatumFactory(CSyncMetaFactory::Get<CDateTimeDatumFactory>()),
      floatDatumFactory(CSyncMetaFactory::Get<CFloatDatumFactory>()),
      charDatumFactory(CSyncMetaFactory::Get<CCharDatumFactory>()),
      int64DatumFactory(CSyncMetaFactory::Get<CInt64DatumFactory>()),
      int32DatumFactory(CSyncMetaFactory::Get<CInt32DatumFactory>()),
      uint16DatumFactory(CSyncMetaFactory::Get<CUInt16DatumFactory>()),
      uint32DatumFactory(CSyncMetaFactory::Get<CUInt32DatumFactory>()),
      uint64DatumFactory(CSyncMetaFactory::Get<CUInt64DatumFactory>()) {}

// Defaulted: the 27 SmartPtr members are released in reverse declaration order, so the meta
// factory goes last.
CSyncFactorySet::~CSyncFactorySet() = default;

// Memberwise copy of all 27 pointers, so a field added to the header is copied with no change
// here.
CSyncFactorySet::CSyncFactorySet(const CSyncFactorySet& other) = default;
// Assignment is memberwise too; assigning a set to itself sets each pointer to the value it
// already holds.
CSyncFactorySet& CSyncFactorySet::operator=(const CSyncFactorySet& other) = default;

// Defines one const getter that returns a new SmartPtr built from the named member. The macro is
// undefined after its last use, so the name does not leak past this file.
#define SKARN_GETTER(Type, Name, field)          \
  SmartPtr<Type> CSyncFactorySet::Name() const { \
    return field;                                \
  }

// There is one line per getter declared in the header. A declared getter with no line here still
// compiles; it fails only at link time, and only if something calls it.
SKARN_GETTER(CSyncMetaFactory, GetMetaFactory, metaFactory)
SKARN_GETTER(CDataSourceFactory, GetDataSourceFactory, dataSourceFactory)
SKARN_GETTER(CPedigreeFactory, GetPedigreeFactory, pedigreeFactory)
SKARN_GETTER(CSyncIdentityFactory, GetSyncIdentityFactory, syncIdentityFactory)
SKARN_GETTER(CSyncoidSetFactory, GetSyncoidSetFactory, syncoidSetFactory)
SKARN_GETTER(CSyncUpdateFactory, GetSyncUpdateFactory, syncUpdateFactory)
SKARN_GETTER(CSyncSiteFactory, GetSyncSiteFactory, syncSiteFactory)
SKARN_GETTER(CDataSetIdentifierFactory, GetDataSetIdentifierFactory, dataSetIdentifierFactory)
SKARN_GETTER(CQueryElementFactory, GetQueryElementFactory, queryElementFactory)
SKARN_GETTER(CQueryListFactory, GetQueryListFactory, queryListFactory)
SKARN_GETTER(CReportListFactory, GetReportListFactory, reportListFactory)
SKARN_GETTER(CDatumBlobFactory, GetDatumBlobFactory, datumBlobFactory)
SKARN_GETTER(CDateDatumFactory, GetDateDatumFactory, dateDatumFactory)
SKARN_GETTER(CTimeDatumFactory, GetTimeDatumFactory, timeDatumFactory)
SKARN_GETTER(CInt16DatumFactory, GetInt16DatumFactory, int16DatumFactory)
SKARN_GETTER(CInt8DatumFactory, GetInt8DatumFactory, int8DatumFactory)
SKARN_GETTER(CUInt8DatumFactory, GetUInt8DatumFactory, uint8DatumFactory)
SKARN_GETTER(CBoolDatumFactory, GetBoolDatumFactory, boolDatumFactory)
SKARN_GETTER(CVectorDatumFactory, GetVectorDatumFactory, vectorDatumFactory)
SKARN_GETTER(CDateTimeDatumFactory, GetDateTimeDatumFactory, dateTimeDatumFactory)
SKARN_GETTER(CFloatDatumFactory, GetFloatDatumFactory, floatDatumFactory)
SKARN_GETTER(CCharDatumFactory, GetCharDatumFactory, charDatumFactory)
SKARN_GETTER(CInt64DatumFactory, GetInt64DatumFactory, int64DatumFactory)
SKARN_GETTER(CInt32DatumFactory, GetInt32DatumFactory, int32DatumFactory)
SKARN_GETTER(CUInt16DatumFactory, GetUInt16DatumFactory, uint16DatumFactory)
SKARN_GETTER(CUInt32DatumFactory, GetUInt32DatumFactory, uint32DatumFactory)
SKARN_GETTER(CUInt64DatumFactory, GetUInt64DatumFactory, uint64DatumFactory)

#undef SKARN_GETTER
