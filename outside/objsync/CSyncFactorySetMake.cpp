// The sync library's part of the engine's factory set: making and releasing the 27 factories.
#include "ferrot/CSyncFactorySet.h"
#include "outside/objsync/SyncFactories.h"

// The member list holds the meta factory plus 26 factories, each fetched through Get with its own
// type, so every set built this way shares the one process-wide meta factory. Members are
// initialised in their class declaration order, not the order written here. The clock, variant and
// syncoid factories that CreateNew can also make have no member here.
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

// Defaulted: each member's own destructor lets go of what it holds, in reverse declaration order,
// and nothing else is released here.
CSyncFactorySet::~CSyncFactorySet() = default;
