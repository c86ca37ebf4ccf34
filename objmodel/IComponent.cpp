/*
 * Implements the typed adders. Each ICompose adder wraps a field, buffer or object, together with
 * its name, in a matching representative and appends it through AddItem, so the concrete list
 * decides storage and overflow. IComponent's adders forward to the given ICompose, passing the
 * object itself as the owner of any field held by reference. GetComponentTraversable builds a
 * fresh CRepList and fills it by running Composition.
 */
#include "objmodel/IComponent.h"

#include "objmodel/CNamedRepresentable.h"
#include "objmodel/CPrimitiveRepresentableBase.h"
#include "objmodel/CRepList.h"

// --- ICompose: each adder wraps the field in its representative and appends it.

void ICompose::AddCharArray(CRefCount* owner, char* buffer, unsigned int length, const char* name) {
  AddItem(new CCharArrayRepresentative(owner, name, buffer, length));
}
// AddComponent and AddTraversable build the same representative type, so they differ only in name.
void ICompose::AddComponent(ITraversable* traversable, const char* name) {
  AddItem(new CTraversableRepresentative(traversable, name));
}
void ICompose::AddBool(CRefCount* owner, bool& field, const char* name) {
  AddItem(new CBoolRepresentative(owner, name, field));
}
void ICompose::AddUINT8(CRefCount* owner, unsigned char& field, const char* name) {
  AddItem(new CUINT8Representative(owner, name, field));
}
void ICompose::AddUINT16(CRefCount* owner, unsigned short& field, const char* name) {
  AddItem(new CUINT16Representative(owner, name, field));
}
void ICompose::AddUINT32(CRefCount* owner, unsigned int& field, const char* name) {
  AddItem(new CUINT32Representative(owner, name, field));
}
void ICompose::AddINT8(CRefCount* owner, signed char& field, const char* name) {
  AddItem(new CINT8Representative(owner, name, field));
}
void ICompose::AddINT16(CRefCount* owner, short& field, const char* name) {
  AddItem(new CINT16Representative(owner, name, field));
}
void ICompose::AddINT32(CRefCount* owner, int& field, const char* name) {
  AddItem(new CINT32Representative(owner, name, field));
}
void ICompose::AddString(CRefCount* owner, std::string& field, const char* name) {
  AddItem(new CStringRepresentative(owner, name, field));
}
void ICompose::AddManufacturable(IManufacturable* manufacturable, const char* name) {
  AddItem(new CManufacturableRepresentative(manufacturable, name));
}
void ICompose::AddPrimitive(IPrimitive* primitive, const char* name) {
  AddItem(new CPrimitiveRepresentable(primitive, name));
}
void ICompose::AddTraversable(ITraversable* traversable, const char* name) {
  AddItem(new CTraversableRepresentative(traversable, name));
}
void ICompose::AddINT64(CRefCount* owner, int64_t& field, const char* name) {
  AddItem(new CINT64Representative(owner, name, field));
}
void ICompose::AddUINT64(CRefCount* owner, uint64_t& field, const char* name) {
  AddItem(new CUINT64Representative(owner, name, field));
}
void ICompose::AddChar(CRefCount* owner, char& field, const char* name) {
  AddItem(new CCharRepresentative(owner, name, field));
}
void ICompose::AddFloat(CRefCount* owner, float& field, const char* name) {
  // Each adder makes exactly one AddItem call, so every adder call becomes one component, in call
  // order.
  AddItem(new CFloatRepresentative(owner, name, field));
}

// --- IComponent

SmartPtr<ITraversable> IComponent::GetComponentTraversable() {
  // Every call makes a new list and runs Composition again, so each caller gets its own list and
  // iteration state. More than 16 adder calls overflow this list (see CRepList::Overflowed).
  SmartPtr<CRepList> list(new CRepList);
  Composition(list.get());
  return SmartPtr<ITraversable>(list.get());
}

void IComponent::AddBool(ICompose* c, bool& field, const char* name) {
  // owner() is this object as CRefCount. Every adder for a field held by reference passes it, so
  // the representative is given the object that holds the field.
  c->AddBool(owner(), field, name);
}
void IComponent::AddComponent(ICompose* c, IComponent* component, const char* name) {
  // A null sub-object still adds one named component holding a null traversable. The sub-object's
  // fields go into their own list, so here they take only one slot.
  SmartPtr<ITraversable> list = component ? component->GetComponentTraversable() : nullptr;
  c->AddTraversable(list.get(), name);
}
void IComponent::AddCharArray(ICompose* c, char* buffer, unsigned int length, const char* name) {
  c->AddCharArray(owner(), buffer, length, name);
}
void IComponent::AddItem(ICompose* c, IRepresentable* item) {
  // Appends a ready-made representative as it is, with no owner from this object.
  c->AddItem(item);
}
void IComponent::AddUINT8(ICompose* c, unsigned char& field, const char* name) {
  c->AddUINT8(owner(), field, name);
}
void IComponent::AddUINT16(ICompose* c, unsigned short& field, const char* name) {
  c->AddUINT16(owner(), field, name);
}
void IComponent::AddUINT32(ICompose* c, unsigned int& field, const char* name) {
  c->AddUINT32(owner(), field, name);
}
void IComponent::AddINT8(ICompose* c, signed char& field, const char* name) {
  c->AddINT8(owner(), field, name);
}
void IComponent::AddINT16(ICompose* c, short& field, const char* name) {
  c->AddINT16(owner(), field, name);
}
void IComponent::AddINT32(ICompose* c, int& field, const char* name) {
  c->AddINT32(owner(), field, name);
}
void IComponent::AddString(ICompose* c, std::string& field, const char* name) {
  c->AddString(owner(), field, name);
}
// The manufacturable, primitive and traversable adders take an object rather than a field, so no
// owner is passed.
void IComponent::AddManufacturable(ICompose* c, IManufacturable* manufacturable, const char* name) {
  c->AddManufacturable(manufacturable, name);
}
void IComponent::AddPrimitive(ICompose* c, IPrimitive* primitive, const char* name) {
  c->AddPrimitive(primitive, name);
}
void IComponent::AddTraversable(ICompose* c, ITraversable* traversable, const char* name) {
  c->AddTraversable(traversable, name);
}
void IComponent::AddINT64(ICompose* c, int64_t& field, const char* name) {
  c->AddINT64(owner(), field, name);
}
void IComponent::AddUINT64(ICompose* c, uint64_t& field, const char* name) {
  c->AddUINT64(owner(), field, name);
}
void IComponent::AddChar(ICompose* c, char& field, const char* name) {
  c->AddChar(owner(), field, name);
}
void IComponent::AddFloat(ICompose* c, float& field, const char* name) {
  c->AddFloat(owner(), field, name);
}
