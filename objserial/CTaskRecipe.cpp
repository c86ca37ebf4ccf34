/*
 * Reads the components of one recipe, either in place through a field list that the recipe
 * composes or through the recipe's component iterator. Most primitives, strings and object
 * structures are read inside the one CTaskRecipe by tracking state instead of pushing tasks. When
 * an event leaves the common form, the structure state hands over to CTaskStructureContent or
 * CTaskStructureReference and replays the event on the new top. A nested list runs as a content
 * task, then CTaskStructure with a CTaskRecipe over its components, then CTaskStructureEnd. A
 * reference task, once it pops, applies the recipe of its number to the target. CComponentTarget
 * gives each of these tasks one way to ask a field or component for its manufacturable or
 * traversable.
 */
#include "objserial/CTaskRecipe.h"

#include <algorithm>

#include "objmodel/CComponentArrayBase.h"
#include "objmodel/CManufacturableArray.h"
#include "objserial/CFieldPrimitive.h"
#include "objserial/CManufacturableUnserializer.h"
#include "objserial/CTaskReference.h"

// --- CComponentTarget: a field acts as its representative would (see IComponent.cpp): an object
// field is a manufacturable, a traversable field a traversable, a value field neither.

CComponentTarget::CComponentTarget(IRepresentable* component)
    : shape(component ? Shape::Representable : Shape::None), representable(component) {}

// The Item kind wraps a representable; a null one becomes None, which both accessors answer with a
// null target instead of a refusal.
CComponentTarget::CComponentTarget(const CFieldList::Field& field) {
  using Kind = CFieldList::Kind;
  switch (field.kind) {
    case Kind::Manufacturable:
      shape = Shape::Manufacturable;
      manufacturable = static_cast<IManufacturable*>(field.field);
      break;
    case Kind::Traversable:
      shape = Shape::Traversable;
      traversable = static_cast<ITraversable*>(field.field);
      break;
    case Kind::Item:
      representable = static_cast<IRepresentable*>(field.field);
      shape = representable.Exists() ? Shape::Representable : Shape::None;
      break;
    // Every other kind is a plain value, which both accessors refuse.
    default:
      shape = Shape::Value;
      break;
  }
}

bool CComponentTarget::Manufacturable(SmartPtr<IManufacturable>& target) const {
  switch (shape) {
    // None: a null target, which callers check before applying anything to it.
    case Shape::None:
      target = nullptr;
      return true;
    case Shape::Representable:
      // A representable that is not manufacturable is refused, as are the Value and Traversable
      // shapes.
      if (!representable->IsManufacturable()) return false;
      target = representable->GetManufacturable();
      return true;
    case Shape::Manufacturable:
      target = manufacturable;
      return true;
    default:
      return false;
  }
}

bool CComponentTarget::Traversable(SmartPtr<ITraversable>& target) const {
  switch (shape) {
    case Shape::None:
      target = nullptr;
      return true;
    case Shape::Representable:
      if (!representable->IsTraversable()) return false;
      target = representable->GetTraversable();
      return true;
    case Shape::Traversable:
      target = traversable;
      return true;
    default:
      return false;
  }
}

// --- CTaskRecipe

// Tasks are owned by the stack: a task's constructor makes it the top, so `new` hands it over;
// its memory comes from the stack too.

CTaskRecipe::CTaskRecipe(CManufacturableUnserializer* u, unsigned int n, unsigned int f, bool push)
    : CUnserializerTask(u, push) {
  // Without a factory or a recipe, the task keeps no fields and no components, so only empty
  // content passes: the first byte of any primitive is refused.
  makeRecipe(n, f);
}

// The field list of the recipe before is emptied and kept for the next one.
void CTaskRecipe::Restart(CManufacturableUnserializer* u, unsigned int n, unsigned int f) {
  // The list leaves fields here so that takeFields can fill it again instead of taking a new one.
  SmartPtr<CFieldList> spare = std::move(fields);
  if (spare.Exists()) GetUnserializer()->EmptyFieldList(spare.get());
  cursor = 0;
  open = nullptr;
  fieldsOwner = nullptr;
  components = nullptr;
  slotCost = 0;
  taken = 0;
  sizeComponent = nullptr;
  structure = Structure::None;
  structureComponent = nullptr;
  text = Text::None;
  // Reset comes after the state is cleared and before makeRecipe, which reaches the unserializer
  // through GetUnserializer.
  CUnserializerTask::Reset(u, true);
  makeRecipe(n, f, std::move(spare));
}

