/*
 * Reads a stream of marks and primitives with a stack of tasks, each event going to the top task.
 * A task's constructor makes it the top, either pushed above the current top or, when built with
 * false, in its place; when a task pops, the task below is told through OnPop and often pushes the
 * next step. A list item reads a number and then a reference, which may carry a definition that
 * makes a recipe and a recipe task walking its components. Nested structures go through content,
 * structure and reference tasks, and primitive tasks fill primitives or plain counters.
 */
#include "objserial/CUnserializerTasks.h"

#include <algorithm>

#include "objmodel/CComponentArrayBase.h"
#include "objmodel/CManufacturableArray.h"
#include "objserial/CManufacturableUnserializer.h"

// Tasks are owned by the stack: a task's constructor makes it the top, so `new` hands it over.

// --- CTaskPrimitive

CTaskPrimitive::CTaskPrimitive(CManufacturableUnserializer* u, IPrimitive* component)
    : CUnserializerTask(u, true) {
  start(component);
}

CTaskPrimitive::CTaskPrimitive(CManufacturableUnserializer* u, unsigned int* target)
    : CUnserializerTask(u, true) {
  // A counter target takes exactly four bytes through the reader's 32-bit primitive.
  primitive = u->GetUINT32Primitive(target);
  expected = 4;
}

void CTaskPrimitive::Restart(CManufacturableUnserializer* u, IPrimitive* component) {
  CUnserializerTask::Reset(u, true);
  start(component);
}

void CTaskPrimitive::Restart(CManufacturableUnserializer* u, unsigned int* target) {
  CUnserializerTask::Reset(u, true);
  primitive = u->GetUINT32Primitive(target);
  // Every field is reset, because a task reused after a variable-length primitive would otherwise
  // keep its buffered bytes.
  index = 0;
  expected = 4;
  fixed = true;
  bytes.clear();
}

void CTaskPrimitive::start(IPrimitive* component) {
  primitive = component;
  index = 0;
  expected = 0;
  bytes.clear();
  // A null component counts as fixed with nothing expected, so every byte is dropped and the end
  // writes nothing.
  fixed = !component || component->IsFixedLength();
  if (!component) return;  // nothing to fill: the bytes are read and dropped
  if (fixed) {
    expected = component->GetLength();
  } else {
    // A counter task pushed above this one writes the length into expected; its pop reaches OnPop
    // here before the bytes come.
    GetUnserializer()->CreateTaskPrimitive(&expected);  // the length comes first
  }
}

bool CTaskPrimitive::OnPrimitiveBegin() {
  // A fixed primitive has no nested part, so a nested begin is refused; a variable one accepts the
  // begin of its bytes after the length.
  return fixed ? onErr() : true;
}

bool CTaskPrimitive::OnPrimitiveNextByte(unsigned char b) {
  // Bytes beyond the expected count are dropped, not refused.
  if (index >= expected) return true;
  if (fixed) {
    primitive->SetData(index, b);
  } else {
    // The length is not applied yet, so the bytes wait in the buffer until the end.
    bytes.push_back(b);
  }
  ++index;
  return true;
}

// A variable-length primitive takes its length and bytes only now: the bytes it is sent are
// backed by the stream, but the zero tail a length asks for on top is charged to the stream's
// budget, so a short stream cannot make us allocate gigabytes.
bool CTaskPrimitive::OnPrimitiveEnd() {
  if (!fixed && primitive.Exists()) {
    // With a length of 1,000,000 and 10 bytes sent, 999,990 is charged; a refusal fails the read
    // before SetLength allocates anything.
    if (!GetUnserializer()->ChargeAllocation(expected - index)) return onErr();
    primitive->SetLength(expected);
    // The primitive may keep a shorter length than asked; only that many bytes are copied or
    // zero-filled.
    expected = std::min(expected, primitive->GetLength());
    for (unsigned int i = 0; i < index && i < expected; ++i) primitive->SetData(i, bytes[i]);
    bytes.clear();
  }
  // A fixed primitive sent too few bytes gets its tail zeroed as well.
  for (unsigned int i = index; i < expected; ++i) primitive->SetData(i, 0);
  primitive = nullptr;
  return pop();
}

// The length has been read.
bool CTaskPrimitive::OnPop() {
  // Only the length counter pushed by start pops onto this task, so a fixed primitive receiving a
  // pop means the stream is out of order.
  return fixed ? onErr() : true;
}

// --- CTaskManufacturableList, CTaskManufacturableItem

bool CTaskManufacturableList::OnMarkBegin() {
  // Each mark of the list is one item: its number, then its reference.
  itemNumber = 0;
  new CTaskManufacturableItem(GetUnserializer(), &itemNumber);
  return true;
}

bool CTaskManufacturableList::OnPop() {
  CManufacturableUnserializer* u = GetUnserializer();
  // An item whose number never received a value is skipped.
  if (!u->HasValue(itemNumber)) return true;
  SmartPtr<IRecipe> recipe = u->GetValue(itemNumber);
  if (recipe.IsNull()) return true;
  SmartPtr<IManufacturable> made = recipe->CreateApply();
  u->GetSink()->OnItem(made.get());
  return true;
}

bool CTaskManufacturableItem::OnPrimitiveBegin() {
  // The primitive task fills the list's counter; its pop then brings OnPop here.
  GetUnserializer()->CreateTaskPrimitive(itemNumber);
  return true;
}

bool CTaskManufacturableItem::OnPop() {
  // The item task gives way to a reference task for the number just read.
  new CTaskReference(GetUnserializer(), *itemNumber, false);
  return true;
}

// --- References and definitions

