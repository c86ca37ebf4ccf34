/*
 * Gives the interfaces their default behaviour and the recipe bases their bodies. A recipe makes
 * an object with Create and fills it with ApplyRecipe. CSelfRecipe and CBaseComponent are their
 * own recipe, so Create hands back the same object and ApplyRecipe does nothing.
 * CRecipeHolderMaker gets its recipe through a holder that a held recipe builds.
 */
#include "objmodel/CBaseRecipe.h"

#include "objmodel/CRepList.h"
#include "objmodel/CRepresentableViewNode.h"
#include "objmodel/RunTimeClassName.h"

// --- Defaults of the interfaces

std::string IManufacturable::KnownAs() {
  return skarn::RunTimeClassName(typeid(*this));
}

SmartPtr<IManufacturable> IRecipe::CreateApply() {
  // ApplyRecipe runs only when Create gave an object; an empty result is returned as it is, so
  // callers must check Exists.
  SmartPtr<IManufacturable> made = Create();
  if (made.Exists()) made->ApplyRecipe(this);
  return made;
}

std::string IRecipe::RecipeKnownAs() {
  // A recipe that is also a manufacturable object reports that object's KnownAs, so an override
  // there wins over the plain run-time class name.
  if (auto* manufacturable = dynamic_cast<IManufacturable*>(this)) return manufacturable->KnownAs();
  return skarn::RunTimeClassName(typeid(*this));
}

void IRecipe::Expand(IShowNode* node) {
  SmartPtr<IRepresentableIterator> components = GetComponents();
  while (components.Exists() && components->HasMoreElements()) {
    SmartPtr<IRepresentable> component = components->GetNextElement();
    node->AddNode(new CRepresentableViewNode(component.get()));
  }
}

// --- CBaseRecipe

SmartPtr<IRepresentableIterator> CBaseRecipe::GetComponents() {
  SmartPtr<ITraversable> list = GetComponentTraversable();
  return list->GetComponents();
}

// --- CSelfRecipe

SmartPtr<IManufacturable> CSelfRecipe::Create() {
  return SmartPtr<IManufacturable>(static_cast<IManufacturable*>(this));
}
SmartPtr<IRecipe> CSelfRecipe::GetRecipe() {
  return SmartPtr<IRecipe>(this);
}

// --- CBaseComponent

CBaseComponent::CBaseComponent(IFactory* factory) : factory(factory) {}
CBaseComponent::~CBaseComponent() = default;
SmartPtr<IFactory> CBaseComponent::GetFactory() {
  return factory;
}
SmartPtr<IManufacturable> CBaseComponent::Create() {
  return SmartPtr<IManufacturable>(static_cast<IManufacturable*>(this));
}
SmartPtr<IRecipe> CBaseComponent::GetRecipe() {
  return SmartPtr<IRecipe>(this);
}

// --- CRecipeHolderMaker

// A recipe that is not a held recipe cannot make a holder: the maker keeps the one it has.
void CRecipeHolderMaker::ApplyRecipe(IRecipe* recipe) {
  if (auto* held = dynamic_cast<IHeldRecipe*>(recipe)) holder = held->CreateHolder();
}

SmartPtr<IRecipe> CRecipeHolderMaker::GetRecipe() {
  // With no holder there is no recipe to give, so an empty pointer comes back.
  return holder.Exists() ? holder->GetRecipe() : SmartPtr<IRecipe>();
}