void CTaskRecipe::makeRecipe(unsigned int n, unsigned int f, SmartPtr<CFieldList> spare) {
  CManufacturableUnserializer* u = GetUnserializer();
  SmartPtr<IFactory> factory = GetFactory(f);
  if (factory.IsNull()) return;
  SmartPtr<IRecipe> recipe = factory->CreateRecipe();
  if (recipe.IsNull()) return;
  u->SetValue(n, recipe.get());
  // Without composed fields, or with a nested list among them, the components are read through the
  // recipe's iterator.
  if (!takeFields(recipe.get(), std::move(spare))) components = recipe->GetComponents();
}

CTaskRecipe::CTaskRecipe(CManufacturableUnserializer* u, IRepresentableIterator* components,
                         uint64_t slotCost)
    : CUnserializerTask(u, true), components(components), slotCost(slotCost) {}

CTaskRecipe::~CTaskRecipe() {
  // Returns the list to the unserializer, which can give it out again through TakeFieldList.
  if (fields.Exists()) GetUnserializer()->GiveFieldList(fields.get());
}

// The fields are filled where they are rather than through one representative object each. A
// list with nested lists is read through the recipe's components instead.
bool CTaskRecipe::takeFields(IRecipe* recipe, SmartPtr<CFieldList> spare) {
  IComponent* composed = recipe->ComposedFields();
  if (!composed) return false;
  CManufacturableUnserializer* u = GetUnserializer();
  // A spare list from Restart is reused before a new one is asked for.
  SmartPtr<CFieldList> list = spare.Exists() ? std::move(spare) : u->TakeFieldList();
  composed->Composition(list.get());
  for (const CFieldList::Field& field : list->Fields()) {
    // A Sub field is a nested list that the in-place path does not read; the list goes back, and
    // the iterator is used.
    if (field.kind == CFieldList::Kind::Sub) {
      u->GiveFieldList(list.get());
      return false;
    }
  }
  fields = list;
  fieldsOwner = recipe;
  return true;
}

namespace {

unsigned int ReadSize(IRepresentable* sizeComponent) {
  SmartPtr<IPrimitive> primitive = sizeComponent ? sizeComponent->GetPrimitive() : nullptr;
  if (primitive.IsNull()) return 0;
  unsigned int size = 0;
  // Takes the first four bytes, least significant first: bytes 0x10 and 0x02 give 0x0210, which is
  // 528; a shorter primitive leaves the high bytes 0.
  for (unsigned int i = 0; i < 4 && i < primitive->GetLength(); ++i) size |= primitive->GetData(i) << (8 * i);
  return size;
}

}  // namespace

// An array resizes itself to the size read when its first element is asked for: that size is
// charged to the stream's budget first, and each element the stream supplies pays back its slot.
bool CTaskRecipe::next(SmartPtr<IRepresentable>& component) {
  // True with a null component means no component is left; false means the array's size could not
  // be charged.
  component = nullptr;
  if (components.IsNull() || !components->HasMoreElements()) return true;
  CManufacturableUnserializer* u = GetUnserializer();
  // The first element of an array is its size. Before the second element is handed out, that size
  // times slotCost is charged, so a size of 1000 with slotCost 32 charges 32000.
  if (slotCost && taken == 1 && !u->ChargeAllocation(ReadSize(sizeComponent.get()) * slotCost)) return false;
  component = components->GetNextElement();
  if (slotCost && taken == 0) sizeComponent = component;
  // Each element after the size pays its own slot back: after 1000 elements the 32000 has been
  // refunded in full.
  if (slotCost && taken >= 1) u->RefundAllocation(slotCost);
  ++taken;
  return true;
}

bool CTaskRecipe::OnPrimitiveBegin() {
  // The structure and text states come first, since they hold the task inside a sub-part; an open
  // field must end before another primitive begins.
  if (structure != Structure::None) return structurePrimitiveBegin();
  if (text != Text::None) return textPrimitiveBegin();
  if (open) return onErr();
  if (fields.Exists()) return primitiveFieldBegin();
  SmartPtr<IRepresentable> component;
  if (!next(component)) return onErr();
  return primitiveBegin(component.get());
}

