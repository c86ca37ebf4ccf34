// Stand-in for the outside sync library: the objects of a synchronisation. A data source counts
// its changes with sync clocks; a pedigree is the set of the latest clock seen per data source; a
// syncoid is one item (identity and its variants, each a datum with the pedigree it was made
// under); updates carry syncoids between sites. Every class is its own recipe and is written to
// the object stream through its components.
#pragma once

#include "objmodel/CBaseRecipe.h"
#include "objmodel/CBlob.h"
#include "objmodel/CManufacturableArray.h"
#include "objmodel/IDatum.h"

class CSyncClock;
class CSyncVariant;
class CSyncoid;
class CSyncoidSet;
class CSyncUpdate;
class CSyncIdentityFactory;
class CSyncUpdateFactory;
class CSyncoidSetFactory;
class CPedigreeFactory;

// Typed access to the items of a manufacturable array.
template <class T>
SmartPtr<T> ArrayItem(const CManufacturableArray* array, unsigned int index) {
  SmartPtr<IManufacturable> item = array->GetItem(index);
  return SmartPtr<T>(dynamic_cast<T*>(item.get()));
}

class CDataSource : public CBaseComponent {
 public:
  CDataSource(IFactory* factory, unsigned int lo, unsigned int hi);

  unsigned int GetLo() const { return lo; }
  unsigned int GetHi() const { return hi; }
  bool SameSource(const CDataSource* other) const { return other && lo == other->lo && hi == other->hi; }
  SmartPtr<CSyncClock> MakeSyncClock(unsigned int counter);

  void Composition(ICompose* c) override;

 private:
  unsigned int lo;
  unsigned int hi;
};

class CSyncClock : public CBaseComponent {
 public:
  CSyncClock(IFactory* factory, CDataSource* source, unsigned int counter);

  SmartPtr<CDataSource> GetDataSource() const { return source; }
  unsigned int GetCounter() const { return counter; }

  void Composition(ICompose* c) override;

 private:
  SmartPtr<CDataSource> source;
  unsigned int counter;
};

class CPedigree : public IDatum, public CBaseComponent {
 public:
  explicit CPedigree(IFactory* factory);

  // New pedigrees; this one is left as it is.
  SmartPtr<CPedigree> AddPedigree(CPedigree* other);
  SmartPtr<CPedigree> AddClock(CSyncClock* clock);
  SmartPtr<CSyncVariant> MakeSyncVariant(IDatum* datum);
  SmartPtr<CSyncVariant> MakeVoidSyncVariant();

  unsigned int GetClockCount() const { return clocks->GetSize(); }
  SmartPtr<CSyncClock> GetClock(unsigned int index) const {
    return ArrayItem<CSyncClock>(clocks.get(), index);
  }
  // The counter this pedigree has seen for the clock's data source (0 for none).
  unsigned int CounterFor(const CDataSource* source) const;
  // True when every clock of other is seen here.
  bool Covers(const CPedigree* other) const;

  unsigned int GetSubClassIdentity() override { return 0; }
  unsigned int GetSubSubClassIdentity() override { return GetClockCount(); }
  EDatumClassIdentity DatumClassIdentity() override { return Pedigree; }
  int CompareDatumSameClass(IDatum* other) override;
  void Composition(ICompose* c) override;
  void* FastCast() override { return this; }

 private:
  void merge(CSyncClock* clock);

  SmartPtr<CManufacturableArray> clocks;
};

class CSyncIdentity : public IDatum, public CBaseComponent {
 public:
  CSyncIdentity(IFactory* factory, const CBlob* key1, const CBlob* key2, const CBlob* key3);

  SmartPtr<CBlob> GetKey1() const { return SmartPtr<CBlob>(keys[0].get()); }
  SmartPtr<CBlob> GetKey2() const { return SmartPtr<CBlob>(keys[1].get()); }
  SmartPtr<CBlob> GetKey3() const { return SmartPtr<CBlob>(keys[2].get()); }
  SmartPtr<CSyncoid> MakeSyncoid(bool deleted);
  SmartPtr<CSyncoid> CreateSyncoid(bool deleted) { return MakeSyncoid(deleted); }

  unsigned int GetSubClassIdentity() override { return 0; }
  unsigned int GetSubSubClassIdentity() override { return 0; }
  EDatumClassIdentity DatumClassIdentity() override { return SyncIdentity; }
  int CompareDatumSameClass(IDatum* other) override;
  void Composition(ICompose* c) override;
  void* FastCast() override { return this; }

 private:
  SmartPtr<CBlobPrimitive> keys[3];
};

class CSyncVariant : public CBaseComponent {
 public:
  CSyncVariant(IFactory* factory, CPedigree* pedigree, IDatum* datum);

  SmartPtr<CPedigree> GetPedigree() const { return pedigree; }
  // Null for a void variant.
  SmartPtr<IDatum> GetDatum() const { return datum; }

  void Composition(ICompose* c) override;

 private:
  SmartPtr<CPedigree> pedigree;
  SmartPtr<IDatum> datum;
};

class CSyncoid : public CBaseComponent {
 public:
  CSyncoid(IFactory* factory, CSyncIdentity* identity, bool deleted);

