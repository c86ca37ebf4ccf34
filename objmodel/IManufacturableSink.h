// Streams of objects: sinks receive sequences of manufacturables, stashes keep one outside the
// process, comparators order them.
#pragma once

#include "objmodel/IManufacturable.h"

class IManufacturableSink : public virtual CRefCount {
 public:
  virtual bool OnBegin() = 0;
  virtual bool OnItem(IManufacturable* item) = 0;
  virtual bool OnCancel() = 0;
  virtual bool OnEnd() = 0;
  virtual bool Flush() { return true; }
};

class IManufacturableStash : public virtual CRefCount {
 public:
  virtual bool Stash(IManufacturable* item) = 0;
  virtual SmartPtr<IManufacturable> Unstash() = 0;
};

// Not reference counted.
class IManufacturableCompare {
 public:
  virtual ~IManufacturableCompare() = default;
  // Negative when a comes before b, 0 when equal, positive when a comes after b.
  virtual int Comparison(IManufacturable* a, IManufacturable* b) = 0;
};
