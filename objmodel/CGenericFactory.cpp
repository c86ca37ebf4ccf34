/*
 * Implements index factories. An index recipe creates through its factory, which returns the live
 * object registered under that index or makes a new one. Objects register in their constructor and
 * unregister in their destructor under the index they registered with. CGenericFactory keeps these
 * registrations in a map of plain pointers, and CMetaFactory serves as its own recipe and its own
 * product.
 */
#include "objmodel/CGenericFactory.h"

#include "objmodel/CRepList.h"

// --- IIndexFactory

SmartPtr<IRecipe> IIndexFactory::CreateRecipe() {
  SmartPtr<IIndexRecipe> recipe = CreateRecipe(0);
  return SmartPtr<IRecipe>(recipe.get());
}

SmartPtr<IIndexManufacturable> IIndexFactory::Create(unsigned int index) {
  // Looking up before calling CreateNew keeps one object per index: while the first object for
  // index 7 lives, a second request for 7 returns it.
  SmartPtr<IIndexManufacturable> found = Find(index);
  return found.Exists() ? found : CreateNew(index);
}

// --- IIndexManufacturable

IIndexManufacturable::IIndexManufacturable(IIndexFactory* factory, unsigned int index)
    : index(index), indexFactory(factory), registeredIndex(index) {
  // Registering in the constructor lets the factory find the object as soon as it exists; a second
  // object with the same index replaces the first in the map.
  factory->Register(index, this);
}

IIndexManufacturable::~IIndexManufacturable() {
  // Uses registeredIndex rather than index, because SetIndex may have changed index after
  // registration.
  if (indexFactory.Exists()) indexFactory->Unregister(registeredIndex);
}

void IIndexManufacturable::ApplyRecipe(IRecipe* recipe) {
  if (auto* indexRecipe = dynamic_cast<IIndexRecipe*>(recipe)) SetIndex(indexRecipe->GetIndex());
}

SmartPtr<IRecipe> IIndexManufacturable::GetRecipe() {
  SmartPtr<IIndexRecipe> recipe = GetIndexFactory()->CreateRecipe(GetIndex());
  return SmartPtr<IRecipe>(recipe.get());
}

// --- IIndexRecipe

IIndexRecipe::IIndexRecipe(IIndexFactory* factory, unsigned int index)
    : indexFactory(factory), index(index) {}

SmartPtr<IFactory> IIndexRecipe::GetFactory() {
  return SmartPtr<IFactory>(GetIndexFactory().get());
}

SmartPtr<IManufacturable> IIndexRecipe::Create() {
  SmartPtr<IIndexFactory> factory = GetIndexFactory();
  // A recipe without a factory creates nothing.
  if (factory.IsNull()) return {};
  SmartPtr<IIndexManufacturable> made = factory->Create(GetIndex());
  return SmartPtr<IManufacturable>(made.get());
}

void IIndexRecipe::Composition(ICompose* compose) {
  AddUINT32(compose, index, "RecipeIndex");
}

// --- CIndexManufacturableMap

void CIndexManufacturableMap::Add(unsigned int index, IIndexManufacturable* manufacturable) {
  // operator[] overwrites, so adding index 3 twice keeps only the second pointer.
  entries[index] = manufacturable;
}

SmartPtr<IIndexManufacturable> CIndexManufacturableMap::Find(unsigned int index) const {
  auto it = entries.find(index);
  if (it == entries.end()) return {};
  // Wraps the plain pointer in a new SmartPtr, so the entry must belong to a live object;
  // destructors remove their entries to keep this true.
  return SmartPtr<IIndexManufacturable>(it->second);
}

void CIndexManufacturableMap::Remove(unsigned int index) {
  // Erasing an index that is not present changes nothing.
  entries.erase(index);
}

// --- CGenericFactory

SmartPtr<IIndexRecipe> CGenericFactory::CreateRecipe(unsigned int index) {
  return SmartPtr<IIndexRecipe>(new CGenericRecipe(this, index));
}
SmartPtr<IIndexManufacturable> CGenericFactory::Find(unsigned int index) {
  return registry.Find(index);
}
void CGenericFactory::Unregister(unsigned int index) {
  registry.Remove(index);
}
void CGenericFactory::Register(unsigned int index, IIndexManufacturable* manufacturable) {
  registry.Add(index, manufacturable);
}

CGenericRecipe::CGenericRecipe(CGenericFactory* factory, unsigned int index) : IIndexRecipe(factory, index) {}

CGenericManufacturable::CGenericManufacturable(CGenericFactory* factory, unsigned int index)
    : IIndexManufacturable(factory, index) {}

// --- CMetaFactory

SmartPtr<IRecipe> CMetaFactory::GetRecipe() {
  // The factory is its own recipe, and Create on that recipe returns the factory itself, so
  // reading it from a stream gives back the same object.
  return SmartPtr<IRecipe>(this);
}
SmartPtr<IManufacturable> CMetaFactory::Create() {
  return SmartPtr<IManufacturable>(static_cast<IManufacturable*>(this));
}
SmartPtr<IRepresentableIterator> CMetaFactory::GetComponents() {
  return SmartPtr<IRepresentableIterator>(new CEmptyRepresentableIterator);
}
