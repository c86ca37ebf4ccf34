// Index factories: the object with index n of a factory is the same object for everyone who asks
// for it while it lives. Its recipe is the pair (factory, index), stored as one 4-byte component
// "RecipeIndex".
#pragma once

#include <map>

#include "objmodel/CBaseRecipe.h"
#include "objmodel/IManufacturable.h"

class IIndexRecipe;
class IIndexManufacturable;

class IIndexFactory : public IFactory {
 public:
  // The recipe for index 0; a reader overwrites the index from the stream.
  SmartPtr<IRecipe> CreateRecipe() override;

 protected:
  virtual SmartPtr<IIndexRecipe> CreateRecipe(unsigned int index) = 0;
  // The live object with that index, or a new one (which registers itself).
  virtual SmartPtr<IIndexManufacturable> Create(unsigned int index);
  virtual SmartPtr<IIndexManufacturable> Find(unsigned int index) = 0;
  virtual SmartPtr<IIndexManufacturable> CreateNew(unsigned int index) = 0;
  virtual void Unregister(unsigned int index) = 0;
  virtual void Register(unsigned int index, IIndexManufacturable* manufacturable) = 0;

  friend class IIndexManufacturable;
  friend class IIndexRecipe;
};

class IIndexManufacturable : public virtual IManufacturable {
 public:
  // Sets the index from an index recipe; other recipes change nothing.
  void ApplyRecipe(IRecipe* recipe) override;
  // A new recipe (factory, index) on every call.
  SmartPtr<IRecipe> GetRecipe() override;

 protected:
  IIndexManufacturable(IIndexFactory* factory, unsigned int index);
  ~IIndexManufacturable() override;
  virtual unsigned int GetIndex() { return index; }
  virtual SmartPtr<IIndexFactory> GetIndexFactory() { return indexFactory; }
  // Changes the number only; the registration stays under the constructor's index.
  virtual void SetIndex(unsigned int newIndex) { index = newIndex; }

 private:
  unsigned int index;
  SmartPtr<IIndexFactory> indexFactory;
  unsigned int registeredIndex;
};

class IIndexRecipe : public CBaseRecipe {
 public:
  SmartPtr<IFactory> GetFactory() override;
  SmartPtr<IManufacturable> Create() override;
  void Composition(ICompose* compose) override;

 protected:
  IIndexRecipe(IIndexFactory* factory, unsigned int index);
  virtual unsigned int GetIndex() { return index; }
  virtual SmartPtr<IIndexFactory> GetIndexFactory() { return indexFactory; }

  friend class IIndexManufacturable;

 private:
  SmartPtr<IIndexFactory> indexFactory;
  unsigned int index;
};

// Index to live object. Holds plain pointers: objects remove themselves when destroyed.
class CIndexManufacturableMap {
 public:
  virtual ~CIndexManufacturableMap() = default;
  void Add(unsigned int index, IIndexManufacturable* manufacturable);
  SmartPtr<IIndexManufacturable> Find(unsigned int index) const;
  void Remove(unsigned int index);

 private:
  std::map<unsigned int, IIndexManufacturable*> entries;
};

class CGenericFactory : public IIndexFactory {
 public:
  using IIndexFactory::CreateRecipe;

 protected:
  SmartPtr<IIndexRecipe> CreateRecipe(unsigned int index) override;
  SmartPtr<IIndexManufacturable> Find(unsigned int index) override;
  void Unregister(unsigned int index) override;
  void Register(unsigned int index, IIndexManufacturable* manufacturable) override;

 private:
  CIndexManufacturableMap registry;
};

class CGenericRecipe : public IIndexRecipe {
 public:
  CGenericRecipe(CGenericFactory* factory, unsigned int index);
};

class CGenericManufacturable : public IIndexManufacturable {
 public:
  CGenericManufacturable(CGenericFactory* factory, unsigned int index);
};

// An index factory that is its own recipe: no factory, no components.
class CMetaFactory : public CGenericFactory, public IRecipe {
 public:
  SmartPtr<IRecipe> GetRecipe() override;
  SmartPtr<IManufacturable> Create() override;
  void ApplyRecipe(IRecipe*) override {}
  SmartPtr<IFactory> GetFactory() override { return {}; }
  SmartPtr<IRepresentableIterator> GetComponents() override;

 protected:
  using CGenericFactory::Create;
};
