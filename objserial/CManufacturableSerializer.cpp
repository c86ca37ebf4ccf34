#include "objserial/CManufacturableSerializer.h"

#include "objmodel/CRepList.h"
#include "objmodel/IPrimitive.h"
#include "objmodel/IRepresentable.h"
#include "objserial/StreamLimits.h"

unsigned int CReferenceNumbers::KeyNumber(unsigned int referenceId, bool& isNew) {
  if (referenceId == 0) return 0;
  auto [it, inserted] = numbers.try_emplace(referenceId, last + 1);
  isNew = inserted;
  if (inserted) ++last;
  return it->second;
}

void CReferenceNumbers::Clear() {
  numbers.clear();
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
  return serializeManufacturable(item) && CRepList::OverflowCount() == overflows;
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

bool CManufacturableSerializer::serializeRecipe(IRecipe* r) {
  SmartPtr<IRepresentableIterator> components = r->GetComponents();
  return serializeComponents(components.get());
}

bool CManufacturableSerializer::serializeComponents(IRepresentableIterator* components) {
  if (!markBegin()) return false;
  bool ok = true;
  while (ok && components && components->HasMoreElements()) {
    SmartPtr<IRepresentable> element = components->GetNextElement();
    if (element.IsNull()) continue;
    if (element->IsPrimitive()) {
      SmartPtr<IPrimitive> primitive = element->GetPrimitive();
      ok = serializePrimitive(primitive.get());
    } else if (element->IsManufacturable()) {
      SmartPtr<IManufacturable> m = element->GetManufacturable();
      ok = serializeManufacturable(m.get());
    } else if (element->IsTraversable()) {
      SmartPtr<ITraversable> t = element->GetTraversable();
      ok = serializeTraversable(t.get());
    }
  }
  return ok && markEnd();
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
  unsigned char run[64];
  for (unsigned int i = 0; i < length;) {
    unsigned int n = 0;
    while (n < sizeof run && i < length) run[n++] = p->GetData(i++);
    if (!target->OnPrimitiveBytes(run, n)) return false;
  }
  return target->OnPrimitiveEnd();
}

bool CManufacturableSerializer::serializeTraversable(ITraversable* t) {
  SmartPtr<IRepresentableIterator> components = t ? t->GetComponents() : SmartPtr<IRepresentableIterator>();
  return markBegin() && serializeComponents(components.get()) && markEnd();
}

// Four bytes, least significant first (the bytes a CPrimitiveUINT32 over v gives).
bool CManufacturableSerializer::serializeUINT32(unsigned int v) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return target->OnPrimitiveBegin() && target->OnPrimitiveBytes(bytes, 4) && target->OnPrimitiveEnd();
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
