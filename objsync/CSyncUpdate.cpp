/*
 * Moves syncoids between sites. A site creates items under its growing pedigree. Query collects
 * the syncoids that a caller's pedigree does not cover into an update that runs from that pedigree
 * to the site's. Update, on another site, merges those syncoids by identity and folds the update's
 * to-pedigree into its own. Updates can also be merged into each other by the same rules, and
 * every set and factory comes from the shared meta factory.
 */
#include "objsync/CSyncUpdate.h"

#include "objsync/ObjectReferences.h"

CSyncUpdate::CSyncUpdate(IFactory* factory, CSyncoidSet* syncoids, CPedigree* from, CPedigree* to)
    : CBaseComponent(factory), syncoids(syncoids), from(from), to(to) {}

SmartPtr<CSyncUpdate> CSyncUpdate::Query(CPedigree* pedigree) {
  SmartPtr<CSyncoidSetFactory> sets = CSyncMetaFactory::Get<CSyncoidSetFactory>();
  SmartPtr<CSyncoidSet> changed = sets->MakeSyncoidSet();
  // A null set gives an empty update rather than a failure.
  for (unsigned int i = 0; syncoids.Exists() && i < syncoids->GetSize(); ++i) {
    SmartPtr<CSyncoid> syncoid = syncoids->GetItem(i);
    if (syncoid.Exists() && syncoid->IsNewerThan(pedigree)) changed->Add(syncoid.get());
  }
  // The new update keeps this update's to-pedigree, so only the set of syncoids narrows.
  return SmartPtr<CSyncUpdate>(new CSyncUpdate(GetFactory().get(), changed.get(), pedigree, to.get()));
}

void CSyncUpdate::Update(CSyncUpdate* other) {
  if (!other) return;
  // An update read from a stream may have no set yet, so one is made before merging.
  if (syncoids.IsNull()) syncoids = CSyncMetaFactory::Get<CSyncoidSetFactory>()->MakeSyncoidSet();
  SmartPtr<CSyncoidSet> theirs = other->GetSyncoids();
  for (unsigned int i = 0; theirs.Exists() && i < theirs->GetSize(); ++i)
    syncoids->Add(theirs->GetItem(i).get());
  SmartPtr<CPedigree> seen = other->GetTo();
  // The first to-pedigree seen is taken as it is; later ones are merged in with AddPedigree.
  if (seen.Exists()) to = to.Exists() ? to->AddPedigree(seen.get()) : seen;
}

void CSyncUpdate::Composition(ICompose* c) {
  AddReference(this, c, syncoids, "syncoids");
  AddReference(this, c, from, "from");
  AddReference(this, c, to, "to");
}

CSyncSite::CSyncSite(IFactory* factory, CDataSource* source)
    : CBaseComponent(factory),
      source(source),
      pedigree(CSyncMetaFactory::Get<CPedigreeFactory>()->MakePedigree()),
      syncoids(CSyncMetaFactory::Get<CSyncoidSetFactory>()->MakeSyncoidSet()) {}

SmartPtr<CSyncoid> CSyncSite::CreateSyncoid(IDatum* datum) {
  // The counter goes up before use, so the first item's counter is 1 and 0 never names an item.
  ++counter;
  const unsigned int numbers[3] = {source.Exists() ? source->GetLo() : 0,
                                   source.Exists() ? source->GetHi() : 0, counter};
  unsigned char key[12];
  // Packs the three 32-bit numbers, least significant byte first, into 12 bytes. With counter 1,
  // bytes 8 to 11 are 1, 0, 0, 0, while bytes 0 to 7 come from the source's low and high words,
  // which are all zero without a source.
  for (int i = 0; i < 12; ++i) key[i] = static_cast<unsigned char>(numbers[i / 4] >> (8 * (i % 4)));
  SmartPtr<CSyncIdentity> identity =
      CSyncMetaFactory::Get<CSyncIdentityFactory>()->MakeSyncIdentity(key, sizeof key);
  SmartPtr<CSyncClock> clock = source.Exists() ? source->MakeSyncClock(counter) : nullptr;
  // The clock is added before the variant is made, so the variant's pedigree already includes the
  // item's own clock; without a source the clock passed is null.
  pedigree = pedigree->AddClock(clock.get());
  SmartPtr<CSyncVariant> variant = pedigree->MakeSyncVariant(datum);
  // AddVariant returns the syncoid itself, so the variant lands in the same syncoid that is stored
  // and returned.
  SmartPtr<CSyncoid> syncoid = identity->MakeSyncoid(false)->AddVariant(variant.get());
  syncoids->Add(syncoid.get());
  return syncoid;
}