bool CTaskRecipe::primitiveBegin(IRepresentable* component) {
  if (!component) return true;  // no component left: the first byte fails
  if (!component->IsPrimitive()) return onErr();
  SmartPtr<IPrimitive> primitive = component->GetPrimitive();
  // The begin event is answered here; the following bytes and end go to the top task.
  GetUnserializer()->CreateTaskPrimitive(primitive.get());
  return true;
}

bool CTaskRecipe::primitiveFieldBegin() {
  const std::vector<CFieldList::Field>& list = fields->Fields();
  if (cursor == list.size()) return true;  // no field left: the first byte fails
  const CFieldList::Field& field = list[cursor++];
  switch (field.kind) {
    case CFieldList::Kind::Manufacturable:
    case CFieldList::Kind::Traversable:
      // An object or traversable field needs a mark, not a primitive.
      return onErr();
    case CFieldList::Kind::Primitive:
      GetUnserializer()->CreateTaskPrimitive(static_cast<IPrimitive*>(field.field));
      return true;
    case CFieldList::Kind::Item:
      return primitiveBegin(static_cast<IRepresentable*>(field.field));
    case CFieldList::Kind::String:
      // A string is a length primitive and then a bytes primitive, counted as two nested levels.
      countSubTasks(2);
      text = Text::Length;
      textField = static_cast<std::string*>(field.field);
      textLength.Start();
      return true;
    default:
      // Any other kind is a fixed field read in place, counted as the one primitive task it
      // replaces; openLength comes from its kind and length.
      countSubTask();
      open = &field;
      openIndex = 0;
      openLength = CFieldPrimitive::LengthOf(field.kind, field.field, field.length);
      return true;
  }
}

bool CTaskRecipe::OnPrimitiveNextByte(unsigned char b) {
  return OnPrimitiveBytes(&b, 1);
}

// Bytes beyond the field's length are dropped.
bool CTaskRecipe::OnPrimitiveBytes(const unsigned char* run, size_t count) {
  if (structure != Structure::None) return structureBytes(run, count);
  if (text != Text::None) return textBytes(run, count);
  // Bytes with no open field, such as after the fields ran out, refuse the stream; an empty run
  // does not.
  if (!open) return count == 0 || onErr();
  // openIndex never passes openLength, since each run adds at most what is left.
  const size_t taken = std::min<size_t>(count, openLength - openIndex);
  if (taken)
    CFieldPrimitive::SetFieldBytes(open->kind, open->field, open->length, openIndex, run, unsigned(taken));
  openIndex += unsigned(taken);
  return true;
}

// Bytes the stream left out are zero.
bool CTaskRecipe::OnPrimitiveEnd() {
  if (structure != Structure::None) return structurePrimitiveEnd();
  if (text != Text::None) return textPrimitiveEnd();
  if (!open) return onErr();
  static const unsigned char zeros[256] = {};
  // The zero tail is written in 256-byte chunks: openLength 600 with openIndex 100 writes 256
  // bytes and then 244.
  for (unsigned int i = openIndex; i < openLength;) {
    const unsigned int n = std::min<unsigned int>(openLength - i, sizeof zeros);
    CFieldPrimitive::SetFieldBytes(open->kind, open->field, open->length, i, zeros, n);
    i += n;
  }
  open = nullptr;
  return true;
}

// --- Whole primitives: each case does what OnPrimitiveBegin, OnPrimitiveBytes and
// OnPrimitiveEnd do in turn for it. A sub-part that would go beyond the bound on tasks is left to
// those, which refuse the stream before any byte is taken.

