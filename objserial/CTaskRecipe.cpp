#include "objserial/CTaskRecipe.h"

#include "objmodel/CComponentArrayBase.h"
#include "objmodel/CManufacturableArray.h"
#include "objserial/CManufacturableUnserializer.h"
#include "objserial/CTaskReference.h"

// Tasks are owned by the stack: a task's constructor makes it the top, so `new` hands it over.

CTaskRecipe::CTaskRecipe(CManufacturableUnserializer* u, unsigned int n, unsigned int f)
    : CUnserializerTask(u, false) {
  SmartPtr<IFactory> factory = GetFactory(f);
  if (factory.IsNull()) return;
  SmartPtr<IRecipe> recipe = factory->CreateRecipe();
  if (recipe.IsNull()) return;
  u->SetValue(n, recipe.get());
  components = recipe->GetComponents();
}

CTaskRecipe::CTaskRecipe(CManufacturableUnserializer* u, IRepresentableIterator* components,
                         uint64_t slotCost)
    : CUnserializerTask(u, true), components(components), slotCost(slotCost) {}

namespace {

unsigned int ReadSize(IRepresentable* sizeComponent) {
  SmartPtr<IPrimitive> primitive = sizeComponent ? sizeComponent->GetPrimitive() : nullptr;
  if (primitive.IsNull()) return 0;
  unsigned int size = 0;
  for (unsigned int i = 0; i < 4 && i < primitive->GetLength(); ++i) size |= primitive->GetData(i) << (8 * i);
  return size;
}

}  // namespace

// An array resizes itself to the size read when its first element is asked for: that size is
// charged to the stream's budget first, and each element the stream supplies pays back its slot.
bool CTaskRecipe::next(SmartPtr<IRepresentable>& component) {
  component = nullptr;
  if (components.IsNull() || !components->HasMoreElements()) return true;
  CManufacturableUnserializer* u = GetUnserializer();
  if (slotCost && taken == 1 && !u->ChargeAllocation(ReadSize(sizeComponent.get()) * slotCost)) return false;
  component = components->GetNextElement();
  if (slotCost && taken == 0) sizeComponent = component;
  if (slotCost && taken >= 1) u->RefundAllocation(slotCost);
  ++taken;
  return true;
}

bool CTaskRecipe::OnPrimitiveBegin() {
  SmartPtr<IRepresentable> component;
  if (!next(component)) return onErr();
  if (component.IsNull()) return true;  // no component left: the first byte fails
  if (!component->IsPrimitive()) return onErr();
  SmartPtr<IPrimitive> primitive = component->GetPrimitive();
  GetUnserializer()->CreateTaskPrimitive(primitive.get());
  return true;
}

bool CTaskRecipe::OnMarkBegin() {
  SmartPtr<IRepresentable> component;
  if (!next(component)) return onErr();
  new CTaskStructureContent(GetUnserializer(), component.get());
  return true;
}

bool CTaskStructureContent::OnPrimitiveBegin() {
  GetUnserializer()->CreateTaskPrimitive(&number);
  return true;
}

bool CTaskStructureContent::OnPop() {
  new CTaskStructureReference(GetUnserializer(), number, component.get());
  return true;
}

bool CTaskStructureContent::OnMarkBegin() {
  if (component.Exists() && !component->IsTraversable()) return onErr();
  SmartPtr<ITraversable> traversable = component.Exists() ? component->GetTraversable() : nullptr;
  SmartPtr<IRepresentableIterator> iterator = traversable.Exists() ? traversable->GetComponents() : nullptr;
  uint64_t slotCost = 0;
  if (dynamic_cast<CManufacturableArray*>(traversable.get()))
    slotCost = sizeof(SmartPtr<IManufacturable>);
  else if (dynamic_cast<CComponentArrayBase*>(traversable.get()))
    slotCost = 32;
  new CTaskStructure(GetUnserializer(), iterator.get(), slotCost);
  return true;
}

CTaskStructure::CTaskStructure(CManufacturableUnserializer* u, IRepresentableIterator* components,
                               uint64_t slotCost)
    : CUnserializerTask(u, false) {
  new CTaskRecipe(u, components, slotCost);
}

bool CTaskStructure::OnPop() {
  new CTaskStructureEnd(GetUnserializer());
  return true;
}

CTaskStructureReference::CTaskStructureReference(CManufacturableUnserializer* u, unsigned int number,
                                                 IRepresentable* component)
    : CUnserializerTask(u, false), component(component), number(number) {
  new CTaskReference(u, number, true);
}

bool CTaskStructureReference::OnPop() {
  if (component.Exists() && !component->IsManufacturable()) return onErr();
  CManufacturableUnserializer* u = GetUnserializer();
  SmartPtr<IRecipe> recipe = u->HasValue(number) ? u->GetValue(number) : nullptr;
  SmartPtr<IManufacturable> target = component.Exists() ? component->GetManufacturable() : nullptr;
  if (recipe.Exists() && target.Exists()) target->ApplyRecipe(recipe.get());
  return pop();
}
