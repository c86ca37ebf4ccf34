/*
 * Implements the sync objects: a site mints syncoids under clocked pedigrees, pedigrees merge
 * clocks per data source, syncoid sets merge items by identity, and updates carry changed syncoids
 * between sites. Each object fetches the factory of a new object through CSyncMetaFactory::Get at
 * the moment it makes it, so the meta factory must serve every index used here. A site's pedigree
 * and an update's to pedigree are replaced by new pedigrees, not changed in place, because
 * AddPedigree and AddClock return fresh ones. Each Composition lists the fields, under fixed
 * names, that the object stream works on.
 */
#include "outside/objsync/SyncObjects.h"

#include "objmodel/CRefMaker.h"
#include "outside/objsync/SyncFactories.h"

namespace {

// Wraps the address of the given field in a ref maker bound to self and registers it with the
// composition under the name, so the stream handles the object the field points to; the maker is
// built for the field itself, so it must be a member of self.
template <class T>
void AddReference(IComponent* self, ICompose* c, SmartPtr<T>& field, const char* name) {
  SmartPtr<TRefMaker<SmartPtr<T>, T>> maker(new TRefMaker<SmartPtr<T>, T>(self, &field));
  self->AddManufacturable(c, maker.get(), name);
}

}  // namespace

// --- CDataSource

CDataSource::CDataSource(IFactory* factory, unsigned int lo, unsigned int hi)
    : CBaseComponent(factory), lo(lo), hi(hi) {}

// The clock refers to this source and carries the counter; the fetched factory only becomes the
// clock's owning factory.
SmartPtr<CSyncClock> CDataSource::MakeSyncClock(unsigned int counter) {
  SmartPtr<CSyncClockFactory> factory = CSyncMetaFactory::Get<CSyncClockFactory>();
  return SmartPtr<CSyncClock>(new CSyncClock(factory.get(), this, counter));
}

void CDataSource::Composition(ICompose* c) {
  AddUINT32(c, lo, "lo");
  AddUINT32(c, hi, "hi");
}

// --- CSyncClock

CSyncClock::CSyncClock(IFactory* factory, CDataSource* source, unsigned int counter)
    : CBaseComponent(factory), source(source), counter(counter) {}

void CSyncClock::Composition(ICompose* c) {
  AddReference(this, c, source, "source");
  AddUINT32(c, counter, "counter");
}

// --- CPedigree

CPedigree::CPedigree(IFactory* factory) : CBaseComponent(factory), clocks(new CManufacturableArray) {}

// Builds the union in a fresh pedigree of the same factory: this pedigree's clocks first, then
// other's, each through merge, so per source the higher counter survives. Example: {A:3, B:1} plus
// {A:5, C:2} gives {A:5, B:1, C:2}. A null other yields a new pedigree holding the same clock
// objects as this one.
SmartPtr<CPedigree> CPedigree::AddPedigree(CPedigree* other) {
  SmartPtr<CPedigree> result(new CPedigree(GetFactory().get()));
  for (unsigned int i = 0; i < GetClockCount(); ++i) result->merge(GetClock(i).get());
  for (unsigned int i = 0; other && i < other->GetClockCount(); ++i) result->merge(other->GetClock(i).get());
  return result;
}

SmartPtr<CPedigree> CPedigree::AddClock(CSyncClock* clock) {
  // AddPedigree(nullptr) makes a copy, so the clock is merged into the copy and this pedigree
  // stays as it was.
  SmartPtr<CPedigree> result = AddPedigree(nullptr);
  result->merge(clock);
  return result;
}

// Keeps at most one clock per source: a clock of a held source replaces the held one only when its
// counter is higher (equal or lower is dropped), and a clock of a new source is appended. A null
// clock is ignored; a clock whose source is null never matches and so is appended.
void CPedigree::merge(CSyncClock* clock) {
  if (!clock) return;
  SmartPtr<CDataSource> source = clock->GetDataSource();
  for (unsigned int i = 0; i < GetClockCount(); ++i) {
    SmartPtr<CSyncClock> held = GetClock(i);
    if (held.Exists() && held->GetDataSource().Exists() && held->GetDataSource()->SameSource(source.get())) {
      if (clock->GetCounter() > held->GetCounter()) clocks->SetItem(i, clock);
      return;
    }
  }
  clocks->AppendItem(clock);
}

// Returns the counter of the first clock of the same source; a null source matches nothing, so it
// yields 0 like an unseen source.
unsigned int CPedigree::CounterFor(const CDataSource* source) const {
  for (unsigned int i = 0; i < GetClockCount(); ++i) {
    SmartPtr<CSyncClock> held = GetClock(i);
    if (held.Exists() && held->GetDataSource().Exists() && held->GetDataSource()->SameSource(source))
      return held->GetCounter();
  }
  return 0;
}