  // Adds the variant to this syncoid and returns the syncoid.
  SmartPtr<CSyncoid> AddVariant(CSyncVariant* variant);

  SmartPtr<CSyncIdentity> GetIdentity() const { return identity; }
  bool IsDeleted() const { return deleted; }
  unsigned int GetVariantCount() const { return variants->GetSize(); }
  SmartPtr<CSyncVariant> GetVariant(unsigned int index) const {
    return ArrayItem<CSyncVariant>(variants.get(), index);
  }
  // The variant added last; null when there is none.
  SmartPtr<CSyncVariant> GetLatestVariant() const;
  // True when some variant's pedigree is not covered by the pedigree.
  bool IsNewerThan(const CPedigree* pedigree) const;

  void Composition(ICompose* c) override;

 private:
  SmartPtr<CSyncIdentity> identity;
  bool deleted;
  SmartPtr<CManufacturableArray> variants;
};

class ISyncoidIterator : public virtual CRefCount {
 public:
  virtual bool HasMoreElements() = 0;
  virtual SmartPtr<CSyncoid> GetNextElement() = 0;
};

class CSyncoidSet : public CBaseComponent {
 public:
  explicit CSyncoidSet(IFactory* factory);

  // A syncoid of an identity already held adds its variants to the held one.
  void Add(CSyncoid* syncoid);
  unsigned int GetSize() const { return syncoids->GetSize(); }
  SmartPtr<CSyncoid> GetItem(unsigned int index) const { return ArrayItem<CSyncoid>(syncoids.get(), index); }
  SmartPtr<CSyncoid> Find(CSyncIdentity* identity) const;
  SmartPtr<ISyncoidIterator> GetSyncoids();

  void Composition(ICompose* c) override;

 private:
  SmartPtr<CManufacturableArray> syncoids;
};

class CSyncUpdate : public CBaseComponent {
 public:
  CSyncUpdate(IFactory* factory, CSyncoidSet* syncoids, CPedigree* from, CPedigree* to);

  // A new update with the syncoids that have changed since the pedigree.
  SmartPtr<CSyncUpdate> Query(CPedigree* pedigree);
  // Takes over the other update's syncoids and what its pedigree has seen.
  void Update(CSyncUpdate* other);

  SmartPtr<CSyncoidSet> GetSyncoids() const { return syncoids; }
  SmartPtr<CPedigree> GetFrom() const { return from; }
  SmartPtr<CPedigree> GetTo() const { return to; }

  void Composition(ICompose* c) override;

 private:
  SmartPtr<CSyncoidSet> syncoids;
  SmartPtr<CPedigree> from;
  SmartPtr<CPedigree> to;
};

class CSyncSite : public CBaseComponent {
 public:
  CSyncSite(IFactory* factory, CDataSource* source);

  // A new item of this site: a new identity and one variant of the datum under a new clock.
  SmartPtr<CSyncoid> CreateSyncoid(IDatum* datum);
  SmartPtr<CSyncUpdate> Query(CPedigree* pedigree);
  void Update(CSyncUpdate* update);
  // Adds a variant of the datum under the pedigree to the item of that identity (made when the
  // site has none).
  SmartPtr<CSyncoid> UpdateSyncItem(CSyncIdentity* identity, CPedigree* pedigree, IDatum* datum);

  SmartPtr<CDataSource> GetDataSource() const { return source; }
  SmartPtr<CPedigree> GetPedigree() const { return pedigree; }
  SmartPtr<CSyncoidSet> GetSyncoids() const { return syncoids; }
  unsigned int GetCounter() const { return counter; }

  void Composition(ICompose* c) override;

 private:
  SmartPtr<CDataSource> source;
  unsigned int counter = 0;
  SmartPtr<CPedigree> pedigree;
  SmartPtr<CSyncoidSet> syncoids;
};

class CDataSetIdentifier : public CBaseComponent {
 public:
  CDataSetIdentifier(IFactory* factory, unsigned int number);
  unsigned int GetNumber() const { return number; }
  void Composition(ICompose* c) override;

 private:
  unsigned int number;
};

class CQueryElement : public CBaseComponent {
 public:
  CQueryElement(IFactory* factory, CPedigree* pedigree);
  SmartPtr<CPedigree> GetPedigree() const { return pedigree; }
  void Composition(ICompose* c) override;

 private:
  SmartPtr<CPedigree> pedigree;
};

// Lists of objects that the agent framework collects during a synchronisation.
class CObjectList : public CBaseComponent {
 public:
  explicit CObjectList(IFactory* factory);
  void Append(IManufacturable* item) { items->AppendItem(item); }
  unsigned int GetSize() const { return items->GetSize(); }
  SmartPtr<IManufacturable> GetItem(unsigned int index) const { return items->GetItem(index); }
  void Composition(ICompose* c) override;

 private:
  SmartPtr<CManufacturableArray> items;
};

class CQueryList : public CObjectList {
 public:
  using CObjectList::CObjectList;
};

class CReportList : public CObjectList {
 public:
  using CObjectList::CObjectList;
};
