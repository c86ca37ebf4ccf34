#include "objserial/CManufacturableSerializer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "objmodel/CManufacturableArray.h"
#include "objmodel/IComponent.h"
#include "objmodel/CPrimitiveRepresentableBase.h"
#include "objmodel/CRepList.h"
#include "objmodel/IPrimitive.h"
#include "objmodel/IRepresentable.h"
#include "objserial/StreamLimits.h"

namespace {

// Ids are given out in order, so neighbouring objects have neighbouring ids. Runs of 256 ids keep
// neighbouring slots (a large walk's cache needs that); the runs themselves are scattered, so ids
// that are a stride apart do not pile up on a few slots.
size_t SlotOf(unsigned int id, size_t mask) {
  const size_t run = static_cast<uint32_t>((id >> 8) * 0x9E3779B1u);
  return (run << 8 | (id & 0xFFu)) & mask;
}

}  // namespace

unsigned int CReferenceNumbers::KeyNumber(unsigned int referenceId, bool& isNew) {
  isNew = false;
  if (referenceId == 0) return 0;
  if (2 * (static_cast<size_t>(last) + 1) > slots.size()) grow();
  const size_t mask = slots.size() - 1;
  for (size_t i = SlotOf(referenceId, mask);; i = (i + 1) & mask) {
    Slot& slot = slots[i];
    if (slot.id == referenceId) return slot.number;
    if (slot.id == 0) {
      slot = Slot{referenceId, ++last};
      isNew = true;
      return last;
    }
  }
}

void CReferenceNumbers::grow() {
  std::vector<Slot> old = std::move(slots);
  slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const size_t mask = slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.id == 0) continue;
    size_t i = SlotOf(slot.id, mask);
    while (slots[i].id != 0) i = (i + 1) & mask;
    slots[i] = slot;
  }
}

void CReferenceNumbers::Clear() {
  slots.clear();
  last = 0;
}

CManufacturableSerializer::CManufacturableSerializer(ISerial* target, IFactory* root) : target(target) {
  SmartPtr<IRecipe> rootRecipe = root ? root->GetRecipe() : SmartPtr<IRecipe>();
  rootId = rootRecipe.Exists() ? rootRecipe->GetReferenceId() : 0;
  reset();
}

void CManufacturableSerializer::reset() {
  numbers.Clear();
  bool isNew = false;
  numbers.KeyNumber(rootId, isNew);
  depth = 0;
}

bool CManufacturableSerializer::OnBegin() {
  reset();
  return target->OnBegin();
}

// An object whose component list refused components is not written completely: the item fails.
bool CManufacturableSerializer::OnItem(IManufacturable* item) {
  depth = 0;
  const unsigned int overflows = CRepList::OverflowCount();
  const unsigned int refused = lists.Overflows();
  return serializeManufacturable(item) && CRepList::OverflowCount() == overflows &&
         lists.Overflows() == refused;
}

bool CManufacturableSerializer::OnCancel() {
  reset();
  return target->OnCancel();
}

bool CManufacturableSerializer::OnEnd() {
  reset();
  return target->OnEnd();
}

bool CManufacturableSerializer::Flush() {
  return target->Flush();
}

bool CManufacturableSerializer::markBegin() {
  if (++depth > skarn::kMaxStreamNesting) return false;
  return target->OnMarkBegin();
}

bool CManufacturableSerializer::markEnd() {
  --depth;
  return target->OnMarkEnd();
}

bool CManufacturableSerializer::serializeManufacturable(IManufacturable* m) {
  SmartPtr<IRecipe> recipe = m ? m->GetRecipe() : SmartPtr<IRecipe>();
  return markBegin() && serializeReference(recipe.get()) && markEnd();
}

// A number is given out before its definition is written, so a reference back to an object
// whose definition is still being written is its number alone: cycles end there.
bool CManufacturableSerializer::serializeReference(IRecipe* r) {
  bool isNew = false;
  unsigned int number = r ? numbers.KeyNumber(r->GetReferenceId(), isNew) : 0;
  if (!serializeUINT32(number)) return false;
  if (!isNew) return true;
  if (++depth > skarn::kMaxStreamNesting) return false;
  bool ok = serializeFactory(r) && serializeRecipe(r);
  --depth;
  return ok;
}

