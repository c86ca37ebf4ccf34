/*
 * A front over one factory set: most Create and Make calls fetch a factory from `set` and forward
 * their arguments to it, while the rest call a method on an object passed in, such as a pedigree,
 * site, syncoid or update. The only state is the factory set made in the constructor, so every
 * object an engine builds through a factory comes from that engine's factories. Passed-in pointers
 * are called without null checks; only the two paths that chain a second call test the first
 * result. Update files are read and written through the root factory, and site files through the
 * set's meta factory.
 */
#include "ferrot/CFerrotEngine.h"

#include "objsync/CDataSourceId.h"
#include "ferrot/ObjectStreamFile.h"
#include "objmodel/CGuidRecipe.h"
#include "objmodel/CSyncId.h"
#include "objsync/ObjSync.h"

// Each engine gets its own factory set, and every factory getter below reads it.
CFerrotEngine::CFerrotEngine() : set(new CSyncFactorySet) {}
CFerrotEngine::~CFerrotEngine() = default;

// --- Data sources, clocks, pedigrees

SmartPtr<CDataSource> CFerrotEngine::CreateDataSource(CDataSourceId* id) {
  return set->GetDataSourceFactory()->MakeDataSource(id);
}
SmartPtr<CDataSource> CFerrotEngine::CreateDataSource(unsigned int lo, unsigned int hi) {
  return set->GetDataSourceFactory()->MakeDataSource(lo, hi);
}
SmartPtr<CSyncClock> CFerrotEngine::CreateSyncClock(CDataSource* source, unsigned int counter) {
  // The clock comes from the data source itself, not from the factory set; `counter` is passed
  // through unchanged.
  return source->MakeSyncClock(counter);
}
SmartPtr<CPedigree> CFerrotEngine::CreatePedigree(CPedigree* a, CPedigree* b) {
  // The result is what `a` builds from `b`; `a` is called with no null check.
  return a->AddPedigree(b);
}
SmartPtr<CPedigree> CFerrotEngine::CreatePedigree(CPedigree* pedigree, CSyncClock* clock) {
  return pedigree->AddClock(clock);
}
SmartPtr<CPedigree> CFerrotEngine::CreatePedigree(CSyncClock* clock) {
  // A null pedigree from the library is handed back as it came, never called.
  SmartPtr<CPedigree> pedigree = set->GetPedigreeFactory()->MakePedigree();
  if (pedigree.IsNull()) return pedigree;
  return pedigree->AddClock(clock);
}
// A fresh empty pedigree on each call, which is what the CreateSyncUpdate overloads pass as the
// pedigree they are not given.
SmartPtr<CPedigree> CFerrotEngine::CreatePedigree() {
  return set->GetPedigreeFactory()->MakePedigree();
}

// --- Identities

SmartPtr<CSyncIdentity> CFerrotEngine::CreateSyncIdentity(CSyncIdentity* a, CSyncIdentity* b) {
  // Key 1 comes from `a`, and keys 2 and 3 come from `b`: for `a` with keys (A1, A2, A3) and `b`
  // with keys (B1, B2, B3), the new identity is made from A1, B2, B3.
  return set->GetSyncIdentityFactory()->MakeSyncIdentity(a->GetKey1().get(), b->GetKey2().get(),
                                                         b->GetKey3().get());
}
SmartPtr<CSyncIdentity> CFerrotEngine::CreateSyncIdentity(const unsigned char* a, ULONG na,
                                                          const unsigned char* b, ULONG nb,
                                                          const unsigned char* c, ULONG nc) {
  return set->GetSyncIdentityFactory()->MakeSyncIdentity(a, na, b, nb, c, nc);
}
SmartPtr<CSyncIdentity> CFerrotEngine::CreateSyncIdentity(const unsigned char* a, ULONG na,
                                                          const unsigned char* b, ULONG nb) {
  return set->GetSyncIdentityFactory()->MakeSyncIdentity(a, na, b, nb);
}
SmartPtr<CSyncIdentity> CFerrotEngine::CreateSyncIdentity(const unsigned char* a, ULONG na) {
  return set->GetSyncIdentityFactory()->MakeSyncIdentity(a, na);
}
SmartPtr<CSyncIdentity> CFerrotEngine::CreateSyncIdentity(CBlob* a, CBlob* b, CBlob* c) {
  return set->GetSyncIdentityFactory()->MakeSyncIdentity(a, b, c);
}
SmartPtr<CSyncIdentity> CFerrotEngine::CreateSyncIdentity(CBlob* a, CBlob* b) {
  return set->GetSyncIdentityFactory()->MakeSyncIdentity(a, b);
}
SmartPtr<CSyncIdentity> CFerrotEngine::CreateSyncIdentity(CBlob* a) {
  return set->GetSyncIdentityFactory()->MakeSyncIdentity(a);
}
SmartPtr<CSyncIdentity> CFerrotEngine::CreateSyncIdentity(CSyncId* id) {
  // The local SmartPtr keeps the id's blob held while the factory reads it through the raw
  // pointer.
  SmartPtr<CBlob> blob = id->GetBlob();
  return set->GetSyncIdentityFactory()->MakeSyncIdentity(blob.get());
}

