// The lists of objects the agent framework collects during a synchronisation, and their elements.
#pragma once

#include "objmodel/CManufacturableArray.h"
#include "objsync/CPedigree.h"

// Names a data set by one unsigned number.
class CDataSetIdentifier : public CBaseComponent {
 public:
  CDataSetIdentifier(IFactory* factory, unsigned int number);
  unsigned int GetNumber() const { return number; }
  void Composition(ICompose* c) override;

 private:
  unsigned int number;
};

// Holds the pedigree a query is made with; it is null in an element made by CreateRecipe.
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
  // Items are kept in the order appended, and GetItem returns them untyped.
  void Append(IManufacturable* item) { items->AppendItem(item); }
  unsigned int GetSize() const { return items->GetSize(); }
  SmartPtr<IManufacturable> GetItem(unsigned int index) const { return items->GetItem(index); }
  void Composition(ICompose* c) override;

 private:
  SmartPtr<CManufacturableArray> items;
};

// Adds nothing to CObjectList except a type of its own, which the query list factory makes.
class CQueryList : public CObjectList {
 public:
  using CObjectList::CObjectList;
};

// Like CQueryList, a distinct type with no members of its own, made by the report list factory.
class CReportList : public CObjectList {
 public:
  using CObjectList::CObjectList;
};

class CDataSetIdentifierFactory : public CSyncFactory {
 public:
  // Registration index with the meta factory; the other factories here use 8, 9 and 10.
  static constexpr unsigned int kIndex = 7;
  explicit CDataSetIdentifierFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<CDataSetIdentifier> MakeDataSetIdentifier(unsigned int number);
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CQueryElementFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 8;
  explicit CQueryElementFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<CQueryElement> MakeQueryElement(CPedigree* pedigree);
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CQueryListFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 9;
  explicit CQueryListFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<CQueryList> CreateQueryList();
  SmartPtr<IRecipe> CreateRecipe() override;
};

class CReportListFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = 10;
  explicit CReportListFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<CReportList> CreateReportList();
  SmartPtr<IRecipe> CreateRecipe() override;
};
