// Typed access to the items of a manufacturable array.
#pragma once

#include "objmodel/CManufacturableArray.h"

template <class T>
SmartPtr<T> ArrayItem(const CManufacturableArray* array, unsigned int index) {
  SmartPtr<IManufacturable> item = array->GetItem(index);
  return SmartPtr<T>(dynamic_cast<T*>(item.get()));
}
