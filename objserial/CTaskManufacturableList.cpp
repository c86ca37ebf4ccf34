#include "objserial/CTaskManufacturableList.h"

#include "objserial/CManufacturableUnserializer.h"
#include "objserial/CTaskReference.h"

// Tasks are owned by the stack: a task's constructor makes it the top, so `new` hands it over;
// its memory comes from the stack too.

bool CTaskManufacturableList::OnMarkBegin() {
  itemNumber = 0;
  new (CTaskMemory{GetUnserializer()}) CTaskManufacturableItem(GetUnserializer(), &itemNumber);
  return true;
}

bool CTaskManufacturableList::OnPop() {
  CManufacturableUnserializer* u = GetUnserializer();
  if (!u->HasValue(itemNumber)) return true;
  SmartPtr<IRecipe> recipe = u->GetValue(itemNumber);
  if (recipe.IsNull()) return true;
  SmartPtr<IManufacturable> made = recipe->CreateApply();
  u->MarkDelivered(itemNumber);
  u->GetSink()->OnItem(made.get());
  return true;
}

bool CTaskManufacturableItem::OnPrimitiveBegin() {
  GetUnserializer()->CreateTaskPrimitive(itemNumber);
  return true;
}

bool CTaskManufacturableItem::OnPop() {
  new (CTaskMemory{GetUnserializer()}) CTaskReference(GetUnserializer(), *itemNumber, false);
  return true;
}
