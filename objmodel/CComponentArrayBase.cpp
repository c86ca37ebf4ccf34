/*
 * Iterates an array as components: first a "size" component made from the iterator, then each
 * element by index.
 */
#include "objmodel/CComponentArrayBase.h"

#include "objmodel/CPrimitiveRepresentableBase.h"

SmartPtr<IRepresentableIterator> CComponentArrayBase::GetComponents() {
  return SmartPtr<IRepresentableIterator>(new CComponentArrayIterator(this));
}

CComponentArrayIterator::CComponentArrayIterator(CComponentArrayBase* array)
    : array(array), size(array->GetSize()) {}

SmartPtr<IRepresentable> CComponentArrayIterator::GetNextElement() {
  if (!started) {
    started = true;
    return SmartPtr<IRepresentable>(new CUINT32Representative(this, "size", size));
  }
  if (index >= size) return {};
  // Applies any size a reader wrote into the first component before the first element is read;
  // with a size of 0 the array is never resized.
  if (index == 0) array->SetSize(size);
  return array->GetElement(index++);
}