bool CManufacturableSerializer::serializeFactory(IRecipe* r) {
  SmartPtr<IFactory> factory = r->GetFactory();
  SmartPtr<IRecipe> factoryRecipe = factory.Exists() ? factory->GetRecipe() : SmartPtr<IRecipe>();
  return serializeReference(factoryRecipe.get());
}

// A recipe that lists its fields through Composition has them recorded in place in a pooled list
// (its GetComponents would make one representative object per field); others are iterated.
bool CManufacturableSerializer::serializeRecipe(IRecipe* r) {
  if (IComponent* composed = r->ComposedFields()) {
    const size_t mark = lists.Mark();
    CFieldList* list = lists.Take();
    composed->Composition(list);
    const bool ok = serializeFields(*list);
    lists.ReleaseTo(mark);
    return ok;
  }
  SmartPtr<IRepresentableIterator> components = r->GetComponents();
  return serializeComponents(components.get());
}

bool CManufacturableSerializer::serializeComponents(IRepresentableIterator* components) {
  if (!markBegin()) return false;
  bool ok = true;
  while (ok && components && components->HasMoreElements()) {
    SmartPtr<IRepresentable> element = components->GetNextElement();
    if (element.Exists()) ok = serializeElement(element.get());
  }
  return ok && markEnd();
}

bool CManufacturableSerializer::serializeElement(IRepresentable* element) {
  if (element->IsPrimitive()) {
    SmartPtr<IPrimitive> primitive = element->GetPrimitive();
    return serializePrimitive(primitive.get());
  }
  if (element->IsManufacturable()) {
    SmartPtr<IManufacturable> m = element->GetManufacturable();
    return serializeManufacturable(m.get());
  }
  if (element->IsTraversable()) {
    SmartPtr<ITraversable> t = element->GetTraversable();
    return serializeTraversable(t.get());
  }
  return true;
}

bool CManufacturableSerializer::serializeFields(const CFieldList& list) {
  if (!markBegin()) return false;
  for (const CFieldList::Field& field : list.Fields()) {
    if (!serializeField(field)) return false;
  }
  return markEnd();
}

namespace {

// The stored bits of a number field as its representative gives them: signed numbers and floats
// rotated left by one within their width (CPrimitiveRepresentableBase.h).
template <class V, bool Rotated>
uint64_t StoredBits(const void* field) {
  using Number = TNumberRepresentative<V, Rotated>;
  const auto bits = std::bit_cast<typename Number::Bits>(*static_cast<const V*>(field));
  return Rotated ? std::rotl(bits, 1) : bits;
}

}  // namespace

// Value fields go to the target as their bytes, least significant first, without a
// representative object.
bool CManufacturableSerializer::serializeBits(uint64_t bits, unsigned int width) {
  static_assert(std::endian::native == std::endian::little);
  unsigned char bytes[8];
  std::memcpy(bytes, &bits, sizeof bytes);
  return target->OnPrimitive(bytes, width);
}

bool CManufacturableSerializer::serializeRun(const void* bytes, unsigned int length) {
  return target->OnPrimitive(static_cast<const unsigned char*>(bytes), length);
}