bool CTaskReference::OnPrimitiveBegin() {
  GetUnserializer()->CreateTaskPrimitive(&f);
  return true;
}

bool CTaskReference::OnPop() {
  // The reference gives way to a reference-number task, which pushes a definition above itself.
  new CTaskReferenceNumber(GetUnserializer(), n, f);
  return true;
}

// A number without a definition must have been defined before.
bool CTaskReference::OnMarkEnd() {
  // A reference closed without a definition must name a number already reserved: with 5 reserved,
  // 6 fails.
  if (n > GetUnserializer()->LastReserved()) return onErr();
  return pop();
}

CTaskReferenceNumber::CTaskReferenceNumber(CManufacturableUnserializer* u, unsigned int n, unsigned int f)
    : CUnserializerTask(u, false) {
  new CTaskDefinition(u, n, f);
}

// The definition reserves the next number at once, and it must equal n, so numbers are defined in
// order.
CTaskDefinition::CTaskDefinition(CManufacturableUnserializer* u, unsigned int n, unsigned int f)
    : CUnserializerTask(u, true), n(n), f(f), reserved(u->ReserveValue()) {}

bool CTaskDefinition::OnPrimitiveBegin() {
  if (reserved != n) return onErr();
  GetUnserializer()->CreateTaskPrimitive(&ff);
  return true;
}

bool CTaskDefinition::OnMarkBegin() {
  // The factory f must already be reserved before the recipe's components start.
  if (reserved != n || f > GetUnserializer()->LastReserved()) return onErr();
  new CTaskRecipe(GetUnserializer(), n, f);
  return true;
}

bool CTaskDefinition::OnPop() {
  // Once ff is read, a factory task replaces this one and first defines the factory f with its own
  // factory ff.
  new CTaskFactory(GetUnserializer(), n, f, ff);
  return true;
}

CTaskFactory::CTaskFactory(CManufacturableUnserializer* u, unsigned int n, unsigned int f, unsigned int ff)
    : CUnserializerTask(u, false), n(n), f(f) {
  new CTaskDefinition(u, f, ff);
}

bool CTaskFactory::OnMarkBegin() {
  // After the factory's definition, the recipe n itself is read with factory f.
  new CTaskRecipe(GetUnserializer(), n, f);
  return true;
}

// --- Components

CTaskRecipe::CTaskRecipe(CManufacturableUnserializer* u, unsigned int n, unsigned int f)
    : CUnserializerTask(u, false) {
  SmartPtr<IFactory> factory = GetFactory(f);
  // Without a factory or a recipe, components stays null and the components in the stream find
  // nothing to fill.
  if (factory.IsNull()) return;
  SmartPtr<IRecipe> recipe = factory->CreateRecipe();
  if (recipe.IsNull()) return;
  // The recipe is stored before its components are read, so components read later can already get
  // number n.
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
  // Little-endian: the bytes 0x02, 0x01 give 0x0102, that is 258.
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
  // A taken count of one means the size component was read and the first element is now asked for;
  // size 1000 with slot cost 8 charges 8000, and each element read refunds 8.
  if (slotCost && taken == 1 && !u->ChargeAllocation(ReadSize(sizeComponent.get()) * slotCost)) return false;
  component = components->GetNextElement();
  // An array's first component is its size.
  if (slotCost && taken == 0) sizeComponent = component;
  if (slotCost && taken >= 1) u->RefundAllocation(slotCost);
  ++taken;
  return true;
}

bool CTaskRecipe::OnPrimitiveBegin() {
  SmartPtr<IRepresentable> component;
  if (!next(component)) return onErr();
  if (component.IsNull()) return true;  // no component left: the first byte fails
  // A structure where a primitive is expected is refused.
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
  // A primitive inside a structure is a reference number.
  GetUnserializer()->CreateTaskPrimitive(&number);
  return true;
}

bool CTaskStructureContent::OnPop() {
  new CTaskStructureReference(GetUnserializer(), number, component.get());
  return true;
}

bool CTaskStructureContent::OnMarkBegin() {
  // A nested list needs a traversable component; a null component reads the list into nothing.
  if (component.Exists() && !component->IsTraversable()) return onErr();
  SmartPtr<ITraversable> traversable = component.Exists() ? component->GetTraversable() : nullptr;
  SmartPtr<IRepresentableIterator> iterator = traversable.Exists() ? traversable->GetComponents() : nullptr;
  uint64_t slotCost = 0;
  // A manufacturable array's slot costs one smart pointer and a component array element 32; other
  // lists are not charged.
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
  // The structure task replaces the content task and pushes the recipe task; when that pops, an
  // end task waits for the closing mark.
  new CTaskRecipe(u, components, slotCost);
}

bool CTaskStructure::OnPop() {
  new CTaskStructureEnd(GetUnserializer());
  return true;
}

CTaskStructureReference::CTaskStructureReference(CManufacturableUnserializer* u, unsigned int number,
                                                 IRepresentable* component)
    : CUnserializerTask(u, false), component(component), number(number) {
  // The pushed reference task reads any definition that follows before the recipe is applied.
  new CTaskReference(u, number, true);
}

bool CTaskStructureReference::OnPop() {
  if (component.Exists() && !component->IsManufacturable()) return onErr();
  CManufacturableUnserializer* u = GetUnserializer();
  SmartPtr<IRecipe> recipe = u->HasValue(number) ? u->GetValue(number) : nullptr;
  SmartPtr<IManufacturable> target = component.Exists() ? component->GetManufacturable() : nullptr;
  // An undefined number or an empty target leaves the component unchanged.
  if (recipe.Exists() && target.Exists()) target->ApplyRecipe(recipe.get());
  return pop();
}
