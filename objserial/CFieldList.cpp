/*
 * Records an object's fields as kinds with raw pointers or held references, in lists capped at
 * kSlots entries. Adding past the cap stores nothing, marks the list overflowed and counts it once
 * in the pool. Sub-lists come from the same pool, which hands out lists in stack order and clears
 * them on release so they can be reused.
 */
#include "objserial/CFieldList.h"

#include <iostream>

#include "objmodel/IManufacturable.h"
#include "objmodel/IPrimitive.h"
#include "objmodel/IRepresentable.h"

void CFieldList::Clear() {
  fields.clear();
  overflowed = false;
}

// The sixteenth entry is still accepted; the seventeenth is refused.
bool CFieldList::room(CRefCount* held) {
  if (fields.size() < kSlots) return true;
  SmartPtr<CRefCount> refused(held);  // released here when nobody else holds it
  // Only a list's first refusal is counted and reported; later ones just keep overflowed set until
  // Clear.
  if (!overflowed) {
    pool->CountOverflow();
    std::cerr << "component list: more than " << kSlots
              << " components in one list; the object cannot be stored\n";
  }
  overflowed = true;
  return false;
}

void CFieldList::addValue(Kind kind, void* field, unsigned int length) {
  // Value fields hold no reference, because the field's address goes straight into the list, so
  // the field must outlive the list's use.
  if (!room(nullptr)) return;
  fields.push_back(Field{kind, length, field, {}, nullptr});
}

void CFieldList::addHeld(Kind kind, CRefCount* held, void* typed) {
  if (!room(held)) return;
  // The held reference keeps the object alive for as long as the entry does, and field keeps it as
  // the interface its kind names so that readers need no lookup.
  fields.push_back(Field{kind, 0, typed, SmartPtr<CRefCount>(held), nullptr});
}

void CFieldList::AddItem(IRepresentable* item) {
  addHeld(Kind::Item, item, item);
}

SmartPtr<ICompose> CFieldList::SubComponent(const char*) {
  // The sub-list is taken from the pool even when this list is full, and the caller still gets it
  // to fill. It is then not linked here, and the pool's next ReleaseTo below it clears it.
  CFieldList* sub = pool->Take();
  if (room(nullptr)) fields.push_back(Field{Kind::Sub, 0, nullptr, {}, sub});
  return SmartPtr<ICompose>(sub);
}

// The owner and name arguments are ignored by every adder.
void CFieldList::AddCharArray(CRefCount*, char* buffer, unsigned int length, const char*) {
  addValue(Kind::CharArray, buffer, length);
}
void CFieldList::AddComponent(ITraversable* traversable, const char*) {
  // AddComponent and AddTraversable record the same kind.
  addHeld(Kind::Traversable, traversable, traversable);
}
void CFieldList::AddBool(CRefCount*, bool& field, const char*) {
  addValue(Kind::Bool, &field);
}
void CFieldList::AddUINT8(CRefCount*, unsigned char& field, const char*) {
  addValue(Kind::UINT8, &field);
}
void CFieldList::AddUINT16(CRefCount*, unsigned short& field, const char*) {
  addValue(Kind::UINT16, &field);
}
void CFieldList::AddUINT32(CRefCount*, unsigned int& field, const char*) {
  addValue(Kind::UINT32, &field);
}
void CFieldList::AddINT8(CRefCount*, signed char& field, const char*) {
  addValue(Kind::INT8, &field);
}
void CFieldList::AddINT16(CRefCount*, short& field, const char*) {
  addValue(Kind::INT16, &field);
}
void CFieldList::AddINT32(CRefCount*, int& field, const char*) {
  addValue(Kind::INT32, &field);
}
void CFieldList::AddString(CRefCount*, std::string& field, const char*) {
  addValue(Kind::String, &field);
}
void CFieldList::AddManufacturable(IManufacturable* manufacturable, const char*) {
  addHeld(Kind::Manufacturable, manufacturable, manufacturable);
}
void CFieldList::AddPrimitive(IPrimitive* primitive, const char*) {
  addHeld(Kind::Primitive, primitive, primitive);
}
void CFieldList::AddTraversable(ITraversable* traversable, const char*) {
  addHeld(Kind::Traversable, traversable, traversable);
}
void CFieldList::AddINT64(CRefCount*, int64_t& field, const char*) {
  addValue(Kind::INT64, &field);
}
void CFieldList::AddUINT64(CRefCount*, uint64_t& field, const char*) {
  addValue(Kind::UINT64, &field);
}
void CFieldList::AddChar(CRefCount*, char& field, const char*) {
  addValue(Kind::Char, &field);
}
void CFieldList::AddFloat(CRefCount*, float& field, const char*) {
  addValue(Kind::Float, &field);
}

// --- CFieldListPool

CFieldList* CFieldListPool::Take() {
  // A new list is made only when every existing one is in use; otherwise the next idle one is
  // reused.
  if (inUse == lists.size()) lists.push_back(SmartPtr<CFieldList>(new CFieldList(this)));
  return lists[inUse++].get();
}

// Clears from the top down to mark, so the lists taken after Mark go back to the pool while those
// below stay in use.
void CFieldListPool::ReleaseTo(size_t mark) {
  while (inUse > mark) lists[--inUse]->Clear();
}
