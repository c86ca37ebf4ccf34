// Stand-in for the outside sync library: the factories. Every factory is an object of the one
// meta factory, numbered by a fixed index, so that a stream names a factory by that index; the
// meta factory itself is known by a class identity and so is reached from the root factory.
#pragma once

#include <cstdint>
#include <string>

#include "ferrot/CDataSourceId.h"
#include "objmodel/CGenericFactory.h"
#include "objmodel/CGuidRecipe.h"
#include "outside/objsync/SyncDatums.h"
#include "outside/objsync/SyncObjects.h"

// Forward declaration for the iterator overload of CSyncUpdateFactory::MakeSyncUpdate.
class ISyncoidIterator;

// Base of every sync factory: it is an IFactory for the objects it makes and, through
// IIndexManufacturable, itself an object of the meta factory known by its index. The constructor
// is protected, so only subclasses that fix their own index are built.
class CSyncFactory : public IFactory, public IIndexManufacturable {
 protected:
  CSyncFactory(IIndexFactory* meta, unsigned int index) : IIndexManufacturable(meta, index) {}
};

// Hands out factories by index: Get asks Instance for the object at F::kIndex and casts it to F.
class CSyncMetaFactory : public CGuidFactory, public CGenericFactory {
 public:
  using Maker = SmartPtr<IIndexManufacturable> (*)(IIndexFactory* meta);
  // Lets a library that builds on the sync library name its own factories by an index of the
  // meta factory (indices from 100), so that its objects can be kept in site files.
  static void RegisterMaker(unsigned int index, Maker maker);

  // The one meta factory of the process.
  static SmartPtr<CSyncMetaFactory> Instance();
  // The factory of that class, shared while anyone holds it.
  template <class F>
  static SmartPtr<F> Get() {
    // F must declare kIndex; every factory class below does so as a static constexpr.
    SmartPtr<IIndexManufacturable> made = Instance()->Create(F::kIndex);
    // dynamic_cast yields null when the object at that index is not an F, so the caller then gets
    // an empty SmartPtr rather than an object of another class.
    return SmartPtr<F>(dynamic_cast<F*>(made.get()));
  }

 protected:
  SmartPtr<IIndexManufacturable> CreateNew(unsigned int index) override;

 private:
  // Private, so the one instance comes from Instance.
  CSyncMetaFactory();
};

// A factory of one datum class; its blank recipe is a datum with the neutral value.
template <class D, unsigned int Index>
class TDatumFactory : public CSyncFactory {
 public:
  // Each instantiation carries its template Index as kIndex, which Get uses to find it.
  static constexpr unsigned int kIndex = Index;
  // The blank recipe is D built with this factory alone, without a value.
  SmartPtr<IRecipe> CreateRecipe() override { return SmartPtr<IRecipe>(new D(this)); }

 protected:
  // The index handed to CSyncFactory is the template's Index, so kIndex and the index the factory
  // is known by are the same.
  explicit TDatumFactory(IIndexFactory* meta) : CSyncFactory(meta, Index) {}
};

// Each expansion defines one concrete datum factory from the class name, the datum class, its meta
// index, the name of the making method and the value type it takes. Make builds the datum with
// this factory and the value; for example MakeInt32Datum(7) returns a new CInt32Datum(this, 7).
#define SKARN_OBJSYNC_DATUM_FACTORY(Name, Datum, Index, Make, Type)                      \
  class Name : public TDatumFactory<Datum, Index> {                                      \
   public:                                                                               \
    explicit Name(IIndexFactory* meta) : TDatumFactory(meta) {}                          \
    SmartPtr<Datum> Make(Type value) { return SmartPtr<Datum>(new Datum(this, value)); } \
  };

// Datum factories use indices 11 to 26 and the object factories 1 to 10 and 27 to 29; an index
// must not clash with another or with a registered maker (100 and up), since Get casts whatever
// object the index yields.
SKARN_OBJSYNC_DATUM_FACTORY(CDateDatumFactory, CDateDatum, 12, MakeDateDatum, unsigned short)
SKARN_OBJSYNC_DATUM_FACTORY(CTimeDatumFactory, CTimeDatum, 13, MakeTimeDatum, unsigned int)
SKARN_OBJSYNC_DATUM_FACTORY(CInt16DatumFactory, CInt16Datum, 14, MakeInt16Datum, short)
SKARN_OBJSYNC_DATUM_FACTORY(CInt8DatumFactory, CInt8Datum, 15, MakeInt8Datum, signed char)
SKARN_OBJSYNC_DATUM_FACTORY(CUInt8DatumFactory, CUInt8Datum, 16, MakeUInt8Datum, unsigned char)
SKARN_OBJSYNC_DATUM_FACTORY(CBoolDatumFactory, CBoolDatum, 17, MakeBoolDatum, bool)
SKARN_OBJSYNC_DATUM_FACTORY(CDateTimeDatumFactory, CDateTimeDatum, 19, MakeDateTimeDatum, unsigned int)
SKARN_OBJSYNC_DATUM_FACTORY(CFloatDatumFactory, CFloatDatum, 20, MakeFloatDatum, float)
SKARN_OBJSYNC_DATUM_FACTORY(CCharDatumFactory, CCharDatum, 21, MakeCharDatum, char)
SKARN_OBJSYNC_DATUM_FACTORY(CInt64DatumFactory, CInt64Datum, 22, MakeInt64Datum, int64_t)
SKARN_OBJSYNC_DATUM_FACTORY(CInt32DatumFactory, CInt32Datum, 23, MakeInt32Datum, int)
SKARN_OBJSYNC_DATUM_FACTORY(CUInt16DatumFactory, CUInt16Datum, 24, MakeUInt16Datum, unsigned short)
SKARN_OBJSYNC_DATUM_FACTORY(CUInt32DatumFactory, CUInt32Datum, 25, MakeUInt32Datum, unsigned int)
SKARN_OBJSYNC_DATUM_FACTORY(CUInt64DatumFactory, CUInt64Datum, 26, MakeUInt64Datum, uint64_t)
SKARN_OBJSYNC_DATUM_FACTORY(CDatumBlobFactory, CDatumBlob, 11, MakeDatumBlob, CBlob*)
SKARN_OBJSYNC_DATUM_FACTORY(CVectorDatumFactory, CVectorDatum, 18, MakeVectorDatum, bool)

