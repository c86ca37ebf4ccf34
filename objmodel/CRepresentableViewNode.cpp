/*
 * Builds the text-view node of one representable component. Its description comes from the
 * component, or reads "null". Expand adds children in a fixed order, each only when the component
 * reports that capability: first a manufacturable node, then one node per traversed component,
 * then a primitive node. A null component gets no children.
 */
#include "objmodel/CRepresentableViewNode.h"

#include "objmodel/CManuViewNode.h"
#include "objmodel/CPrimitiveViewNode.h"

std::string CRepresentableViewNode::Description() {
  return representable.Exists() ? representable->Description() : "null";
}

void CRepresentableViewNode::Expand(IShowNode* show) {
  if (representable.IsNull()) return;
  if (representable->IsManufacturable()) {
    SmartPtr<IManufacturable> m = representable->GetManufacturable();
    show->AddNode(new CManufactuableViewNode(m.get()));
  }
  if (representable->IsTraversable()) {
    SmartPtr<ITraversable> traversable = representable->GetTraversable();
    SmartPtr<IRepresentableIterator> components =
        traversable.Exists() ? traversable->GetComponents() : nullptr;
    while (components.Exists() && components->HasMoreElements()) {
      SmartPtr<IRepresentable> component = components->GetNextElement();
      show->AddNode(new CRepresentableViewNode(component.get()));
    }
  }
  if (representable->IsPrimitive()) {
    SmartPtr<IPrimitive> primitive = representable->GetPrimitive();
    show->AddNode(new CPrimitiveViewNode(primitive.get()));
  }
}
