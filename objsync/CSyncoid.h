// Syncoids: one item (its identity and its variants, each a datum with the pedigree it was made
// under) and the sets that hold them.
#pragma once

#include "objsync/CPedigree.h"
#include "objsync/CSyncIdentity.h"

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

class CSyncVariantFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 28;
  explicit CSyncVariantFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CSyncoidFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 29;
  explicit CSyncoidFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CSyncoidSetFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 4;
  explicit CSyncoidSetFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<CSyncoidSet> MakeSyncoidSet();
  SmartPtr<IRecipe> CreateRecipe() override;
};
