/*
 * Turns factory indices into factory objects for the sync library's meta factory. CreateNew first
 * checks a fixed switch of the built-in factory classes and only then looks in a process-wide map
 * that RegisterMaker fills. The meta factory itself is one process-wide instance, named by a fixed
 * four-word class identity.
 */
#include "objsync/CSyncMetaFactory.h"

#include <map>

#include "objsync/ObjSync.h"

namespace {

// The class identity of the meta factory in the process-wide identity registry.
const unsigned int kMetaIdentity[4] = {0x534b4d46, 0x4f424a53, 0x594e4300, 0x00000001};

// The map sits in a function-local static, so it is built on first use; other libraries can then
// register makers from their own static initialisation, whatever order that runs in.
std::map<unsigned int, CSyncMetaFactory::Maker>& Makers() {
  static std::map<unsigned int, CSyncMetaFactory::Maker> makers;
  return makers;
}

// Matches the Maker signature, so each case builds its factory with this meta factory as the one
// it belongs to.
template <class F>
SmartPtr<IIndexManufacturable> Make(IIndexFactory* meta) {
  return SmartPtr<IIndexManufacturable>(new F(meta));
}

}  // namespace

CSyncMetaFactory::CSyncMetaFactory()
    : CGuidFactory(SmartPtr<CSyncId>(
                       new CSyncId(kMetaIdentity[0], kMetaIdentity[1], kMetaIdentity[2], kMetaIdentity[3]))
                       .get()) {}

// Built on the first call; later calls share the same object.
SmartPtr<CSyncMetaFactory> CSyncMetaFactory::Instance() {
  static SmartPtr<CSyncMetaFactory> instance(new CSyncMetaFactory);
  return instance;
}

SmartPtr<IIndexManufacturable> CSyncMetaFactory::CreateNew(unsigned int index) {
  switch (index) {
    case CDataSourceFactory::kIndex:
      return Make<CDataSourceFactory>(this);
    case CPedigreeFactory::kIndex:
      return Make<CPedigreeFactory>(this);
    case CSyncIdentityFactory::kIndex:
      return Make<CSyncIdentityFactory>(this);
    case CSyncoidSetFactory::kIndex:
      return Make<CSyncoidSetFactory>(this);
    case CSyncUpdateFactory::kIndex:
      return Make<CSyncUpdateFactory>(this);
    case CSyncSiteFactory::kIndex:
      return Make<CSyncSiteFactory>(this);
    case CDataSetIdentifierFactory::kIndex:
      return Make<CDataSetIdentifierFactory>(this);
    case CQueryElementFactory::kIndex:
      return Make<CQueryElementFactory>(this);
    case CQueryListFactory::kIndex:
      return Make<CQueryListFactory>(this);
    case CReportListFactory::kIndex:
      return Make<CReportListFactory>(this);
    case CDatumBlobFactory::kIndex:
      return Make<CDatumBlobFactory>(this);
    case CDateDatumFactory::kIndex:
      return Make<CDateDatumFactory>(this);
    case CTimeDatumFactory::kIndex:
      return Make<CTimeDatumFactory>(this);
    case CInt16DatumFactory::kIndex:
      return Make<CInt16DatumFactory>(this);
    case CInt8DatumFactory::kIndex:
      return Make<CInt8DatumFactory>(this);
    case CUInt8DatumFactory::kIndex:
      return Make<CUInt8DatumFactory>(this);
    case CBoolDatumFactory::kIndex:
      return Make<CBoolDatumFactory>(this);
    case CVectorDatumFactory::kIndex:
      return Make<CVectorDatumFactory>(this);
    case CDateTimeDatumFactory::kIndex:
      return Make<CDateTimeDatumFactory>(this);
    case CFloatDatumFactory::kIndex:
      return Make<CFloatDatumFactory>(this);
    case CCharDatumFactory::kIndex:
      return Make<CCharDatumFactory>(this);
    case CInt64DatumFactory::kIndex:
      return Make<CInt64DatumFactory>(this);
    case CInt32DatumFactory::kIndex:
      return Make<CInt32DatumFactory>(this);
    case CUInt16DatumFactory::kIndex:
      return Make<CUInt16DatumFactory>(this);
    case CUInt32DatumFactory::kIndex:
      return Make<CUInt32DatumFactory>(this);
    case CUInt64DatumFactory::kIndex:
      return Make<CUInt64DatumFactory>(this);
    case CSyncClockFactory::kIndex:
      return Make<CSyncClockFactory>(this);
    case CSyncVariantFactory::kIndex:
      return Make<CSyncVariantFactory>(this);
    case CSyncoidFactory::kIndex:
      return Make<CSyncoidFactory>(this);
    default:
      break;
  }
  // Indices that are not built in fall back to registered makers, and an unknown index yields a
  // null pointer.
  auto found = Makers().find(index);
  return found != Makers().end() ? found->second(this) : SmartPtr<IIndexManufacturable>();
}

void CSyncMetaFactory::RegisterMaker(unsigned int index, Maker maker) {
  // Registering an index again replaces the earlier maker. An index that a switch case already
  // handles never reaches this map, so the built-in factory always wins.
  Makers()[index] = maker;
}
