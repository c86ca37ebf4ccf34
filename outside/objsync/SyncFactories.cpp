/*
 * Builds the sync library's factories by index and the objects those factories make. One
 * process-wide meta factory answers CreateNew with a fixed switch over the built-in factory
 * indexes, then falls back to a registry of makers filled by RegisterMaker. Each factory it makes
 * receives the meta factory as its parent, and each object a factory makes receives that factory.
 * Every CreateRecipe builds a blank object of its kind from null or zero arguments. The Make...
 * overloads funnel into a single full form.
 */
#include "outside/objsync/SyncFactories.h"

#include <map>

// --- CSyncMetaFactory

namespace {

// The class identity of the meta factory in the process-wide identity registry.
const unsigned int kMetaIdentity[4] = {0x534b4d46, 0x4f424a53, 0x594e4300, 0x00000001};

// A function-local static, so the registry exists on first use even when RegisterMaker runs from
// another file's static initialiser.
std::map<unsigned int, CSyncMetaFactory::Maker>& Makers() {
  static std::map<unsigned int, CSyncMetaFactory::Maker> makers;
  return makers;
}

// F must be constructible from the meta factory's pointer; the new object is handed out as the
// common manufacturable interface.
template <class F>
SmartPtr<IIndexManufacturable> Make(IIndexFactory* meta) {
  return SmartPtr<IIndexManufacturable>(new F(meta));
}

}  // namespace

// The CSyncId sits in a temporary SmartPtr that lives until the end of this base initialiser, and
// CGuidFactory gets its raw pointer.
CSyncMetaFactory::CSyncMetaFactory()
    : CGuidFactory(SmartPtr<CSyncId>(
                       new CSyncId(kMetaIdentity[0], kMetaIdentity[1], kMetaIdentity[2], kMetaIdentity[3]))
                       .get()) {}

SmartPtr<CSyncMetaFactory> CSyncMetaFactory::Instance() {
  // Made once, on the first call; each caller gets its own SmartPtr to the same object.
  static SmartPtr<CSyncMetaFactory> instance(new CSyncMetaFactory);
  return instance;
}

SmartPtr<IIndexManufacturable> CSyncMetaFactory::CreateNew(unsigned int index) {
  // Built-in indexes are settled here before the registry is consulted, so a maker registered
  // under, say, CDataSourceFactory::kIndex is never called.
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
  auto found = Makers().find(index);
  // An index that is neither built in nor registered yields an empty SmartPtr.
  return found != Makers().end() ? found->second(this) : SmartPtr<IIndexManufacturable>();
}

void CSyncMetaFactory::RegisterMaker(unsigned int index, Maker maker) {
  // A second registration under the same index replaces the first.
  Makers()[index] = maker;
}

// --- Sync object factories

SmartPtr<CDataSource> CDataSourceFactory::MakeDataSource(CDataSourceId* id) {
  // A null id becomes lo = hi = 0, the same pair the recipe uses.
  return MakeDataSource(id ? id->GetLo() : 0, id ? id->GetHi() : 0);
}
SmartPtr<CDataSource> CDataSourceFactory::MakeDataSource(unsigned int lo, unsigned int hi) {
  return SmartPtr<CDataSource>(new CDataSource(this, lo, hi));
}
SmartPtr<IRecipe> CDataSourceFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CDataSource(this, 0, 0));
}

SmartPtr<CPedigree> CPedigreeFactory::MakePedigree() {
  return SmartPtr<CPedigree>(new CPedigree(this));
}
SmartPtr<IRecipe> CPedigreeFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CPedigree(this));
}

namespace {

SmartPtr<CBlob> BlobOf(const unsigned char* p, unsigned long n) {
  // A null pointer forces length 0 whatever n says, so a null with a count never reaches CBlob as
  // a non-zero size. n is narrowed to unsigned int.
  return SmartPtr<CBlob>(new CBlob(p, p ? static_cast<unsigned int>(n) : 0));
}

}  // namespace

SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(const unsigned char* a, unsigned long na,
                                                               const unsigned char* b, unsigned long nb,
                                                               const unsigned char* c, unsigned long nc) {
  // Each byte range becomes its own blob, even a null one (then empty); the blob overloads below
  // instead pass nullptr for missing parts. For example, MakeSyncIdentity(p, 4) gives a 4-byte
  // blob a with b and c null. The blob SmartPtrs are temporaries that last until the end of this
  // return statement.
  return MakeSyncIdentity(BlobOf(a, na).get(), BlobOf(b, nb).get(), BlobOf(c, nc).get());
}
SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(const unsigned char* a, unsigned long na,
                                                               const unsigned char* b, unsigned long nb) {
  return MakeSyncIdentity(BlobOf(a, na).get(), BlobOf(b, nb).get(), nullptr);
}
SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(const unsigned char* a, unsigned long na) {
  return MakeSyncIdentity(BlobOf(a, na).get(), nullptr, nullptr);
}
// Every MakeSyncIdentity overload ends here.
SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(CBlob* a, CBlob* b, CBlob* c) {
  return SmartPtr<CSyncIdentity>(new CSyncIdentity(this, a, b, c));
}
SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(CBlob* a, CBlob* b) {
  return MakeSyncIdentity(a, b, nullptr);
}
SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(CBlob* a) {
  return MakeSyncIdentity(a, nullptr, nullptr);
}
SmartPtr<IRecipe> CSyncIdentityFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncIdentity(this, nullptr, nullptr, nullptr));
}

SmartPtr<CSyncoidSet> CSyncoidSetFactory::MakeSyncoidSet() {
  return SmartPtr<CSyncoidSet>(new CSyncoidSet(this));
}
SmartPtr<IRecipe> CSyncoidSetFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncoidSet(this));
}

SmartPtr<CSyncUpdate> CSyncUpdateFactory::MakeSyncUpdate(CSyncoidSet* syncoids, CPedigree* from,
                                                         CPedigree* to) {
  return SmartPtr<CSyncUpdate>(new CSyncUpdate(this, syncoids, from, to));
}
SmartPtr<CSyncUpdate> CSyncUpdateFactory::MakeSyncUpdate(CSyncoidSetFactory* setFactory,
                                                         ISyncoidIterator* syncoids, CPedigree* from,
                                                         CPedigree* to) {
  // With no set factory, one is taken from the meta factory. A null iterator leaves the set empty;
  // otherwise syncoids are added in iteration order.
  SmartPtr<CSyncoidSet> set = setFactory ? setFactory->MakeSyncoidSet()
                                         : CSyncMetaFactory::Get<CSyncoidSetFactory>()->MakeSyncoidSet();
  while (syncoids && syncoids->HasMoreElements()) set->Add(syncoids->GetNextElement().get());
  return MakeSyncUpdate(set.get(), from, to);
}
SmartPtr<IRecipe> CSyncUpdateFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncUpdate(this, nullptr, nullptr, nullptr));
}

// Of the arguments, only the data source is kept; the four factories go unused.
SmartPtr<CSyncSite> CSyncSiteFactory::MakeSyncSite(CSyncIdentityFactory*, CSyncUpdateFactory*,
                                                   CSyncoidSetFactory*, CPedigreeFactory*,
                                                   CDataSource* source) {
  return SmartPtr<CSyncSite>(new CSyncSite(this, source));
}
SmartPtr<IRecipe> CSyncSiteFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncSite(this, nullptr));
}

SmartPtr<CDataSetIdentifier> CDataSetIdentifierFactory::MakeDataSetIdentifier(unsigned int number) {
  return SmartPtr<CDataSetIdentifier>(new CDataSetIdentifier(this, number));
}
SmartPtr<IRecipe> CDataSetIdentifierFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CDataSetIdentifier(this, 0));
}

SmartPtr<CQueryElement> CQueryElementFactory::MakeQueryElement(CPedigree* pedigree) {
  return SmartPtr<CQueryElement>(new CQueryElement(this, pedigree));
}
SmartPtr<IRecipe> CQueryElementFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CQueryElement(this, nullptr));
}

SmartPtr<CQueryList> CQueryListFactory::CreateQueryList() {
  return SmartPtr<CQueryList>(new CQueryList(this));
}
SmartPtr<IRecipe> CQueryListFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CQueryList(this));
}

SmartPtr<CReportList> CReportListFactory::CreateReportList() {
  return SmartPtr<CReportList>(new CReportList(this));
}
SmartPtr<IRecipe> CReportListFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CReportList(this));
}

// These three factories only make blank recipes here; CreateNew is their source.
SmartPtr<IRecipe> CSyncClockFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncClock(this, nullptr, 0));
}
SmartPtr<IRecipe> CSyncVariantFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncVariant(this, nullptr, nullptr));
}
SmartPtr<IRecipe> CSyncoidFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncoid(this, nullptr, false));
}