// --- Blobs and datums

SmartPtr<CBlobData> CFerrotEngine::CreateBlob(const CBlob& blob) {
  return SmartPtr<CBlobData>(new CBlobData(blob));
}
SmartPtr<CBlobData> CFerrotEngine::CreateBlob(const unsigned char* bytes, int length) {
  // A length of zero or less, or null bytes, gives an empty blob. For example, (p, -5) becomes
  // CBlobData(p, 0) and (nullptr, 8) becomes CBlobData(nullptr, 0); otherwise the int length is
  // converted to unsigned.
  return SmartPtr<CBlobData>(
      new CBlobData(bytes, length > 0 && bytes ? static_cast<unsigned int>(length) : 0));
}
SmartPtr<IDatum> CFerrotEngine::CreateBlobDatum(CBlob* blob) {
  // Same as MakeIDatum: a datum blob from the set's factory, handed back as an IDatum.
  return MakeIDatum(blob);
}
SmartPtr<CDatumBlob> CFerrotEngine::MakeDatumBlob(CBlob* blob) {
  return set->GetDatumBlobFactory()->MakeDatumBlob(blob);
}
SmartPtr<IDatum> CFerrotEngine::MakeIDatum(CBlob* blob) {
  SmartPtr<CDatumBlob> datum = MakeDatumBlob(blob);
  // Converts the datum blob pointer to its IDatum base, so the result points to the same object
  // the factory made.
  return SmartPtr<IDatum>(datum.get());
}
SmartPtr<CDatumBlobFactory> CFerrotEngine::GetDatumBlobFactory() {
  return set->GetDatumBlobFactory();
}

// --- Variants, syncoids, sets, updates, sites

