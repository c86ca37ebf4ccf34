// Updates carry syncoids between sites; a site is one data source with its pedigree and items.
#pragma once

#include "objsync/CSyncoid.h"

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

class CSyncUpdateFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 5;
  explicit CSyncUpdateFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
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
  SmartPtr<CSyncSite> MakeSyncSite(CSyncIdentityFactory* identities, CSyncUpdateFactory* updates,
                                   CSyncoidSetFactory* sets, CPedigreeFactory* pedigrees,
                                   CDataSource* source);
  SmartPtr<IRecipe> CreateRecipe() override;
};