bool CManufacturableSerializer::serializeField(const CFieldList::Field& field) {
  using Kind = CFieldList::Kind;
  switch (field.kind) {
    case Kind::Bool:
      return serializeBits(*static_cast<const bool*>(field.field) ? 1 : 0, 1);
    case Kind::Char:
      return serializeBits(StoredBits<char, false>(field.field), 1);
    case Kind::UINT8:
      return serializeBits(StoredBits<unsigned char, false>(field.field), 1);
    case Kind::UINT16:
      return serializeBits(StoredBits<unsigned short, false>(field.field), 2);
    case Kind::UINT32:
      return serializeBits(StoredBits<unsigned int, false>(field.field), 4);
    case Kind::UINT64:
      return serializeBits(StoredBits<uint64_t, false>(field.field), 8);
    case Kind::INT8:
      return serializeBits(StoredBits<signed char, true>(field.field), 1);
    case Kind::INT16:
      return serializeBits(StoredBits<short, true>(field.field), 2);
    case Kind::INT32:
      return serializeBits(StoredBits<int, true>(field.field), 4);
    case Kind::INT64:
      return serializeBits(StoredBits<int64_t, true>(field.field), 8);
    case Kind::Float:
      return serializeBits(StoredBits<float, true>(field.field), 4);
    case Kind::String: {
      const auto* text = static_cast<const std::string*>(field.field);
      const auto length = static_cast<unsigned int>(text->size());
      return serializeUINT32(length) && serializeRun(text->data(), length);
    }
    case Kind::CharArray:
      return serializeRun(field.field, field.length);
    case Kind::Manufacturable:
      return serializeManufacturable(static_cast<IManufacturable*>(field.field));
    case Kind::Primitive:
      return serializePrimitive(static_cast<IPrimitive*>(field.field));
    case Kind::Traversable:
      return serializeTraversable(static_cast<ITraversable*>(field.field));
    case Kind::Item:
      return field.field ? serializeElement(static_cast<IRepresentable*>(field.field)) : true;
    case Kind::Sub:
      return markBegin() && serializeFields(*field.sub) && markEnd();
  }
  return false;
}

bool CManufacturableSerializer::serializePrimitive(IPrimitive* p) {
  if (!p) return target->OnPrimitiveBegin() && target->OnPrimitiveEnd();
  if (!p->IsFixedLength() && !serializeUINT32(p->GetLength())) return false;
  return serializeFixedPrimitive(p);
}

// The bytes go to the target in runs rather than one call each.
bool CManufacturableSerializer::serializeFixedPrimitive(IPrimitive* p) {
  if (!target->OnPrimitiveBegin()) return false;
  const unsigned int length = p->GetLength();
  unsigned char run[4096];
  for (unsigned int i = 0; i < length;) {
    const unsigned int n = std::min<unsigned int>(length - i, sizeof run);
    p->GetBytes(i, run, n);
    if (!target->OnPrimitiveBytes(run, n)) return false;
    i += n;
  }
  return target->OnPrimitiveEnd();
}

bool CManufacturableSerializer::serializeTraversable(ITraversable* t) {
  if (auto* array = dynamic_cast<CManufacturableArray*>(t)) return serializeArray(*array);
  SmartPtr<IRepresentableIterator> components = t ? t->GetComponents() : SmartPtr<IRepresentableIterator>();
  return markBegin() && serializeComponents(components.get()) && markEnd();
}

// The events its component iterator gives (the size as a 4-byte primitive, then one object per
// slot), taken from the slots without a representative per element.
bool CManufacturableSerializer::serializeArray(CManufacturableArray& array) {
  static_assert(std::endian::native == std::endian::little);
  const unsigned int size = array.GetSize();
  unsigned char bytes[4];
  std::memcpy(bytes, &size, sizeof bytes);
  if (!markBegin() || !markBegin() || !target->OnPrimitiveBegin() || !target->OnPrimitiveBytes(bytes, 4) ||
      !target->OnPrimitiveEnd())
    return false;
  for (unsigned int i = 0; i < size; ++i) {
    if (!serializeManufacturable(array.Slot(i)->get())) return false;
  }
  return markEnd() && markEnd();
}

// Four bytes, least significant first (the bytes a CPrimitiveUINT32 over v gives).
bool CManufacturableSerializer::serializeUINT32(unsigned int v) {
  static_assert(std::endian::native == std::endian::little);
  unsigned char bytes[4];
  std::memcpy(bytes, &v, sizeof bytes);
  return target->OnPrimitive(bytes, 4);
}

// --- CTaskStack

void CTaskStack::Push(CTaskStack*& top, IManufacturable* m) {
  auto* node = new CTaskStack;
  node->recipe = m ? m->GetRecipe() : SmartPtr<IRecipe>();
  node->next = top;
  top = node;
}

void CTaskStack::Pop(CTaskStack*& top) {
  if (!top) return;
  CTaskStack* node = top;
  top = node->next;
  delete node;
}

void CTaskStack::Clear(CTaskStack*& top) {
  while (top) Pop(top);
}