SmartPtr<CSyncVariant> CFerrotEngine::CreateSyncVariant(CPedigree* pedigree, IDatum* datum) {
  return pedigree->MakeSyncVariant(datum);
}
SmartPtr<CSyncVariant> CFerrotEngine::CreateVoidSyncVariant(CPedigree* pedigree) {
  return pedigree->MakeVoidSyncVariant();
}
SmartPtr<CSyncoid> CFerrotEngine::CreateSyncoid(CSyncSite* site, IDatum* datum) {
  return site->CreateSyncoid(datum);
}
SmartPtr<CSyncoid> CFerrotEngine::CreateSyncoid(CSyncoid* syncoid, CSyncVariant* variant) {
  return syncoid->AddVariant(variant);
}
SmartPtr<CSyncoid> CFerrotEngine::CreateSyncoid(CSyncIdentity* identity, CSyncVariant* variant,
                                                bool deleted) {
  // A null syncoid from the library is handed back as it came, never called.
  SmartPtr<CSyncoid> syncoid = identity->MakeSyncoid(deleted);
  if (syncoid.IsNull()) return syncoid;
  // The variant is added to the syncoid just made, and the result is what AddVariant returns.
  return syncoid->AddVariant(variant);
}
SmartPtr<CSyncoid> CFerrotEngine::CreateSyncoid(CSyncIdentity* identity, bool deleted) {
  return identity->MakeSyncoid(deleted);
}
SmartPtr<CSyncoidSet> CFerrotEngine::CreateSyncoidSet() {
  return set->GetSyncoidSetFactory()->MakeSyncoidSet();
}
void CFerrotEngine::AddSyncoid(CSyncoidSet* syncoids, CSyncoid* syncoid) {
  syncoids->Add(syncoid);
}
SmartPtr<CSyncUpdate> CFerrotEngine::CreateSyncUpdate(CSyncoidSet* syncoids, CPedigree* a, CPedigree* b) {
  return set->GetSyncUpdateFactory()->MakeSyncUpdate(syncoids, a, b);
}
SmartPtr<CSyncUpdate> CFerrotEngine::CreateSyncUpdate(CSyncoidSet* syncoids, CPedigree* pedigree) {
  // The second pedigree is a new empty one made for this call.
  SmartPtr<CPedigree> empty = CreatePedigree();
  return set->GetSyncUpdateFactory()->MakeSyncUpdate(syncoids, pedigree, empty.get());
}
SmartPtr<CSyncUpdate> CFerrotEngine::CreateSyncUpdate(CPedigree* pedigree) {
  SmartPtr<CSyncoidSetFactory> sets = set->GetSyncoidSetFactory();
  // Unlike the other overloads, this one hands over the syncoid set factory itself and null where
  // a syncoid set would go. It passes `pedigree` as both pedigrees.
  return set->GetSyncUpdateFactory()->MakeSyncUpdate(sets.get(), nullptr, pedigree, pedigree);
}
SmartPtr<CSyncUpdate> CFerrotEngine::CreateSyncUpdate() {
  SmartPtr<CSyncoidSet> syncoids = CreateSyncoidSet();
  SmartPtr<CPedigree> empty = CreatePedigree();
  // An update of nothing: a new empty syncoid set and a new empty pedigree. Through the
  // two-argument overload, a second empty pedigree is made as well.
  return CreateSyncUpdate(syncoids.get(), empty.get());
}
SmartPtr<CSyncUpdate> CFerrotEngine::Query(CSyncSite* site, CPedigree* pedigree) {
  return site->Query(pedigree);
}
SmartPtr<CSyncUpdate> CFerrotEngine::Query(CSyncUpdate* update, CPedigree* pedigree) {
  return update->Query(pedigree);
}
void CFerrotEngine::Update(CSyncSite* site, CSyncUpdate* update) {
  site->Update(update);
}
void CFerrotEngine::Update(CSyncUpdate* a, CSyncUpdate* b) {
  a->Update(b);
}
SmartPtr<CSyncSite> CFerrotEngine::CreateSyncSite(unsigned int lo, unsigned int hi) {
  SmartPtr<CDataSource> source = CreateDataSource(lo, hi);
  // The site is wired to this engine's identity, update, syncoid set and pedigree factories, plus
  // a data source built from `lo` and `hi`. The source is held by the local SmartPtr only until
  // the factory returns.
  return set->GetSyncSiteFactory()->MakeSyncSite(
      set->GetSyncIdentityFactory().get(), set->GetSyncUpdateFactory().get(),
      set->GetSyncoidSetFactory().get(), set->GetPedigreeFactory().get(), source.get());
}
SmartPtr<CSyncoid> CFerrotEngine::UpdateSyncItem(CSyncSite* site, CSyncIdentity* identity,
                                                 CPedigree* pedigree, IDatum* datum) {
  return site->UpdateSyncItem(identity, pedigree, datum);
}
SmartPtr<CQueryList> CFerrotEngine::CreateQueryList() {
  return set->GetQueryListFactory()->CreateQueryList();
}
SmartPtr<CReportList> CFerrotEngine::CreateReportList() {
  return set->GetReportListFactory()->CreateReportList();
}
SmartPtr<CDataSetIdentifier> CFerrotEngine::CreateDataSetIdentifier(unsigned int number) {
  return set->GetDataSetIdentifierFactory()->MakeDataSetIdentifier(number);
}
SmartPtr<CQueryElement> CFerrotEngine::CreateQueryElement(CPedigree* pedigree) {
  return set->GetQueryElementFactory()->MakeQueryElement(pedigree);
}