// Example: {A:5, B:2} covers {A:3} but not {B:3}; a null other or one without clocks is covered. A
// clock of other with a null source is covered only when its counter is 0, since CounterFor gives
// 0 for it.
bool CPedigree::Covers(const CPedigree* other) const {
  for (unsigned int i = 0; other && i < other->GetClockCount(); ++i) {
    SmartPtr<CSyncClock> clock = other->GetClock(i);
    if (clock.Exists() && CounterFor(clock->GetDataSource().get()) < clock->GetCounter()) return false;
  }
  return true;
}

// The variant refers to this pedigree and the datum; a null datum gives a void variant.
SmartPtr<CSyncVariant> CPedigree::MakeSyncVariant(IDatum* datum) {
  SmartPtr<CSyncVariantFactory> factory = CSyncMetaFactory::Get<CSyncVariantFactory>();
  return SmartPtr<CSyncVariant>(new CSyncVariant(factory.get(), this, datum));
}

SmartPtr<CSyncVariant> CPedigree::MakeVoidSyncVariant() {
  return MakeSyncVariant(nullptr);
}

// Compares counters at the same positions up to the shorter clock list, regardless of which source
// each clock belongs to; the first differing pair decides, a missing clock counting as 0. Example:
// counters {3, 7} against {3, 9} give -1. An other that is not a pedigree gives 1.
int CPedigree::CompareDatumSameClass(IDatum* other) {
  auto* same = dynamic_cast<CPedigree*>(other);
  if (!same) return 1;
  for (unsigned int i = 0; i < GetClockCount() && i < same->GetClockCount(); ++i) {
    SmartPtr<CSyncClock> a = GetClock(i), b = same->GetClock(i);
    const unsigned int ca = a.Exists() ? a->GetCounter() : 0, cb = b.Exists() ? b->GetCounter() : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

void CPedigree::Composition(ICompose* c) {
  AddTraversable(c, clocks.get(), "clocks");
}

// --- CSyncIdentity

CSyncIdentity::CSyncIdentity(IFactory* factory, const CBlob* key1, const CBlob* key2, const CBlob* key3)
    : CBaseComponent(factory) {
  // A null key becomes an empty blob primitive, so all three entries of keys are set and
  // CompareDatumSameClass and Composition can use each one.
  const CBlob* given[3] = {key1, key2, key3};
  for (int i = 0; i < 3; ++i) keys[i] = given[i] ? new CBlobPrimitive(*given[i]) : new CBlobPrimitive;
}

// The syncoid starts with no variants; callers add them with AddVariant.
SmartPtr<CSyncoid> CSyncIdentity::MakeSyncoid(bool deleted) {
  SmartPtr<CSyncoidFactory> factory = CSyncMetaFactory::Get<CSyncoidFactory>();
  return SmartPtr<CSyncoid>(new CSyncoid(factory.get(), this, deleted));
}

// Lexicographic over key1, key2, key3: the first nonzero CompareBlob result decides, and 0 means
// all three keys compare equal. CSyncoidSet::Find treats a CompareDatum of 0 as the same identity.
int CSyncIdentity::CompareDatumSameClass(IDatum* other) {
  auto* same = dynamic_cast<CSyncIdentity*>(other);
  if (!same) return 1;
  for (int i = 0; i < 3; ++i) {
    if (int result = keys[i]->CompareBlob(same->keys[i].get())) return result;
  }
  return 0;
}

void CSyncIdentity::Composition(ICompose* c) {
  AddPrimitive(c, keys[0].get(), "key1");
  AddPrimitive(c, keys[1].get(), "key2");
  AddPrimitive(c, keys[2].get(), "key3");
}

// --- CSyncVariant

CSyncVariant::CSyncVariant(IFactory* factory, CPedigree* pedigree, IDatum* datum)
    : CBaseComponent(factory), pedigree(pedigree), datum(datum) {}

void CSyncVariant::Composition(ICompose* c) {
  AddReference(this, c, pedigree, "pedigree");
  AddReference(this, c, datum, "datum");
}

// --- CSyncoid

CSyncoid::CSyncoid(IFactory* factory, CSyncIdentity* identity, bool deleted)
    : CBaseComponent(factory), identity(identity), deleted(deleted), variants(new CManufacturableArray) {}

// A null variant is skipped; returning the syncoid allows the chained form used in
// CSyncSite::CreateSyncoid.
SmartPtr<CSyncoid> CSyncoid::AddVariant(CSyncVariant* variant) {
  if (variant) variants->AppendItem(variant);
  return SmartPtr<CSyncoid>(this);
}

// Variants stay in append order, so the last index is the one added most recently, not necessarily
// the one with the greatest pedigree.
SmartPtr<CSyncVariant> CSyncoid::GetLatestVariant() const {
  const unsigned int n = GetVariantCount();
  return n ? GetVariant(n - 1) : SmartPtr<CSyncVariant>();
}

// A null pedigree covers nothing, so then any variant with a pedigree counts as newer; a variant
// without a pedigree never does.
bool CSyncoid::IsNewerThan(const CPedigree* pedigree) const {
  for (unsigned int i = 0; i < GetVariantCount(); ++i) {
    SmartPtr<CSyncVariant> variant = GetVariant(i);
    SmartPtr<CPedigree> made = variant.Exists() ? variant->GetPedigree() : nullptr;
    if (made.Exists() && !(pedigree && pedigree->Covers(made.get()))) return true;
  }
  return false;
}

void CSyncoid::Composition(ICompose* c) {
  AddReference(this, c, identity, "identity");
  AddBool(c, deleted, "deleted");
  AddTraversable(c, variants.get(), "variants");
}

// --- CSyncoidSet

namespace {

// Walks the set by position and holds a SmartPtr to it, so the set lives while the iterator does;
// items appended during the walk are reached too. Call GetNextElement only after HasMoreElements
// returns true.
class CSyncoidSetIterator : public ISyncoidIterator {
 public:
  explicit CSyncoidSetIterator(CSyncoidSet* set) : set(set) {}
  bool HasMoreElements() override { return index < set->GetSize(); }
  SmartPtr<CSyncoid> GetNextElement() override { return set->GetItem(index++); }

 private:
  SmartPtr<CSyncoidSet> set;
  unsigned int index = 0;
};

}  // namespace

CSyncoidSet::CSyncoidSet(IFactory* factory) : CBaseComponent(factory), syncoids(new CManufacturableArray) {}

// A syncoid whose identity is already held hands its variants to the held syncoid instead of being
// stored; adding the held syncoid itself does nothing, and a null syncoid is ignored. Handed
// variants are appended without checking for ones the held syncoid has already.
void CSyncoidSet::Add(CSyncoid* syncoid) {
  if (!syncoid) return;
  SmartPtr<CSyncoid> held = Find(syncoid->GetIdentity().get());
  if (held.IsNull()) {
    syncoids->AppendItem(syncoid);
    return;
  }
  if (held.get() == syncoid) return;
  for (unsigned int i = 0; i < syncoid->GetVariantCount(); ++i)
    held->AddVariant(syncoid->GetVariant(i).get());
}

SmartPtr<CSyncoid> CSyncoidSet::Find(CSyncIdentity* identity) const {
  // A null identity finds nothing; otherwise the first syncoid whose identity compares equal is
  // returned.
  if (!identity) return {};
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

// --- CSyncUpdate

CSyncUpdate::CSyncUpdate(IFactory* factory, CSyncoidSet* syncoids, CPedigree* from, CPedigree* to)
    : CBaseComponent(factory), syncoids(syncoids), from(from), to(to) {}

// Keeps those of this update's syncoids that have a variant the pedigree does not cover; the new
// update has the given pedigree as from and this update's to as to.
SmartPtr<CSyncUpdate> CSyncUpdate::Query(CPedigree* pedigree) {
  SmartPtr<CSyncoidSetFactory> sets = CSyncMetaFactory::Get<CSyncoidSetFactory>();
  SmartPtr<CSyncoidSet> changed = sets->MakeSyncoidSet();
  for (unsigned int i = 0; syncoids.Exists() && i < syncoids->GetSize(); ++i) {
    SmartPtr<CSyncoid> syncoid = syncoids->GetItem(i);
    if (syncoid.Exists() && syncoid->IsNewerThan(pedigree)) changed->Add(syncoid.get());
  }
  return SmartPtr<CSyncUpdate>(new CSyncUpdate(GetFactory().get(), changed.get(), pedigree, to.get()));
}

void CSyncUpdate::Update(CSyncUpdate* other) {
  if (!other) return;
  // An update built without a set gets an empty one before the merge.
  if (syncoids.IsNull()) syncoids = CSyncMetaFactory::Get<CSyncoidSetFactory>()->MakeSyncoidSet();
  SmartPtr<CSyncoidSet> theirs = other->GetSyncoids();
  for (unsigned int i = 0; theirs.Exists() && i < theirs->GetSize(); ++i)
    syncoids->Add(theirs->GetItem(i).get());
  SmartPtr<CPedigree> seen = other->GetTo();
  // to becomes the union of both to pedigrees; with no own to, it takes the other update's
  // pedigree object itself.
  if (seen.Exists()) to = to.Exists() ? to->AddPedigree(seen.get()) : seen;
}

void CSyncUpdate::Composition(ICompose* c) {
  AddReference(this, c, syncoids, "syncoids");
  AddReference(this, c, from, "from");
  AddReference(this, c, to, "to");
}

// --- CSyncSite

CSyncSite::CSyncSite(IFactory* factory, CDataSource* source)
    : CBaseComponent(factory),
      source(source),
      pedigree(CSyncMetaFactory::Get<CPedigreeFactory>()->MakePedigree()),
      syncoids(CSyncMetaFactory::Get<CSyncoidSetFactory>()->MakeSyncoidSet()) {}

SmartPtr<CSyncoid> CSyncSite::CreateSyncoid(IDatum* datum) {
  // Incremented before use, so the first syncoid of a site gets counter 1 and each call gets a new
  // number.
  ++counter;
  const unsigned int numbers[3] = {source.Exists() ? source->GetLo() : 0,
                                   source.Exists() ? source->GetHi() : 0, counter};
  unsigned char key[12];
  // Packs lo, hi and counter as four bytes each, least significant first: key[i] is byte i % 4 of
  // numbers[i / 4]. Example: counter 1 gives key[8] = 1 and key[9] to key[11] = 0.
  for (int i = 0; i < 12; ++i) key[i] = static_cast<unsigned char>(numbers[i / 4] >> (8 * (i % 4)));
  SmartPtr<CSyncIdentity> identity =
      CSyncMetaFactory::Get<CSyncIdentityFactory>()->MakeSyncIdentity(key, sizeof key);
  // Without a source no clock is made, and AddClock then only copies the pedigree.
  SmartPtr<CSyncClock> clock = source.Exists() ? source->MakeSyncClock(counter) : nullptr;
  // The site's pedigree is replaced by one that includes the new clock, and the variant is made
  // under it, so a Query with a pedigree lacking that clock reports this syncoid.
  pedigree = pedigree->AddClock(clock.get());
  SmartPtr<CSyncVariant> variant = pedigree->MakeSyncVariant(datum);
  SmartPtr<CSyncoid> syncoid = identity->MakeSyncoid(false)->AddVariant(variant.get());
  syncoids->Add(syncoid.get());
  return syncoid;
}

// since may be null, in which case every syncoid that has a variant with a pedigree is reported.
SmartPtr<CSyncUpdate> CSyncSite::Query(CPedigree* since) {
  SmartPtr<CSyncoidSet> changed = CSyncMetaFactory::Get<CSyncoidSetFactory>()->MakeSyncoidSet();
  for (unsigned int i = 0; i < syncoids->GetSize(); ++i) {
    SmartPtr<CSyncoid> syncoid = syncoids->GetItem(i);
    if (syncoid.Exists() && syncoid->IsNewerThan(since)) changed->Add(syncoid.get());
  }
  SmartPtr<CSyncUpdateFactory> updates = CSyncMetaFactory::Get<CSyncUpdateFactory>();
  return updates->MakeSyncUpdate(changed.get(), since, pedigree.get());
}

void CSyncSite::Update(CSyncUpdate* update) {
  if (!update) return;
  SmartPtr<CSyncoidSet> theirs = update->GetSyncoids();
  for (unsigned int i = 0; theirs.Exists() && i < theirs->GetSize(); ++i)
    syncoids->Add(theirs->GetItem(i).get());
  SmartPtr<CPedigree> seen = update->GetTo();
  // The site's pedigree absorbs what the update's to pedigree has seen.
  if (seen.Exists()) pedigree = pedigree->AddPedigree(seen.get());
}

SmartPtr<CSyncoid> CSyncSite::UpdateSyncItem(CSyncIdentity* identity, CPedigree* made, IDatum* datum) {
  if (!identity) return {};
  SmartPtr<CSyncoid> syncoid = syncoids->Find(identity);
  if (syncoid.IsNull()) {
    syncoid = identity->MakeSyncoid(false);
    syncoids->Add(syncoid.get());
  }
  // Without a given pedigree the variant is made under the site's current pedigree; only a given
  // pedigree is merged into the site's pedigree afterwards.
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

// --- Small objects

CDataSetIdentifier::CDataSetIdentifier(IFactory* factory, unsigned int number)
    : CBaseComponent(factory), number(number) {}

void CDataSetIdentifier::Composition(ICompose* c) {
  AddUINT32(c, number, "number");
}

CQueryElement::CQueryElement(IFactory* factory, CPedigree* pedigree)
    : CBaseComponent(factory), pedigree(pedigree) {}

void CQueryElement::Composition(ICompose* c) {
  AddReference(this, c, pedigree, "pedigree");
}

CObjectList::CObjectList(IFactory* factory) : CBaseComponent(factory), items(new CManufacturableArray) {}

void CObjectList::Composition(ICompose* c) {
  AddTraversable(c, items.get(), "items");
}
