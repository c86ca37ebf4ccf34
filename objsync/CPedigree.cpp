/*
 * Keeps a pedigree as an array that holds one sync clock per data source, with merge keeping the
 * highest counter seen. AddPedigree and AddClock build a new pedigree each time and leave this one
 * unchanged. CounterFor and Covers answer what has been seen per source. CompareDatumSameClass
 * orders two pedigrees as datums, and MakeSyncVariant pairs a pedigree with a datum.
 */
#include "objsync/CPedigree.h"

#include "objsync/CSyncoid.h"

CPedigree::CPedigree(IFactory* factory) : CBaseComponent(factory), clocks(new CManufacturableArray) {}

// Copies this pedigree's clocks, then merges the other's into the copy, so each source keeps its
// higher counter. For example, {S:3} with {S:5, T:1} gives {S:5, T:1}. A null other gives a plain
// copy.
SmartPtr<CPedigree> CPedigree::AddPedigree(CPedigree* other) {
  SmartPtr<CPedigree> result(new CPedigree(GetFactory().get()));
  for (unsigned int i = 0; i < GetClockCount(); ++i) result->merge(GetClock(i).get());
  for (unsigned int i = 0; other && i < other->GetClockCount(); ++i) result->merge(other->GetClock(i).get());
  return result;
}

SmartPtr<CPedigree> CPedigree::AddClock(CSyncClock* clock) {
  SmartPtr<CPedigree> result = AddPedigree(nullptr);
  result->merge(clock);
  return result;
}

// Sources are matched by lo/hi. A held clock is replaced only by a strictly higher counter, while
// an equal or lower one is ignored. A clock for a new source is appended, and a null clock is
// ignored.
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

unsigned int CPedigree::CounterFor(const CDataSource* source) const {
  for (unsigned int i = 0; i < GetClockCount(); ++i) {
    SmartPtr<CSyncClock> held = GetClock(i);
    if (held.Exists() && held->GetDataSource().Exists() && held->GetDataSource()->SameSource(source))
      return held->GetCounter();
  }
  return 0;
}

bool CPedigree::Covers(const CPedigree* other) const {
  for (unsigned int i = 0; other && i < other->GetClockCount(); ++i) {
    SmartPtr<CSyncClock> clock = other->GetClock(i);
    // Fails at the first source whose counter here is below the other's, for example {S:4} against
    // {S:4, T:1}, because T gives 0, which is below 1. A null other is always covered.
    if (clock.Exists() && CounterFor(clock->GetDataSource().get()) < clock->GetCounter()) return false;
  }
  return true;
}

SmartPtr<CSyncVariant> CPedigree::MakeSyncVariant(IDatum* datum) {
  SmartPtr<CSyncVariantFactory> factory = CSyncMetaFactory::Get<CSyncVariantFactory>();
  return SmartPtr<CSyncVariant>(new CSyncVariant(factory.get(), this, datum));
}

SmartPtr<CSyncVariant> CPedigree::MakeVoidSyncVariant() {
  return MakeSyncVariant(nullptr);
}

// Compares counters position by position, not source by source, and the first difference decides.
// A pedigree that matches the other's shorter clock list compares equal, and a non-pedigree gives
// 1.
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

SmartPtr<CPedigree> CPedigreeFactory::MakePedigree() {
  return SmartPtr<CPedigree>(new CPedigree(this));
}
SmartPtr<IRecipe> CPedigreeFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CPedigree(this));
}