bool CTaskRecipe::TakePrimitive(const unsigned char* run, size_t count, bool& ok) {
  // Does what structurePrimitiveBegin, structureBytes and structurePrimitiveEnd do in turn, under
  // the same two-level bound.
  if (structure == Structure::Open) {
    if (!withinTaskBound(2)) return false;
    structureNumber.Start();
    structureNumber.Take(run, count);
    structure = Structure::Numbered;
    GetUnserializer()->Prefetch(structureNumber.Value());
    ok = true;
    return true;
  }
  // The bytes primitive of a string: its length has already been read and counts no further level,
  // so no bound applies.
  if (text == Text::Bytes) {
    ok = takeText(run, count);
    return true;
  }
  // Any other state inside a sub-part, or a recipe read through its iterator, goes event by event.
  if (structure != Structure::None || text != Text::None || open || fields.IsNull()) return false;
  const std::vector<CFieldList::Field>& list = fields->Fields();
  // With no field left, the event path refuses the first byte.
  if (cursor == list.size()) return false;
  const CFieldList::Field& field = list[cursor];
  switch (field.kind) {
    case CFieldList::Kind::Manufacturable:
    case CFieldList::Kind::Traversable:
    case CFieldList::Kind::Primitive:
    case CFieldList::Kind::Item:
    case CFieldList::Kind::Sub:
      // These kinds need a task or a mark of their own, which the event path makes.
      return false;
    case CFieldList::Kind::String: {
      if (!withinTaskBound(2)) return false;
      // The length is read whole, and textPrimitiveEnd moves to the Bytes state and clears the
      // string, as the end of the length primitive would.
      ++cursor;
      textField = static_cast<std::string*>(field.field);
      textLength.Start();
      textLength.Take(run, count);
      text = Text::Length;
      ok = textPrimitiveEnd();
      return true;
    }
    default:
      if (!withinTaskBound(1)) return false;
      ++cursor;
      // Sets the whole field from the run in one call, standing for the open field, its bytes and
      // its zero tail.
      CFieldPrimitive::SetFieldValue(field.kind, field.field, field.length, run, count);
      ok = true;
      return true;
  }
}

bool CTaskRecipe::takeText(const unsigned char* run, size_t count) {
  if (textIndex == 0 && count >= textExpected) {
    // The whole text in one primitive: nothing to charge, nothing to fill.
    textField->assign(reinterpret_cast<const char*>(run), textExpected);
    textIndex = textExpected;
    text = Text::None;
    return true;
  }
  // Otherwise the bytes are appended up to the length, and textPrimitiveEnd charges and fills the
  // rest: textExpected 10 with 4 bytes appends 4, charges 6 and resizes to 10.
  const size_t taken = std::min<size_t>(count, textExpected - textIndex);
  textField->append(reinterpret_cast<const char*>(run), taken);
  textIndex += unsigned(taken);
  return textPrimitiveEnd();
}

bool CTaskRecipe::OnMarkBegin() {
  if (structure != Structure::None) return structureMarkBegin();
  // A mark inside an open field or a string is refused.
  if (open || text != Text::None) return onErr();
  if (fields.Exists()) {
    const std::vector<CFieldList::Field>& list = fields->Fields();
    const CFieldList::Field* field = cursor == list.size() ? nullptr : &list[cursor];
    // An object field, or a mark past the last field, is read as a structure in place; past the
    // last field, the null structureField leaves no target.
    if (!field || field->kind == CFieldList::Kind::Manufacturable) {
      if (field) ++cursor;
      countSubTask();
      structure = Structure::Open;
      structureField = field;
      return true;
    }
    if (cursor == list.size()) {
      new (CTaskMemory{GetUnserializer()}) CTaskStructureContent(GetUnserializer(), CComponentTarget());
    } else {
      new (CTaskMemory{GetUnserializer()})
          CTaskStructureContent(GetUnserializer(), CComponentTarget(list[cursor++]));
    }
    return true;
  }
  SmartPtr<IRepresentable> component;
  if (!next(component)) return onErr();
  // Likewise through the iterator: a null component (none left) or a manufacturable one is read as
  // a structure in place.
  if (component.IsNull() || component->IsManufacturable()) {
    countSubTask();
    structure = Structure::Open;
    structureField = nullptr;
    structureComponent = std::move(component);
    return true;
  }
  // Anything else, such as a traversable, goes through a content task with the component as its
  // target.
  new (CTaskMemory{GetUnserializer()})
      CTaskStructureContent(GetUnserializer(), CComponentTarget(component.get()));
  return true;
}

bool CTaskRecipe::OnMarkEnd() {
  if (structure != Structure::None) return structureMarkEnd();
  // The recipe's closing mark pops this task unless a field or string is still open.
  return open || text != Text::None ? onErr() : pop();
}

