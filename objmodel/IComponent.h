// Composition: a class lists its stored fields once, in Composition, through typed adders; the
// list that receives them wraps each field in a typed representative. The order of the adder
// calls is the order of the components everywhere (stream, text views, comparisons).
#pragma once

#include <cstdint>
#include <string>

#include "objmodel/ITraversable.h"

class IComponent;
class IManufacturable;
class IPrimitive;
class IRepresentable;

class IComposeRaw : public virtual CRefCount {
 public:
  // Appends one ready-made component.
  virtual void AddItem(IRepresentable* item) = 0;
};

class ICompose : public virtual IComposeRaw {
 public:
  // A nested list, shown by this list as one traversable component with that name.
  virtual SmartPtr<ICompose> SubComponent(const char* name) = 0;
  virtual void AddCharArray(CRefCount* owner, char* buffer, unsigned int length, const char* name);
  virtual void AddComponent(ITraversable* traversable, const char* name);
  virtual void AddBool(CRefCount* owner, bool& field, const char* name);
  virtual void AddUINT8(CRefCount* owner, unsigned char& field, const char* name);
  virtual void AddUINT16(CRefCount* owner, unsigned short& field, const char* name);
  virtual void AddUINT32(CRefCount* owner, unsigned int& field, const char* name);
  virtual void AddINT8(CRefCount* owner, signed char& field, const char* name);
  virtual void AddINT16(CRefCount* owner, short& field, const char* name);
  virtual void AddINT32(CRefCount* owner, int& field, const char* name);
  virtual void AddString(CRefCount* owner, std::string& field, const char* name);
  virtual void AddManufacturable(IManufacturable* manufacturable, const char* name);
  virtual void AddPrimitive(IPrimitive* primitive, const char* name);
  virtual void AddTraversable(ITraversable* traversable, const char* name);
  virtual void AddINT64(CRefCount* owner, int64_t& field, const char* name);
  virtual void AddUINT64(CRefCount* owner, uint64_t& field, const char* name);
  virtual void AddChar(CRefCount* owner, char& field, const char* name);
  virtual void AddFloat(CRefCount* owner, float& field, const char* name);
};

class IComponent : public virtual CRefCount {
 public:
  // A new component list filled by Composition.
  virtual SmartPtr<ITraversable> GetComponentTraversable();
  virtual void Composition(ICompose* compose) = 0;

  // Forwarding adders: the object itself is the owner of the field.
  virtual void AddBool(ICompose* c, bool& field, const char* name);
  // The sub-object's fields, listed in place as one nested traversable.
  virtual void AddComponent(ICompose* c, IComponent* component, const char* name);
  virtual void AddCharArray(ICompose* c, char* buffer, unsigned int length, const char* name);
  virtual void AddItem(ICompose* c, IRepresentable* item);
  virtual void AddUINT8(ICompose* c, unsigned char& field, const char* name);
  virtual void AddUINT16(ICompose* c, unsigned short& field, const char* name);
  virtual void AddUINT32(ICompose* c, unsigned int& field, const char* name);
  virtual void AddINT8(ICompose* c, signed char& field, const char* name);
  virtual void AddINT16(ICompose* c, short& field, const char* name);
  virtual void AddINT32(ICompose* c, int& field, const char* name);
  virtual void AddString(ICompose* c, std::string& field, const char* name);
  virtual void AddManufacturable(ICompose* c, IManufacturable* manufacturable, const char* name);
  virtual void AddPrimitive(ICompose* c, IPrimitive* primitive, const char* name);
  virtual void AddTraversable(ICompose* c, ITraversable* traversable, const char* name);
  virtual void AddINT64(ICompose* c, int64_t& field, const char* name);
  virtual void AddUINT64(ICompose* c, uint64_t& field, const char* name);
  virtual void AddChar(ICompose* c, char& field, const char* name);
  virtual void AddFloat(ICompose* c, float& field, const char* name);

 private:
  CRefCount* owner() { return this; }
};