SmartPtr<CSyncUpdate> CSyncSite::Query(CPedigree* since) {
  SmartPtr<CSyncoidSet> changed = CSyncMetaFactory::Get<CSyncoidSetFactory>()->MakeSyncoidSet();
  for (unsigned int i = 0; i < syncoids->GetSize(); ++i) {
    SmartPtr<CSyncoid> syncoid = syncoids->GetItem(i);
    if (syncoid.Exists() && syncoid->IsNewerThan(since)) changed->Add(syncoid.get());
  }
  SmartPtr<CSyncUpdateFactory> updates = CSyncMetaFactory::Get<CSyncUpdateFactory>();
  // The update runs from the caller's pedigree to this site's current one, which a receiver folds
  // into its own.
  return updates->MakeSyncUpdate(changed.get(), since, pedigree.get());
}

void CSyncSite::Update(CSyncUpdate* update) {
  if (!update) return;
  SmartPtr<CSyncoidSet> theirs = update->GetSyncoids();
  // Add merges by identity, so syncoids the site already holds gain the incoming variants instead
  // of being duplicated.
  for (unsigned int i = 0; theirs.Exists() && i < theirs->GetSize(); ++i)
    syncoids->Add(theirs->GetItem(i).get());
  SmartPtr<CPedigree> seen = update->GetTo();
  if (seen.Exists()) pedigree = pedigree->AddPedigree(seen.get());
}

SmartPtr<CSyncoid> CSyncSite::UpdateSyncItem(CSyncIdentity* identity, CPedigree* made, IDatum* datum) {
  if (!identity) return {};
  SmartPtr<CSyncoid> syncoid = syncoids->Find(identity);
  if (syncoid.IsNull()) {
    syncoid = identity->MakeSyncoid(false);
    syncoids->Add(syncoid.get());
  }
  // Without a pedigree, the variant is made under the site's current pedigree; with one, that
  // pedigree is also merged into the site's afterwards.
  SmartPtr<CPedigree> under = made ? SmartPtr<CPedigree>(made) : pedigree;
  SmartPtr<CSyncVariant> variant = under->MakeSyncVariant(datum);
  syncoid->AddVariant(variant.get());
  if (made) pedigree = pedigree->AddPedigree(made);
  return syncoid;
}

void CSyncSite::Composition(ICompose* c) {
  AddReference(this, c, source, "source");
  AddUINT32(c, counter, "counter");
  AddReference(this, c, pedigree, "pedigree");
  AddReference(this, c, syncoids, "syncoids");
}

SmartPtr<CSyncUpdate> CSyncUpdateFactory::MakeSyncUpdate(CSyncoidSet* syncoids, CPedigree* from,
                                                         CPedigree* to) {
  return SmartPtr<CSyncUpdate>(new CSyncUpdate(this, syncoids, from, to));
}
SmartPtr<CSyncUpdate> CSyncUpdateFactory::MakeSyncUpdate(CSyncoidSetFactory* setFactory,
                                                         ISyncoidIterator* syncoids, CPedigree* from,
                                                         CPedigree* to) {
  // Without a set factory, the shared one from the meta factory is used. The iterator is then
  // drained, so a caller can't reuse it from the start.
  SmartPtr<CSyncoidSet> set = setFactory ? setFactory->MakeSyncoidSet()
                                         : CSyncMetaFactory::Get<CSyncoidSetFactory>()->MakeSyncoidSet();
  while (syncoids && syncoids->HasMoreElements()) set->Add(syncoids->GetNextElement().get());
  return MakeSyncUpdate(set.get(), from, to);
}
SmartPtr<IRecipe> CSyncUpdateFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncUpdate(this, nullptr, nullptr, nullptr));
}

SmartPtr<CSyncSite> CSyncSiteFactory::MakeSyncSite(CSyncIdentityFactory*, CSyncUpdateFactory*,
                                                   CSyncoidSetFactory*, CPedigreeFactory*,
                                                   CDataSource* source) {
  return SmartPtr<CSyncSite>(new CSyncSite(this, source));
}
SmartPtr<IRecipe> CSyncSiteFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncSite(this, nullptr));
}