// --- A string field read in place: the bytes it is sent are backed by the stream, but the zero
// tail its length asks for on top is charged to the stream's budget, so a short stream cannot
// make us allocate gigabytes. Bytes beyond the length are dropped.

bool CTaskRecipe::textPrimitiveBegin() {
  // Only the string's second primitive, its bytes, may begin here; a primitive begun inside the
  // length primitive is refused.
  return text == Text::Bytes ? true : onErr();
}

bool CTaskRecipe::textBytes(const unsigned char* run, size_t count) {
  if (text == Text::Length) {
    // The length bytes build up in textLength until its primitive ends.
    textLength.Take(run, count);
    return true;
  }
  const size_t taken = std::min<size_t>(count, textExpected - textIndex);
  textField->append(reinterpret_cast<const char*>(run), taken);
  textIndex += unsigned(taken);
  return true;
}

bool CTaskRecipe::textPrimitiveEnd() {
  if (text == Text::Length) {
    text = Text::Bytes;
    textExpected = textLength.Value();
    textIndex = 0;
    // The string is cleared, so the bytes primitive appends to an empty string.
    textField->clear();
    return true;
  }
  text = Text::None;
  // Only the unread tail is charged: a length of 1000 with 3 bytes sent charges 997.
  if (!GetUnserializer()->ChargeAllocation(textExpected - textIndex)) return onErr();
  // resize pads the unread tail with null characters.
  textField->resize(textExpected);
  return true;
}

// --- An object field's structure read in place.

CSerializerTask* CTaskRecipe::handOverStructure() {
  CManufacturableUnserializer* u = GetUnserializer();
  // The component from the iterator comes before the field; with neither, the target is None.
  CComponentTarget target = structureComponent.Exists() ? CComponentTarget(structureComponent.get())
                            : structureField            ? CComponentTarget(*structureField)
                                                        : CComponentTarget();
  structureComponent = nullptr;
  const Structure from = structure;
  // Reset before the tasks are made, so this task starts with no structure when events come back
  // to it.
  structure = Structure::None;
  // From Open, the structure's content comes first; from Numbered, a definition follows the number
  // and is read by a reference task pushed above.
  if (from == Structure::Open) {
    new (CTaskMemory{u}) CTaskStructureContent(u, std::move(target));
  } else {
    new (CTaskMemory{u}) CTaskStructureReference(u, structureNumber.Value(), std::move(target), true);
  }
  return TopOf(u);
}

bool CTaskRecipe::structureMarkBegin() {
  // A mark inside the number primitive is refused; in Open or Numbered, the structure is handed
  // over and the mark is replayed.
  if (structure == Structure::Reading) return onErr();
  CSerializerTask* top = handOverStructure();
  return top ? top->OnMarkBegin() : false;
}

bool CTaskRecipe::structurePrimitiveBegin() {
  if (structure == Structure::Open) {
    // The structure's number read in place counts as two levels, the same bound that TakePrimitive
    // checks.
    countSubTasks(2);
    structure = Structure::Reading;
    structureNumber.Start();
    return true;
  }
  if (structure == Structure::Reading) return onErr();
  CSerializerTask* top = handOverStructure();
  return top ? top->OnPrimitiveBegin() : false;
}

bool CTaskRecipe::structureBytes(const unsigned char* run, size_t count) {
  if (structure == Structure::Reading) {
    structureNumber.Take(run, count);
    return true;
  }
  if (count == 0) return true;
  // Bytes before any primitive of the structure are refused.
  if (structure == Structure::Open) return onErr();
  CSerializerTask* top = handOverStructure();
  return top ? top->OnPrimitiveBytes(run, count) : false;
}

bool CTaskRecipe::structurePrimitiveEnd() {
  if (structure == Structure::Reading) {
    structure = Structure::Numbered;
    return true;
  }
  if (structure == Structure::Open) return onErr();
  CSerializerTask* top = handOverStructure();
  return top ? top->OnPrimitiveEnd() : false;
}

