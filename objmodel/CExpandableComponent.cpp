/*
 * Expands a component in the text view by adding one view node for each component its traversable
 * yields.
 */
#include "objmodel/CExpandableComponent.h"

#include "objmodel/CRepresentableViewNode.h"

void CExpandableComponent::Expand(IShowNode* show) {
  SmartPtr<IRepresentableIterator> components = GetExpandableComponenets();
  // A null iterator adds no nodes.
  while (components.Exists() && components->HasMoreElements()) {
    SmartPtr<IRepresentable> component = components->GetNextElement();
    show->AddNode(new CRepresentableViewNode(component.get()));
  }
}

SmartPtr<ITraversable> CExpandableComponent::GetExpandableTraversable() {
  // Null when the object does not also derive from ITraversable.
  return SmartPtr<ITraversable>(dynamic_cast<ITraversable*>(this));
}

SmartPtr<IRepresentableIterator> CExpandableComponent::GetExpandableComponenets() {
  SmartPtr<ITraversable> traversable = GetExpandableTraversable();
  return traversable.Exists() ? traversable->GetComponents() : nullptr;
}
