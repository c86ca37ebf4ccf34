// Pedigrees: the latest sync clock seen per data source.
#pragma once

#include "objmodel/CManufacturableArray.h"
#include "objmodel/IDatum.h"
#include "objsync/ArrayItem.h"
#include "objsync/CDataSource.h"

class CSyncVariant;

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

class CPedigreeFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 2;
  explicit CPedigreeFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<CPedigree> MakePedigree();
  SmartPtr<IRecipe> CreateRecipe() override;
};
