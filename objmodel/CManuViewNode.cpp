/*
 * Builds view nodes for manufacturables: a node names its object and expands into the recipe's
 * factory and the recipe, and a variant uses the object's own description and expansion when the
 * object provides them.
 */
#include "objmodel/CManuViewNode.h"

#include "objmodel/CRecipeViewNode.h"

std::string CManuViewNode::Description() {
  return Prefix() + (manufacturable.Exists() ? manufacturable->KnownAs() : std::string("null"));
}

std::string CManuViewNode::Description(IManufacturable* m) {
  return StandardPrefix() + (m ? m->KnownAs() : std::string("null"));
}

void CManuViewNode::Activate() {
  if (manufacturable.Exists()) manufacturable->Activate();
}

void CManuViewNode::Expand(IShowNode* show) {
  if (manufacturable.IsNull()) return;
  SmartPtr<IRecipe> recipe = manufacturable->GetRecipe();
  // Without a recipe no factory node is added, but a recipe node is still added for the null
  // recipe.
  if (recipe.Exists()) {
    SmartPtr<IFactory> factory = recipe->GetFactory();
    show->AddNode(new CFactoryViewNode(factory.get()));
  }
  show->AddNode(new CRecipeViewNode(recipe.get()));
}

CFactoryViewNode::CFactoryViewNode(IFactory* factory) : CManuViewNode(factory) {}

CManufactuableViewNode::CManufactuableViewNode(IManufacturable* m)
    : CManuViewNode(m), describable(dynamic_cast<IDescribable*>(m)) {}

std::string CManufactuableViewNode::Description() {
  return describable ? describable->Description() : CManuViewNode::Description();
}

void CManufactuableViewNode::Expand(IShowNode* show) {
  // A describable object shows its own description on this node, so the generic name node becomes
  // its first child.
  if (describable)
    show->AddNode(new CManuViewNode(manufacturable.get()));
  else
    CManuViewNode::Expand(show);
  // An expandable object adds its own children after the others.
  if (auto* expandable = dynamic_cast<IExpandable*>(manufacturable.get())) expandable->Expand(show);
}
