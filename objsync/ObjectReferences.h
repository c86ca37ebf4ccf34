// Lists a counted reference field of a sync object as a component of its stored form.
#pragma once

#include "objmodel/CRefMaker.h"
#include "objmodel/IComponent.h"

template <class T>
void AddReference(IComponent* self, ICompose* c, SmartPtr<T>& field, const char* name) {
  SmartPtr<TRefMaker<SmartPtr<T>, T>> maker(new TRefMaker<SmartPtr<T>, T>(self, &field));
  self->AddManufacturable(c, maker.get(), name);
}
