/*
 * Implements the objects gathered during a synchronisation: data set identifiers that hold a
 * number, query elements that refer to a pedigree, and object lists backed by a manufacturable
 * array. Each factory makes one kind of object, and CreateRecipe gives a blank one (number 0, null
 * pedigree or empty list). Composition names the serialised fields.
 */
#include "objsync/CQueryList.h"

#include "objsync/ObjectReferences.h"

CDataSetIdentifier::CDataSetIdentifier(IFactory* factory, unsigned int number)
    : CBaseComponent(factory), number(number) {}

void CDataSetIdentifier::Composition(ICompose* c) {
  AddUINT32(c, number, "number");
}

CQueryElement::CQueryElement(IFactory* factory, CPedigree* pedigree)
    : CBaseComponent(factory), pedigree(pedigree) {}

void CQueryElement::Composition(ICompose* c) {
  // The pedigree is added as a reference to the pedigree object rather than as its clocks.
  AddReference(this, c, pedigree, "pedigree");
}

CObjectList::CObjectList(IFactory* factory) : CBaseComponent(factory), items(new CManufacturableArray) {}

void CObjectList::Composition(ICompose* c) {
  // The whole item array is handed to the composer as one traversable field.
  AddTraversable(c, items.get(), "items");
}

SmartPtr<CDataSetIdentifier> CDataSetIdentifierFactory::MakeDataSetIdentifier(unsigned int number) {
  return SmartPtr<CDataSetIdentifier>(new CDataSetIdentifier(this, number));
}
SmartPtr<IRecipe> CDataSetIdentifierFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CDataSetIdentifier(this, 0));
}

SmartPtr<CQueryElement> CQueryElementFactory::MakeQueryElement(CPedigree* pedigree) {
  return SmartPtr<CQueryElement>(new CQueryElement(this, pedigree));
}
SmartPtr<IRecipe> CQueryElementFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CQueryElement(this, nullptr));
}

SmartPtr<CQueryList> CQueryListFactory::CreateQueryList() {
  return SmartPtr<CQueryList>(new CQueryList(this));
}
SmartPtr<IRecipe> CQueryListFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CQueryList(this));
}

SmartPtr<CReportList> CReportListFactory::CreateReportList() {
  return SmartPtr<CReportList>(new CReportList(this));
}
SmartPtr<IRecipe> CReportListFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CReportList(this));
}
