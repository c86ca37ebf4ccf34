// Data sources and their sync clocks: a data source counts its changes with clocks, each clock one
// counter value of its source.
#pragma once

#include "objmodel/CBaseRecipe.h"
#include "objsync/CDataSourceId.h"
#include "objsync/CSyncMetaFactory.h"

class CSyncClock;

class CDataSource : public CBaseComponent {
 public:
  CDataSource(IFactory* factory, unsigned int lo, unsigned int hi);

  unsigned int GetLo() const { return lo; }
  unsigned int GetHi() const { return hi; }
  // Matches by the lo/hi pair, not by identity, so two distinct objects with the same pair count
  // as one source; a null other never matches.
  bool SameSource(const CDataSource* other) const { return other && lo == other->lo && hi == other->hi; }
  SmartPtr<CSyncClock> MakeSyncClock(unsigned int counter);

  void Composition(ICompose* c) override;

 private:
  // Together with hi, the pair that names the source and that SameSource compares.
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
  // The source this clock counts for; it is null in a clock made by CreateRecipe.
  SmartPtr<CDataSource> source;
  unsigned int counter;
};

class CDataSourceFactory : public CSyncFactory {
 public:
  // Index under which this factory registers with the meta factory through CSyncFactory; the clock
  // factory uses 27.
  static constexpr unsigned int kIndex = 1;
  explicit CDataSourceFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<CDataSource> MakeDataSource(CDataSourceId* id);
  SmartPtr<CDataSource> MakeDataSource(unsigned int lo, unsigned int hi);
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CSyncClockFactory : public CSyncFactory {
 public:
  // Registration index of the clock factory, distinct from the data source factory's 1.
  static constexpr unsigned int kIndex = 27;
  explicit CSyncClockFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<IRecipe> CreateRecipe() override;
};
