/*
 * Shows a recipe as "IRecipe[id]:" followed by its name, or as id 0 and "null" when there is no
 * recipe, and leaves expansion to the recipe.
 */
#include "objmodel/CRecipeViewNode.h"

std::string CRecipeViewNode::Description() {
  // Ids above 0x7FFFFFFF print negative because of the int32_t cast.
  unsigned int id = recipe.Exists() ? recipe->GetReferenceId() : 0;
  return "IRecipe[" + std::to_string(static_cast<int32_t>(id)) +
         "]:" + (recipe.Exists() ? recipe->RecipeKnownAs() : std::string("null"));
}

void CRecipeViewNode::Expand(IShowNode* show) {
  if (recipe.Exists()) recipe->Expand(show);
}
