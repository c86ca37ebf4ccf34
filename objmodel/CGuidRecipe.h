// Identity factories: factories known by a CSyncId enter themselves in one process-wide
// registry. A stream names such a factory by a recipe that holds only the identity; that
// recipe's factory is the single root factory, where every chain of factory references ends.
#pragma once

#include <memory>

#include "objmodel/CBaseRecipe.h"
#include "objmodel/CSyncId.h"

class CGuidFactory;
class CRootIdFactory;

using GuidLoaderFunction = void (*)(CSyncId* id);

class CGuidRecipe : public CBaseRecipe {
 public:
  // One component: the identity, 16 bytes without a length.
  void Composition(ICompose* compose) override;
  SmartPtr<IFactory> GetFactory() override;
  // The factory registered for the identity; on a miss the loader is asked once, then the
  // registry is searched again.
  SmartPtr<IManufacturable> Create() override;

  // The registry recipe for id, with factory as its factory.
  static SmartPtr<IRecipe> CreateGuidRecipe(CSyncId* id, CGuidFactory* factory);
  static void RegisterLoader(GuidLoaderFunction loader);
  static void UnregisterAll();
  static SmartPtr<IFactory> GetRootFactory();

  // The registry: parallel arrays of recipes and factories.
  static std::unique_ptr<SmartPtr<CGuidRecipe>[]> s_array;
  static std::unique_ptr<SmartPtr<CGuidFactory>[]> s_factoryArray;
  static int s_count;
  static int s_allocated;
  static GuidLoaderFunction s_pLoaderFunction;

 private:
  explicit CGuidRecipe(CSyncId* id);
  CGuidRecipe();

  bool match(CSyncId* other) const { return id->CompareSyncId(other) == 0; }
  void loadGuidFactory(CSyncId* identity);
  static int findIndex(CSyncId* identity);
  static SmartPtr<CGuidRecipe> findGuidRecipe(CSyncId* identity, CGuidFactory* factory);
  static SmartPtr<CGuidFactory> findGuidFactory(CSyncId* identity);

  SmartPtr<CSyncId> id;

  friend class CRootIdFactory;
};

class CGuidFactory : public virtual IManufacturable {
 public:
  void ApplyRecipe(IRecipe* r) override { recipe = r; }
  SmartPtr<IRecipe> GetRecipe() override { return recipe; }

 protected:
  explicit CGuidFactory(CSyncId* id);
  explicit CGuidFactory(const std::string& text);
  explicit CGuidFactory(unsigned char* p);

 private:
  SmartPtr<IRecipe> recipe;
};

class CRootIdFactory : public IFactory, public CSelfRecipe {
 public:
  // An empty identity recipe, filled from a stream and then created.
  SmartPtr<IRecipe> CreateRecipe() override;
  SmartPtr<IRepresentableIterator> GetComponents() override;
  SmartPtr<IFactory> GetFactory() override { return {}; }

  static SmartPtr<IFactory> GetRootFactory() { return CGuidRecipe::GetRootFactory(); }
  static void RegisterLoader(GuidLoaderFunction loader) { CGuidRecipe::RegisterLoader(loader); }
  static void UnregisterAll() { CGuidRecipe::UnregisterAll(); }

 private:
  CRootIdFactory() = default;
  friend class CGuidRecipe;
};
