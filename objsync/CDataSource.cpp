/*
 * Implements data sources, named by a lo/hi pair, and sync clocks, each of which joins a counter
 * to its data source. The factories make both kinds of object. CreateRecipe makes blank objects,
 * with 0/0 for a source and a null source with counter 0 for a clock. Composition names the fields
 * that the serialiser writes and reads.
 */
#include "objsync/CDataSource.h"

#include "objsync/ObjectReferences.h"

CDataSource::CDataSource(IFactory* factory, unsigned int lo, unsigned int hi)
    : CBaseComponent(factory), lo(lo), hi(hi) {}

SmartPtr<CSyncClock> CDataSource::MakeSyncClock(unsigned int counter) {
  // The clock is made by the clock factory registered with CSyncMetaFactory, not by this source's
  // own factory.
  SmartPtr<CSyncClockFactory> factory = CSyncMetaFactory::Get<CSyncClockFactory>();
  return SmartPtr<CSyncClock>(new CSyncClock(factory.get(), this, counter));
}

void CDataSource::Composition(ICompose* c) {
  AddUINT32(c, lo, "lo");
  AddUINT32(c, hi, "hi");
}

CSyncClock::CSyncClock(IFactory* factory, CDataSource* source, unsigned int counter)
    : CBaseComponent(factory), source(source), counter(counter) {}

void CSyncClock::Composition(ICompose* c) {
  // The source is added as a reference to the source object, not as its lo and hi values.
  AddReference(this, c, source, "source");
  AddUINT32(c, counter, "counter");
}

SmartPtr<CDataSource> CDataSourceFactory::MakeDataSource(CDataSourceId* id) {
  // A null id gives a source with lo and hi both 0.
  return MakeDataSource(id ? id->GetLo() : 0, id ? id->GetHi() : 0);
}
SmartPtr<CDataSource> CDataSourceFactory::MakeDataSource(unsigned int lo, unsigned int hi) {
  return SmartPtr<CDataSource>(new CDataSource(this, lo, hi));
}
SmartPtr<IRecipe> CDataSourceFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CDataSource(this, 0, 0));
}

SmartPtr<IRecipe> CSyncClockFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSyncClock(this, nullptr, 0));
}
