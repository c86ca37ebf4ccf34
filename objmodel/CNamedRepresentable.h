// Representatives that stand for a component by name, by index, or for a primitive, object or
// traversable that exists on its own.
#pragma once

#include <string>

#include "objmodel/IManufacturable.h"
#include "objmodel/IPrimitive.h"
#include "objmodel/IRepresentable.h"

class CNamedRepresentable : public IRepresentable {
 public:
  explicit CNamedRepresentable(const char* name) : name(name) {}
  std::string Name() override { return name ? name : ""; }

 private:
  const char* name;  // held by pointer: names are string literals
};

class CPrimitiveRepresentableCore : public CNamedRepresentable {
 public:
  using CNamedRepresentable::CNamedRepresentable;
  std::string Description() override { return Name() + " = " + Value(); }
  bool IsPrimitive() override { return true; }

 protected:
  virtual std::string Value() = 0;
};

// A primitive that exists on its own, such as a blob.
class CPrimitiveRepresentable : public CPrimitiveRepresentableCore {
 public:
  CPrimitiveRepresentable(IPrimitive* primitive, const char* name);
  SmartPtr<IPrimitive> GetPrimitive() override { return primitive; }
  // Up to 30 bytes as hex pairs each followed by a blank, then "..." when there are more.
  static std::string Value(IPrimitive* primitive);

 protected:
  std::string Value() override { return Value(primitive); }

 private:
  SmartPtr<IPrimitive> primitive;
};

class CManufacturableRepresentative : public CNamedRepresentable {
 public:
  CManufacturableRepresentative(IManufacturable* manufacturable, const char* name);
  bool IsManufacturable() override { return true; }
  SmartPtr<IManufacturable> GetManufacturable() override { return manufacturable; }

 private:
  SmartPtr<IManufacturable> manufacturable;
};

class CTraversableRepresentative : public CNamedRepresentable {
 public:
  CTraversableRepresentative(ITraversable* traversable, const char* name);
  bool IsTraversable() override { return true; }
  SmartPtr<ITraversable> GetTraversable() override { return traversable; }

 private:
  SmartPtr<ITraversable> traversable;
};

// Named "[0x" + eight lower-case hex digits of the index + "]".
class CIndexedRepresentable : public IRepresentable {
 public:
  explicit CIndexedRepresentable(unsigned int index) : index(index) {}
  std::string Name() override;
  void Reset(unsigned int newIndex) { index = newIndex; }

 private:
  unsigned int index;
};

class CIndexedManufacturableRepresentative : public CIndexedRepresentable {
 public:
  CIndexedManufacturableRepresentative(IManufacturable* manufacturable, unsigned int index);
  bool IsManufacturable() override { return true; }
  SmartPtr<IManufacturable> GetManufacturable() override { return manufacturable; }
  using CIndexedRepresentable::Reset;
  void Reset(IManufacturable* newManufacturable, unsigned int newIndex);

 private:
  SmartPtr<IManufacturable> manufacturable;
};
