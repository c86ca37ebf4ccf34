// Recipe bases: CBaseRecipe lists its components through Composition; CSelfRecipe and
// CBaseComponent are objects that are their own recipes, filled in place when read; the holder
// pair keeps a recipe beside an object for the outside sync classes.
#pragma once

#include "objmodel/IComponent.h"
#include "objmodel/IManufacturable.h"

class CBaseRecipe : public IRecipe, public IComponent {
 public:
  // A fresh component list (Composition) each call.
  SmartPtr<IRepresentableIterator> GetComponents() override;
  IComponent* ComposedFields() override { return this; }
};

class CSelfRecipe : public IRecipe, public virtual IManufacturable {
 public:
  SmartPtr<IManufacturable> Create() override;
  void ApplyRecipe(IRecipe*) override {}
  SmartPtr<IRecipe> GetRecipe() override;
};

class CBaseComponent : public CBaseRecipe, public virtual IManufacturable {
 public:
  SmartPtr<IFactory> GetFactory() override;
  SmartPtr<IManufacturable> Create() override;
  SmartPtr<IRecipe> GetRecipe() override;
  void ApplyRecipe(IRecipe*) override {}

 protected:
  explicit CBaseComponent(IFactory* factory);
  ~CBaseComponent() override;

 private:
  SmartPtr<IFactory> factory;
};

class CRecipeHolder : public virtual CRefCount {
 public:
  virtual SmartPtr<IRecipe> GetRecipe() { return recipe; }

 protected:
  explicit CRecipeHolder(IRecipe* recipe) : recipe(recipe) {}

 private:
  SmartPtr<IRecipe> recipe;
};

class CRecipeHolderMaker : public virtual IManufacturable {
 public:
  // Replaces the holder with one made by the recipe; a recipe that is not an IHeldRecipe changes
  // nothing.
  void ApplyRecipe(IRecipe* recipe) override;
  SmartPtr<IRecipe> GetRecipe() override;

 protected:
  explicit CRecipeHolderMaker(CRecipeHolder* holder) : holder(holder) {}

 private:
  SmartPtr<CRecipeHolder> holder;
};
