// One factory of every kind the engine makes through the sync library. A new set holds all 27
// factories, taken from the sync library's meta factory; copies share the factories.
#pragma once

#include "objmodel/SmartPtr.h"

// Forward declarations suffice because this header names each factory only inside SmartPtr. Code
// that calls through a returned factory must include that factory's own header.
class CSyncMetaFactory;
class CDataSourceFactory;
class CPedigreeFactory;
class CSyncIdentityFactory;
class CSyncoidSetFactory;
class CSyncUpdateFactory;
class CSyncSiteFactory;
class CDataSetIdentifierFactory;
class CQueryElementFactory;
class CQueryListFactory;
class CReportListFactory;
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

// A value type with private fields and no setters: after construction, a set's factories change
// only when another set is assigned to it.
class CSyncFactorySet {
 public:
  CSyncFactorySet();
  // The destructor and copy operations are declared here but defaulted in the .cpp. Destroying and
  // copying the SmartPtr members is therefore compiled where ObjSync.h is included, not in every
  // file that includes this header. Being virtual, the destructor also runs fully when a derived
  // set is deleted through a CSyncFactorySet pointer.
  virtual ~CSyncFactorySet();
  CSyncFactorySet(const CSyncFactorySet& other);
  CSyncFactorySet& operator=(const CSyncFactorySet& other);

  // Every getter is const and returns its SmartPtr by value. A caller holding only a const set,
  // such as the one CFerrotEngine::FactorySet gives, can still use each factory.
  SmartPtr<CSyncMetaFactory> GetMetaFactory() const;
  SmartPtr<CDataSourceFactory> GetDataSourceFactory() const;
  SmartPtr<CPedigreeFactory> GetPedigreeFactory() const;
  SmartPtr<CSyncIdentityFactory> GetSyncIdentityFactory() const;
  SmartPtr<CSyncoidSetFactory> GetSyncoidSetFactory() const;
  SmartPtr<CSyncUpdateFactory> GetSyncUpdateFactory() const;
  SmartPtr<CSyncSiteFactory> GetSyncSiteFactory() const;
  SmartPtr<CDataSetIdentifierFactory> GetDataSetIdentifierFactory() const;
  SmartPtr<CQueryElementFactory> GetQueryElementFactory() const;
  SmartPtr<CQueryListFactory> GetQueryListFactory() const;
  SmartPtr<CReportListFactory> GetReportListFactory() const;
  SmartPtr<CDatumBlobFactory> GetDatumBlobFactory() const;
  SmartPtr<CDateDatumFactory> GetDateDatumFactory() const;
  SmartPtr<CTimeDatumFactory> GetTimeDatumFactory() const;
  SmartPtr<CInt16DatumFactory> GetInt16DatumFactory() const;
  SmartPtr<CInt8DatumFactory> GetInt8DatumFactory() const;
  SmartPtr<CUInt8DatumFactory> GetUInt8DatumFactory() const;
  SmartPtr<CBoolDatumFactory> GetBoolDatumFactory() const;
  SmartPtr<CVectorDatumFactory> GetVectorDatumFactory() const;
  SmartPtr<CDateTimeDatumFactory> GetDateTimeDatumFactory() const;
  SmartPtr<CFloatDatumFactory> GetFloatDatumFactory() const;
  SmartPtr<CCharDatumFactory> GetCharDatumFactory() const;
  SmartPtr<CInt64DatumFactory> GetInt64DatumFactory() const;
  SmartPtr<CInt32DatumFactory> GetInt32DatumFactory() const;
  SmartPtr<CUInt16DatumFactory> GetUInt16DatumFactory() const;
  SmartPtr<CUInt32DatumFactory> GetUInt32DatumFactory() const;
  SmartPtr<CUInt64DatumFactory> GetUInt64DatumFactory() const;

 private:
  // The fields are initialized in this order, not in the order the constructor's list names them;
  // the meta factory comes first and so is released last.
  SmartPtr<CSyncMetaFactory> metaFactory;
  SmartPtr<CDataSourceFactory> dataSourceFactory;
  SmartPtr<CPedigreeFactory> pedigreeFactory;
  SmartPtr<CSyncIdentityFactory> syncIdentityFactory;
  SmartPtr<CSyncoidSetFactory> syncoidSetFactory;
  SmartPtr<CSyncUpdateFactory> syncUpdateFactory;
  SmartPtr<CSyncSiteFactory> syncSiteFactory;
  SmartPtr<CDataSetIdentifierFactory> dataSetIdentifierFactory;
  SmartPtr<CQueryElementFactory> queryElementFactory;
  SmartPtr<CQueryListFactory> queryListFactory;
  SmartPtr<CReportListFactory> reportListFactory;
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