// A number without a definition must have been defined before; the object field (or component)
// takes the recipe of that number.
bool CTaskRecipe::structureMarkEnd() {
  const Structure from = structure;
  structure = Structure::None;
  const SmartPtr<IRepresentable> component = std::move(structureComponent);
  // A structure with neither a number nor content ends here with nothing applied.
  if (from == Structure::Open) return true;
  if (from == Structure::Reading) return onErr();
  CManufacturableUnserializer* u = GetUnserializer();
  const unsigned int number = structureNumber.Value();
  // The number must refer to a definition already reserved: with LastReserved 4, number 5 is
  // refused.
  if (number > u->LastReserved()) return onErr();
  if (component.Exists()) {
    const SmartPtr<IManufacturable> target = component->GetManufacturable();
    IRecipe* recipe = u->HeldValue(number);
    // Nothing is applied when no recipe is held under the number or the component has no
    // manufacturable.
    if (recipe && target.Exists()) target->ApplyRecipe(recipe);
    return true;
  }
  // Past the last field there is no target: the number is checked but not applied.
  if (!structureField) return true;
  auto* target = static_cast<IManufacturable*>(structureField->field);
  IRecipe* recipe = u->HeldValue(number);
  if (recipe && target) target->ApplyRecipe(recipe);
  return true;
}

bool CTaskStructureContent::OnPrimitiveBegin() {
  // A pushed number task reads into this task's member; when it pops, OnPop runs.
  GetUnserializer()->CreateTaskPrimitive(&number);
  return true;
}

bool CTaskStructureContent::OnPop() {
  // The target moves into the reference task; this task keeps an empty one.
  new (CTaskMemory{GetUnserializer()})
      CTaskStructureReference(GetUnserializer(), number, std::move(component));
  return true;
}

bool CTaskStructureContent::OnMarkBegin() {
  SmartPtr<ITraversable> traversable;
  // The content's mark opens a list of components, so the target must be traversable; a None
  // target reads with no components, and its first primitive byte is refused.
  if (!component.Traversable(traversable)) return onErr();
  SmartPtr<IRepresentableIterator> iterator = traversable.Exists() ? traversable->GetComponents() : nullptr;
  uint64_t slotCost = 0;
  // Arrays charge their size in advance (see next): a pointer-sized slot for an array of
  // manufacturables, 32 bytes for a component array, and nothing for anything else.
  if (dynamic_cast<CManufacturableArray*>(traversable.get()))
    slotCost = sizeof(SmartPtr<IManufacturable>);
  else if (dynamic_cast<CComponentArrayBase*>(traversable.get()))
    slotCost = 32;
  new (CTaskMemory{GetUnserializer()}) CTaskStructure(GetUnserializer(), iterator.get(), slotCost);
  return true;
}

CTaskStructure::CTaskStructure(CManufacturableUnserializer* u, IRepresentableIterator* components,
                               uint64_t slotCost)
    : CUnserializerTask(u, false) {
  // Made with push false, this task has replaced the content task, which is retired; the recipe
  // task for the components is pushed above it.
  new (CTaskMemory{u}) CTaskRecipe(u, components, slotCost);
}

bool CTaskStructure::OnPop() {
  // The recipe task for the components has popped; what follows goes to CTaskStructureEnd.
  new (CTaskMemory{GetUnserializer()}) CTaskStructureEnd(GetUnserializer());
  return true;
}

CTaskStructureReference::CTaskStructureReference(CManufacturableUnserializer* u, unsigned int number,
                                                 CComponentTarget component, bool push)
    : CUnserializerTask(u, push), component(std::move(component)), number(number) {
  // The reference task for the number is pushed above, so this task's OnPop runs once that task
  // pops.
  new (CTaskMemory{u}) CTaskReference(u, number, true);
}

bool CTaskStructureReference::OnPop() {
  SmartPtr<IManufacturable> target;
  // A target that cannot take a manufacturable, such as a value field, refuses the stream.
  if (!component.Manufacturable(target)) return onErr();
  CManufacturableUnserializer* u = GetUnserializer();
  // HasValue is asked first, so a number with nothing stored gives a null recipe, and nothing is
  // applied.
  SmartPtr<IRecipe> recipe = u->HasValue(number) ? u->GetValue(number) : nullptr;
  if (recipe.Exists() && target.Exists()) target->ApplyRecipe(recipe.get());
  // Pops itself, so the task below gets its OnPop.
  return pop();
}
