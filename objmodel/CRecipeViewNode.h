// The view node of a recipe: its components.
#pragma once

#include <string>

#include "objmodel/IManufacturable.h"
#include "objmodel/IViewNode.h"

class CRecipeViewNode : public IViewNode {
 public:
  explicit CRecipeViewNode(IRecipe* recipe) : recipe(recipe) {}
  std::string Description() override;
  void Expand(IShowNode* show) override;

 private:
  SmartPtr<IRecipe> recipe;
};
