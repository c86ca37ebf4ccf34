// One component of an object: a primitive, a manufacturable or a traversable, with a name and a
// one-line description.
#pragma once

#include <string>

#include "objmodel/CRefCount.h"
#include "objmodel/SmartPtr.h"

class IPrimitive;
class IManufacturable;
class ITraversable;

class IDescribable : public virtual CRefCount {
 public:
  virtual std::string Description() = 0;
};

class IViewable : public IDescribable {
 public:
  std::string Description() override { return Name(); }
  virtual std::string Name() = 0;
  virtual std::string XMLtag() { return Name(); }
  std::string Summary() { return Description(); }
};

class IRepresentable : public IViewable, public virtual CRefCount {
 public:
  virtual bool IsPrimitive() { return false; }
  virtual bool IsManufacturable() { return false; }
  virtual bool IsTraversable() { return false; }
  virtual SmartPtr<IPrimitive> GetPrimitive();
  virtual SmartPtr<IManufacturable> GetManufacturable();
  virtual SmartPtr<ITraversable> GetTraversable();
};
