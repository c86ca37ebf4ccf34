// Recipes, manufacturables and factories: an object is made by a factory from a recipe that
// names the factory and holds the object's components.
#pragma once

#include <string>

#include "objmodel/ITraversable.h"

class IComponent;
class IRecipe;
class IFactory;
class CRecipeHolder;

class IManufacturable : public virtual CRefCount {
 public:
  // Takes over the values the recipe holds.
  virtual void ApplyRecipe(IRecipe* recipe) = 0;
  // The recipe that describes this object.
  virtual SmartPtr<IRecipe> GetRecipe() = 0;
  // The run-time class name of the most derived class.
  virtual std::string KnownAs();
  virtual void Activate() {}
  virtual void* FastCast() { return nullptr; }
};

class IRecipe : public IReferable, public IExpandable {
 public:
  // The factory that makes what the recipe describes; null for a recipe that needs none.
  virtual SmartPtr<IFactory> GetFactory() = 0;
  // Makes or finds the object.
  virtual SmartPtr<IManufacturable> Create() = 0;
  // Create, then apply this recipe to the result.
  virtual SmartPtr<IManufacturable> CreateApply();
  virtual std::string RecipeKnownAs();
  // The recipe as a list of fields given by Composition, when its components are exactly those
  // (CBaseRecipe); else null. Lets a writer walk the fields without a component list.
  virtual IComponent* ComposedFields() { return nullptr; }
  // Shows the recipe's components in the text view.
  void Expand(IShowNode* node) override;
};

class IFactory : public virtual IManufacturable {
 public:
  // A new, empty recipe for one object of the factory's class, to be filled from a stream.
  virtual SmartPtr<IRecipe> CreateRecipe() = 0;
};

class IHeldRecipe : public virtual CRefCount {
 public:
  virtual SmartPtr<CRecipeHolder> CreateHolder() = 0;
};