#undef SKARN_OBJSYNC_DATUM_FACTORY

class CDataSourceFactory : public CSyncFactory {
 public:
  // Index 1; CDataSource tells sources apart only by lo and hi, as SameSource shows.
  static constexpr unsigned int kIndex = 1;
  explicit CDataSourceFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<CDataSource> MakeDataSource(CDataSourceId* id);
  SmartPtr<CDataSource> MakeDataSource(unsigned int lo, unsigned int hi);
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CPedigreeFactory : public CSyncFactory {
 public:
  // Index 2; the CSyncSite constructor gets its starting pedigree from MakePedigree of this
  // factory.
  static constexpr unsigned int kIndex = 2;
  explicit CPedigreeFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<CPedigree> MakePedigree();
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CSyncIdentityFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 3;
  explicit CSyncIdentityFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  // The overloads take one to three keys, as byte ranges or blobs; CSyncSite::CreateSyncoid uses
  // the one-key form with a 12-byte key. The CSyncIdentity constructor turns a null key into an
  // empty blob.
  SmartPtr<CSyncIdentity> MakeSyncIdentity(const unsigned char* a, unsigned long na, const unsigned char* b,
                                           unsigned long nb, const unsigned char* c, unsigned long nc);
  SmartPtr<CSyncIdentity> MakeSyncIdentity(const unsigned char* a, unsigned long na, const unsigned char* b,
                                           unsigned long nb);
  SmartPtr<CSyncIdentity> MakeSyncIdentity(const unsigned char* a, unsigned long na);
  SmartPtr<CSyncIdentity> MakeSyncIdentity(CBlob* a, CBlob* b, CBlob* c);
  SmartPtr<CSyncIdentity> MakeSyncIdentity(CBlob* a, CBlob* b);
  SmartPtr<CSyncIdentity> MakeSyncIdentity(CBlob* a);
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CSyncoidSetFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 4;
  explicit CSyncoidSetFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  // CSyncoidSet::Add merges syncoids of the same identity, so a set filled through Add holds one
  // syncoid per identity.
  SmartPtr<CSyncoidSet> MakeSyncoidSet();
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CSyncUpdateFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 5;
  explicit CSyncUpdateFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  // CSyncSite::Query calls this with the changed syncoids, the caller's pedigree as from and the
  // site's pedigree as to.
  SmartPtr<CSyncUpdate> MakeSyncUpdate(CSyncoidSet* syncoids, CPedigree* from, CPedigree* to);
  // The syncoids the iterator gives (none without one) in a new set of that factory.
  SmartPtr<CSyncUpdate> MakeSyncUpdate(CSyncoidSetFactory* setFactory, ISyncoidIterator* syncoids,
                                       CPedigree* from, CPedigree* to);
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CSyncSiteFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 6;
  explicit CSyncSiteFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  // Takes the factories for the site's objects and its data source; the CSyncSite constructor
  // itself fetches its pedigree and set factories through Get.
  SmartPtr<CSyncSite> MakeSyncSite(CSyncIdentityFactory* identities, CSyncUpdateFactory* updates,
                                   CSyncoidSetFactory* sets, CPedigreeFactory* pedigrees,
                                   CDataSource* source);
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CDataSetIdentifierFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 7;
  explicit CDataSetIdentifierFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  // Index 7; the number is kept as the identifier's only field.
  SmartPtr<CDataSetIdentifier> MakeDataSetIdentifier(unsigned int number);
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CQueryElementFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 8;
  explicit CQueryElementFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  // Index 8; the element refers to the given pedigree.
  SmartPtr<CQueryElement> MakeQueryElement(CPedigree* pedigree);
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CQueryListFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 9;
  explicit CQueryListFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  // Index 9; a query list is an object list with no members of its own.
  SmartPtr<CQueryList> CreateQueryList();
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CReportListFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 10;
  explicit CReportListFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  // Index 10; a report list is an object list with no members of its own.
  SmartPtr<CReportList> CreateReportList();
  SmartPtr<IRecipe> CreateRecipe() override;
};

// Factories of the objects that other objects make (not part of the engine's factory set).
class CSyncClockFactory : public CSyncFactory {
 public:
  // Index 27; CDataSource::MakeSyncClock fetches this factory through Get, and it has no making
  // method of its own.
  static constexpr unsigned int kIndex = 27;
  explicit CSyncClockFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CSyncVariantFactory : public CSyncFactory {
 public:
  // Index 28; CPedigree::MakeSyncVariant fetches this factory through Get.
  static constexpr unsigned int kIndex = 28;
  explicit CSyncVariantFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CSyncoidFactory : public CSyncFactory {
 public:
  // Index 29; CSyncIdentity::MakeSyncoid fetches this factory through Get.
  static constexpr unsigned int kIndex = 29;
  explicit CSyncoidFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<IRecipe> CreateRecipe() override;
};
