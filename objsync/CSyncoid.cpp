/*
 * Keeps the item records of a synchronisation. A syncoid holds one identity and an ordered array
 * of variants, each pairing a datum with a pedigree. A set holds at most one syncoid per identity
 * value, merging the variants of a second syncoid with an equal identity into the one it already
 * holds. Queries use IsNewerThan to pick the syncoids a pedigree has not seen.
 */
#include "objsync/CSyncoid.h"

#include "objsync/ObjectReferences.h"

CSyncVariant::CSyncVariant(IFactory* factory, CPedigree* pedigree, IDatum* datum)
    : CBaseComponent(factory), pedigree(pedigree), datum(datum) {}

void CSyncVariant::Composition(ICompose* c) {
  AddReference(this, c, pedigree, "pedigree");
  AddReference(this, c, datum, "datum");
}

CSyncoid::CSyncoid(IFactory* factory, CSyncIdentity* identity, bool deleted)
    : CBaseComponent(factory), identity(identity), deleted(deleted), variants(new CManufacturableArray) {}

SmartPtr<CSyncoid> CSyncoid::AddVariant(CSyncVariant* variant) {
  // A null variant is ignored; returning this lets a caller chain calls on a new syncoid.
  if (variant) variants->AppendItem(variant);
  return SmartPtr<CSyncoid>(this);
}

SmartPtr<CSyncVariant> CSyncoid::GetLatestVariant() const {
  const unsigned int n = GetVariantCount();
  // Variants are kept in the order they were added, so the last index is the latest; with none the
  // result is null.
  return n ? GetVariant(n - 1) : SmartPtr<CSyncVariant>();
}

bool CSyncoid::IsNewerThan(const CPedigree* pedigree) const {
  for (unsigned int i = 0; i < GetVariantCount(); ++i) {
    SmartPtr<CSyncVariant> variant = GetVariant(i);
    SmartPtr<CPedigree> made = variant.Exists() ? variant->GetPedigree() : nullptr;
    // A variant without a pedigree never counts. A null pedigree covers nothing, so then any
    // variant with a pedigree makes the syncoid newer.
    if (made.Exists() && !(pedigree && pedigree->Covers(made.get()))) return true;
  }
  return false;
}

void CSyncoid::Composition(ICompose* c) {
  AddReference(this, c, identity, "identity");
  AddBool(c, deleted, "deleted");
  AddTraversable(c, variants.get(), "variants");
}

namespace {

class CSyncoidSetIterator : public ISyncoidIterator {
 public:
  explicit CSyncoidSetIterator(CSyncoidSet* set) : set(set) {}
  // Reads the set's live size on each call, so syncoids appended while iterating are visited too.
  bool HasMoreElements() override { return index < set->GetSize(); }
  SmartPtr<CSyncoid> GetNextElement() override { return set->GetItem(index++); }

 private:
  SmartPtr<CSyncoidSet> set;
  unsigned int index = 0;
};

}  // namespace

CSyncoidSet::CSyncoidSet(IFactory* factory) : CBaseComponent(factory), syncoids(new CManufacturableArray) {}

void CSyncoidSet::Add(CSyncoid* syncoid) {
  if (!syncoid) return;
  // Identities are matched by key values through CompareDatum, not by pointer, so two separately
  // made identities with equal keys meet here.
  SmartPtr<CSyncoid> held = Find(syncoid->GetIdentity().get());
  if (held.IsNull()) {
    syncoids->AppendItem(syncoid);
    return;
  }
  // Adding the held syncoid itself must not copy its variants into itself.
  if (held.get() == syncoid) return;
  for (unsigned int i = 0; i < syncoid->GetVariantCount(); ++i)
    held->AddVariant(syncoid->GetVariant(i).get());
}

SmartPtr<CSyncoid> CSyncoidSet::Find(CSyncIdentity* identity) const {
  if (!identity) return {};
  // A linear scan that Add runs every time, so filling a set with n syncoids takes on the order of
  // n squared comparisons.
  for (unsigned int i = 0; i < GetSize(); ++i) {
    SmartPtr<CSyncoid> syncoid = GetItem(i);
    SmartPtr<CSyncIdentity> held = syncoid.Exists() ? syncoid->GetIdentity() : nullptr;
    if (held.Exists() && held->CompareDatum(identity) == 0) return syncoid;
  }
  return {};
}

SmartPtr<ISyncoidIterator> CSyncoidSet::GetSyncoids() {
  return SmartPtr<ISyncoidIterator>(new CSyncoidSetIterator(this));
}

void CSyncoidSet::Composition(ICompose* c) {
  AddTraversable(c, syncoids.get(), "syncoids");
}

SmartPtr<CSyncoidSet> CSyncoidSetFactory::MakeSyncoidSet() {
  return SmartPtr<CSyncoidSet>(new CSyncoidSet(this));
}
SmartPtr<IRecipe> CSyncoidSetFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncoidSet(this));
}

SmartPtr<IRecipe> CSyncVariantFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncVariant(this, nullptr, nullptr));
}
SmartPtr<IRecipe> CSyncoidFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncoid(this, nullptr, false));
}
