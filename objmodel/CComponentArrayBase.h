// Arrays as components: the first component is the size, the others are the elements. A reader
// that writes a new size into the first component resizes the array before the first element.
#pragma once

#include "objmodel/IComponent.h"
#include "objmodel/IRepresentable.h"

class CComponentArrayBase : public virtual CRefCount, public ITraversable {
 public:
  SmartPtr<IRepresentableIterator> GetComponents() override;
  virtual SmartPtr<IRepresentable> GetElement(unsigned int index) = 0;
  virtual unsigned int GetSize() const { return size; }
  virtual void SetSize(unsigned int newSize) = 0;

 protected:
  explicit CComponentArrayBase(unsigned int size) : size(size) {}
  unsigned int size;
};

class CComponentArrayIterator : public virtual CRefCount, public IRepresentableIterator {
 public:
  explicit CComponentArrayIterator(CComponentArrayBase* array);
  bool HasMoreElements() override { return !started || index < size; }
  SmartPtr<IRepresentable> GetNextElement() override;

 private:
  SmartPtr<CComponentArrayBase> array;
  bool started = false;
  unsigned int size;
  unsigned int index = 0;
};

// A structure that is a component of its owner and has components of its own.
class CRepresentableComponent : public IComponent, public IRepresentable {
 public:
  bool IsTraversable() override { return true; }
  SmartPtr<ITraversable> GetTraversable() override { return GetComponentTraversable(); }

 protected:
  CRepresentableComponent() = default;
};
