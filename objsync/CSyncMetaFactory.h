// The sync library's meta factory. Every factory is an object of the one meta factory, numbered by a
// fixed index, so that a stream names a factory by that index; the meta factory itself is known by
// a class identity and so is reached from the root factory.
#pragma once

#include "objmodel/CGenericFactory.h"
#include "objmodel/CGuidRecipe.h"

class CSyncFactory : public IFactory, public IIndexManufacturable {
 protected:
  CSyncFactory(IIndexFactory* meta, unsigned int index) : IIndexManufacturable(meta, index) {}
};

class CSyncMetaFactory : public CGuidFactory, public CGenericFactory {
 public:
  using Maker = SmartPtr<IIndexManufacturable> (*)(IIndexFactory* meta);
  // Lets a library that builds on the sync library name its own factories by an index of the
  // meta factory (indices from 100), so that its objects can be kept in site files.
  static void RegisterMaker(unsigned int index, Maker maker);

  // The one meta factory of the process.
  static SmartPtr<CSyncMetaFactory> Instance();
  // The factory of that class, shared while anyone holds it.
  template <class F>
  static SmartPtr<F> Get() {
    SmartPtr<IIndexManufacturable> made = Instance()->Create(F::kIndex);
    return SmartPtr<F>(dynamic_cast<F*>(made.get()));
  }

 protected:
  SmartPtr<IIndexManufacturable> CreateNew(unsigned int index) override;

 private:
  CSyncMetaFactory();
};
