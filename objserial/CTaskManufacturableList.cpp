/*
 * Reads the top-level list. At each item's opening mark, the list task pushes an item task. The
 * item task reads the item's number and its factory's number in place. It then pushes a recipe
 * task for the components or, for any other form, hands over to a reference-number task. When the
 * item task pops, the list task builds the item from the recipe held under its number and gives it
 * to the sink. Each of the two tasks keeps one spare child task and restarts it for the next item
 * once nothing else holds it.
 */
#include "objserial/CTaskManufacturableList.h"

#include "objserial/CManufacturableUnserializer.h"
#include "objserial/CTaskRecipe.h"
#include "objserial/CTaskReference.h"

// Tasks are owned by the stack: a task's constructor makes it the top, so `new` hands it over;
// its memory comes from the stack too.

CTaskManufacturableList::CTaskManufacturableList(CManufacturableUnserializer* u)
    : CUnserializerTask(u, true) {}

CTaskManufacturableList::~CTaskManufacturableList() = default;

bool CTaskManufacturableList::OnMarkBegin() {
  // Reset before each item, so an item that never reads its number is looked up under 0.
  itemNumber = 0;
  CManufacturableUnserializer* u = GetUnserializer();
  // A reference count of 1 means only spareItem holds the task: the stack has released it after
  // the previous item's pop.
  if (spareItem.Exists() && spareItem->ReferenceCount() == 1) {
    spareItem->Restart(u);
    return true;
  }
  auto* item = new (CTaskMemory{u}) CTaskManufacturableItem(u, &itemNumber);
  // Only the first task made becomes the spare; a later one is held by the stack alone.
  if (spareItem.IsNull()) spareItem = item;
  return true;
}

bool CTaskManufacturableList::OnPop() {
  CManufacturableUnserializer* u = GetUnserializer();
  // When no recipe is held under the number, nothing is delivered.
  IRecipe* recipe = u->HeldValue(itemNumber);
  if (!recipe) return true;
  SmartPtr<IManufacturable> made = recipe->CreateApply();
  u->MarkDelivered(itemNumber);
  u->GetSink()->OnItem(made.get());
  return true;
}

// --- CTaskManufacturableItem. Its states stand for the tasks of the general path:
// Number: the item before its number; ReadingNumber, ReadingFactory: a number task above;
// Reference: a reference task for n; Defining: a definition task of n (its number reserved once
// the next event comes); Components: a recipe task above; End: the definition's closing mark.

CTaskManufacturableItem::CTaskManufacturableItem(CManufacturableUnserializer* u, unsigned int* itemNumber)
    : CUnserializerTask(u, true), itemNumber(itemNumber) {}

CTaskManufacturableItem::~CTaskManufacturableItem() = default;

void CTaskManufacturableItem::Restart(CManufacturableUnserializer* u) {
  // The number is not reset here: each read begins with number.Start.
  CUnserializerTask::Reset(u, true);
  n = 0;
  state = State::Number;
}

CSerializerTask* CTaskManufacturableItem::handOver() {
  CManufacturableUnserializer* u = GetUnserializer();
  // The reference-number task gets the item number n and the factory number just read; TopOf
  // answers the task that the replayed event goes to.
  new (CTaskMemory{u}) CTaskReferenceNumber(u, n, number.Value());
  return TopOf(u);
}

bool CTaskManufacturableItem::OnMarkBegin() {
  if (state != State::Defining) return onErr();
  CManufacturableUnserializer* u = GetUnserializer();
  const unsigned int f = number.Value();
  // A definition must carry the number that ReserveValue hands out next, and its factory must
  // already be reserved: if ReserveValue gives 7, an item numbered 9 is refused.
  if (u->ReserveValue() != n || f > u->LastReserved()) return onErr();
  state = State::Components;
  if (spareRecipe.Exists() && spareRecipe->ReferenceCount() == 1) {
    spareRecipe->Restart(u, n, f);
    return true;
  }
  // Pushed above this task; when it pops, OnPop moves this task to End.
  auto* recipe = new (CTaskMemory{u}) CTaskRecipe(u, n, f, true);
  if (spareRecipe.IsNull()) spareRecipe = recipe;
  return true;
}

bool CTaskManufacturableItem::OnPrimitiveBegin() {
  switch (state) {
    case State::Number:
      state = State::ReadingNumber;
      break;
    case State::Reference:
      state = State::ReadingFactory;
      break;
    // A primitive after the factory number leaves the common form: the item is handed over and the
    // same event is replayed on the new top.
    case State::Defining: {
      CSerializerTask* top = handOver();
      return top ? top->OnPrimitiveBegin() : false;
    }
    default:
      return onErr();
  }
  // A number read in place counts against the bound as the number task it stands for would.
  countSubTask();
  number.Start();
  return true;
}

bool CTaskManufacturableItem::TakePrimitive(const unsigned char* run, size_t count, bool& ok) {
  // Declines when one more level would pass the bound, so that the event path's countSubTask flags
  // the overflow before any byte is taken.
  if ((state != State::Number && state != State::Reference) || !withinTaskBound(1)) return false;
  number.Start();
  number.Take(run, count);
  if (state == State::Number) {
    n = number.Value();
    *itemNumber = n;
    state = State::Reference;
  } else {
    state = State::Defining;
  }
  ok = true;
  return true;
}

bool CTaskManufacturableItem::OnPrimitiveNextByte(unsigned char b) {
  return OnPrimitiveBytes(&b, 1);
}

bool CTaskManufacturableItem::OnPrimitiveBytes(const unsigned char* run, size_t count) {
  if (state != State::ReadingNumber && state != State::ReadingFactory) {
    // An empty run changes nothing in any state.
    if (count == 0) return true;
    if (state != State::Defining) return onErr();
    CSerializerTask* top = handOver();
    return top ? top->OnPrimitiveBytes(run, count) : false;
  }
  number.Take(run, count);
  return true;
}

bool CTaskManufacturableItem::OnPrimitiveEnd() {
  switch (state) {
    case State::ReadingNumber:
      n = number.Value();
      *itemNumber = n;
      state = State::Reference;
      return true;
    case State::ReadingFactory:
      state = State::Defining;
      return true;
    case State::Defining: {
      CSerializerTask* top = handOver();
      return top ? top->OnPrimitiveEnd() : false;
    }
    default:
      return onErr();
  }
}

// A number without a definition must have been defined before.
bool CTaskManufacturableItem::OnMarkEnd() {
  switch (state) {
    case State::Reference:
      // An item with only a number refers to an earlier definition: with LastReserved 4, number 5
      // is refused.
      if (n > GetUnserializer()->LastReserved()) return onErr();
      return pop();
    case State::End:
      return pop();
    case State::Defining: {
      CSerializerTask* top = handOver();
      return top ? top->OnMarkEnd() : false;
    }
    default:
      return onErr();
  }
}

bool CTaskManufacturableItem::OnPop() {
  // Only the recipe task's pop moves Components to End; the closing mark then pops the item, and
  // the list task delivers it.
  if (state == State::Components) state = State::End;
  return true;
}
