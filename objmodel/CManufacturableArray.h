// The growable array of counted object references that engine objects store and write as one
// traversable component: first its size, then each element as a reference to an object.
#pragma once

#include <memory>

#include "objmodel/CNamedRepresentable.h"
#include "objmodel/CRefMaker.h"
#include "objmodel/IManufacturableSink.h"

class CManufacturableArray : public ITraversable, public virtual CRefCount {
 public:
  CManufacturableArray() = default;
  // n null slots.
  explicit CManufacturableArray(unsigned int n);
  // The same objects, shared.
  explicit CManufacturableArray(const CManufacturableArray* other);
  ~CManufacturableArray() override;

  void Copy(const CManufacturableArray* other);
  unsigned int GetSize() const { return size; }
  unsigned int GetCapacity() const { return capacity; }
  // Grows from 16 slots by doubling; shrinking releases the dropped items and keeps the slots.
  void SetSize(unsigned int n);
  SmartPtr<IManufacturable> GetItem(unsigned int i) const;
  void SetItem(unsigned int i, IManufacturable* m);
  void AppendItem(IManufacturable* m);
  // The last item moves into the freed slot.
  void DeleteItem(unsigned int i);
  // Ascending by compare (not stable); true when some comparison answered 0.
  bool Sort(IManufacturableCompare* compare);

  // Final: readers and writers of object streams may walk the slots in its place.
  SmartPtr<IRepresentableIterator> GetComponents() final;

  // The slot an element maker reads and writes.
  SmartPtr<IManufacturable>* Slot(unsigned int i) { return &items[i]; }

 private:
  unsigned int capacity = 0;
  unsigned int size = 0;
  std::unique_ptr<SmartPtr<IManufacturable>[]> items;
};

class CManufacturableArrayComponents : public IRepresentableIterator {
 public:
  bool HasMoreElements() override { return !started || index < count; }
  // First "size" over the count, then one representative per element.
  SmartPtr<IRepresentable> GetNextElement() override;

 private:
  using Maker = TRefMaker<SmartPtr<IManufacturable>, IManufacturable>;

  explicit CManufacturableArrayComponents(CManufacturableArray* array);
  SmartPtr<CIndexedManufacturableRepresentative> element(unsigned int i);

  SmartPtr<CManufacturableArray> array;
  bool started = false;
  unsigned int count;
  unsigned int index = 0;
  SmartPtr<Maker> makers[2];
  SmartPtr<CIndexedManufacturableRepresentative> representatives[2];

  friend class CManufacturableArray;
};

// Collects the objects a producer delivers.
class CManufacturableArraySink : public CManufacturableArray, public IManufacturableSink {
 public:
  bool OnBegin() override;
  bool OnItem(IManufacturable* m) override;
  bool OnCancel() override;
  bool OnEnd() override;
  // The last sequence ended with OnEnd.
  bool IsValid() const { return valid; }

 private:
  bool valid = false;
};