// --- Site and update files: an update file starts from the root factory, a site file from the
// set's meta factory.

SmartPtr<CSyncUpdate> CFerrotEngine::LoadUpdate(const std::string& path) {
  // Must be the same factory SaveUpdate writes with, or the stream's objects may not be rebuilt.
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();
  SmartPtr<IManufacturable> item = skarn::ObjectStreamFile::Load(root.get(), path);
  // A loaded object that is not a CSyncUpdate, or a failed load giving null, makes dynamic_cast
  // yield null, so callers get a null update.
  return SmartPtr<CSyncUpdate>(dynamic_cast<CSyncUpdate*>(item.get()));
}
bool CFerrotEngine::SaveUpdate(CSyncUpdate* update, const std::string& path) {
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();
  // The result is whatever ObjectStreamFile::Save reports, so a false means the file was not
  // written as asked.
  return skarn::ObjectStreamFile::Save(root.get(), update, path);
}
SmartPtr<CSyncSite> CFerrotEngine::LoadSite(const std::string& path) {
  // Sites load through the meta factory, not the root factory that update files use.
  SmartPtr<CSyncMetaFactory> meta = set->GetMetaFactory();
  SmartPtr<IManufacturable> item = skarn::ObjectStreamFile::Load(meta.get(), path);
  // As with LoadUpdate, a loaded object of another type, or none at all, comes back as a null
  // site.
  return SmartPtr<CSyncSite>(dynamic_cast<CSyncSite*>(item.get()));
}
bool CFerrotEngine::SaveSite(CSyncSite* site, const std::string& path) {
  SmartPtr<CSyncMetaFactory> meta = set->GetMetaFactory();
  // Saves with the same meta factory LoadSite reads with, so a saved site can be loaded by an
  // engine built the same way.
  return skarn::ObjectStreamFile::Save(meta.get(), site, path);
}

// --- Factories for derived engines

#define SKARN_FACTORY_GETTER(Type, Name) \
  SmartPtr<Type> CFerrotEngine::Name() { \
    return set->Name();                  \
  }

// Each line expands to a getter of that name that returns what `set`'s method of the same name
// returns.
SKARN_FACTORY_GETTER(CDateDatumFactory, GetDateDatumFactory)
SKARN_FACTORY_GETTER(CTimeDatumFactory, GetTimeDatumFactory)
SKARN_FACTORY_GETTER(CInt16DatumFactory, GetInt16DatumFactory)
SKARN_FACTORY_GETTER(CUInt8DatumFactory, GetUInt8DatumFactory)
SKARN_FACTORY_GETTER(CInt8DatumFactory, GetInt8DatumFactory)
SKARN_FACTORY_GETTER(CBoolDatumFactory, GetBoolDatumFactory)
SKARN_FACTORY_GETTER(CVectorDatumFactory, GetVectorDatumFactory)
SKARN_FACTORY_GETTER(CDateTimeDatumFactory, GetDateTimeDatumFactory)
SKARN_FACTORY_GETTER(CFloatDatumFactory, GetFloatDatumFactory)
SKARN_FACTORY_GETTER(CCharDatumFactory, GetCharDatumFactory)
SKARN_FACTORY_GETTER(CInt64DatumFactory, GetInt64DatumFactory)
SKARN_FACTORY_GETTER(CInt32DatumFactory, GetInt32DatumFactory)
SKARN_FACTORY_GETTER(CUInt16DatumFactory, GetUInt16DatumFactory)
SKARN_FACTORY_GETTER(CUInt32DatumFactory, GetUInt32DatumFactory)
SKARN_FACTORY_GETTER(CUInt64DatumFactory, GetUInt64DatumFactory)
SKARN_FACTORY_GETTER(CSyncoidSetFactory, GetSyncoidSetFactory)
SKARN_FACTORY_GETTER(CSyncUpdateFactory, GetSyncUpdateFactory)

#undef SKARN_FACTORY_GETTER
