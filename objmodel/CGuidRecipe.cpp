/*
 * Keeps the process-wide identity registry as two parallel arrays, with recipe i paired with
 * factory i and both grown together. A factory constructed with an identity enters itself through
 * CreateGuidRecipe. An identity recipe read from a stream creates by looking up its identity, and
 * asks the installed loader once on a miss. The root factory is made by a namespace-scope
 * initialiser and hands out empty identity recipes.
 */
#include "objmodel/CGuidRecipe.h"

#include "objmodel/CRepList.h"

std::unique_ptr<SmartPtr<CGuidRecipe>[]> CGuidRecipe::s_array;
std::unique_ptr<SmartPtr<CGuidFactory>[]> CGuidRecipe::s_factoryArray;
int CGuidRecipe::s_count = 0;
int CGuidRecipe::s_allocated = 0;
GuidLoaderFunction CGuidRecipe::s_pLoaderFunction = nullptr;

namespace {

constexpr int kFirstAllocation = 1600;

}  // namespace

// Builds the recipe's own CSyncId from the given identity, so the caller's object is not held.
CGuidRecipe::CGuidRecipe(CSyncId* identity) : id(new CSyncId(identity)) {}
CGuidRecipe::CGuidRecipe() : id(new CSyncId) {}

void CGuidRecipe::Composition(ICompose* compose) {
  AddPrimitive(compose, id.get(), "GuidRecipeId");
}

SmartPtr<IFactory> CGuidRecipe::GetFactory() {
  return GetRootFactory();
}

SmartPtr<IManufacturable> CGuidRecipe::Create() {
  SmartPtr<CGuidFactory> factory = findGuidFactory(id.get());
  // The loader is called at most once per Create; if it registers no factory for the identity, the
  // result is null.
  if (factory.IsNull() && s_pLoaderFunction) {
    loadGuidFactory(id.get());
    factory = findGuidFactory(id.get());
  }
  return SmartPtr<IManufacturable>(factory.get());
}

void CGuidRecipe::loadGuidFactory(CSyncId* identity) {
  if (s_pLoaderFunction) s_pLoaderFunction(identity);
}

int CGuidRecipe::findIndex(CSyncId* identity) {
  for (int i = 0; i < s_count; ++i) {
    // Linear search in registration order, returning the first match.
    if (s_array[i]->match(identity)) return i;
  }
  return -1;
}

SmartPtr<CGuidRecipe> CGuidRecipe::findGuidRecipe(CSyncId* identity, CGuidFactory* factory) {
  int found = findIndex(identity);
  if (found >= 0) {
    // A second factory with an identity that is already registered replaces the first in the
    // factory array and shares the existing recipe.
    s_factoryArray[found] = factory;
    return s_array[found];
  }
  if (s_count >= s_allocated) {
    // Both arrays start at 1600 slots and double: registering the 1601st identity grows them to
    // 3200.
    int capacity = s_allocated < kFirstAllocation ? kFirstAllocation : 2 * s_allocated;
    auto recipes = std::make_unique<SmartPtr<CGuidRecipe>[]>(static_cast<size_t>(capacity));
    auto factories = std::make_unique<SmartPtr<CGuidFactory>[]>(static_cast<size_t>(capacity));
    for (int i = 0; i < s_count; ++i) {
      recipes[i] = s_array[i];
      factories[i] = s_factoryArray[i];
    }
    s_array = std::move(recipes);
    s_factoryArray = std::move(factories);
    s_allocated = capacity;
  }
  // The new recipe builds its identity from the caller's, so the caller's CSyncId may go away
  // afterwards.
  SmartPtr<CGuidRecipe> recipe(new CGuidRecipe(identity));
  s_factoryArray[s_count] = factory;
  s_array[s_count] = recipe;
  ++s_count;
  return recipe;
}

SmartPtr<CGuidFactory> CGuidRecipe::findGuidFactory(CSyncId* identity) {
  int found = findIndex(identity);
  return found >= 0 ? s_factoryArray[found] : SmartPtr<CGuidFactory>();
}

SmartPtr<IRecipe> CGuidRecipe::CreateGuidRecipe(CSyncId* identity, CGuidFactory* factory) {
  SmartPtr<CGuidRecipe> recipe = findGuidRecipe(identity, factory);
  return SmartPtr<IRecipe>(recipe.get());
}

void CGuidRecipe::RegisterLoader(GuidLoaderFunction loader) {
  s_pLoaderFunction = loader;
}

void CGuidRecipe::UnregisterAll() {
  if (s_allocated >= 1) {
    for (int i = s_count - 1; i >= 0; --i) {
      // s_count drops before each slot is cleared, so any lookup run by a release here never
      // reaches a cleared slot.
      s_count = i;
      s_array[i] = nullptr;
      s_factoryArray[i] = nullptr;
    }
    s_array.reset();
    s_factoryArray.reset();
    s_allocated = 0;
  }
  // The loader is dropped even when the registry was never allocated.
  s_pLoaderFunction = nullptr;
}

// The root factory is made while the library loads and released while it unloads.
SmartPtr<IFactory> CGuidRecipe::GetRootFactory() {
  static SmartPtr<CRootIdFactory> root(new CRootIdFactory);
  // The static lives until the library unloads, and every call returns the same root.
  return SmartPtr<IFactory>(root.get());
}

// --- CGuidFactory

CGuidFactory::CGuidFactory(CSyncId* identity) {
  // A null identity leaves the factory without a recipe and out of the registry.
  if (identity) recipe = CGuidRecipe::CreateGuidRecipe(identity, this);
}

CGuidFactory::CGuidFactory(const std::string& text) {
  SmartPtr<CSyncId> identity(new CSyncId(text));
  recipe = CGuidRecipe::CreateGuidRecipe(identity.get(), this);
}

CGuidFactory::CGuidFactory(unsigned char* p) {
  if (!p) return;
  SmartPtr<CSyncId> identity(new CSyncId(static_cast<const unsigned char*>(p)));
  recipe = CGuidRecipe::CreateGuidRecipe(identity.get(), this);
}

// --- CRootIdFactory

SmartPtr<IRecipe> CRootIdFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CGuidRecipe);
}

SmartPtr<IRepresentableIterator> CRootIdFactory::GetComponents() {
  return SmartPtr<IRepresentableIterator>(new CEmptyRepresentableIterator);
}

namespace {

// Makes the root factory during static initialisation instead of at first use.
[[maybe_unused]] const bool g_rootMadeAtLoad = CGuidRecipe::GetRootFactory().Exists();

}  // namespace
