// Makers: a counted-reference field of an object listed as one component. The maker answers for
// the object the field holds and puts a rebuilt object back into the field.
#pragma once

#include <string>
#include <typeinfo>

#include "objmodel/IManufacturable.h"
#include "objmodel/IRepresentable.h"
#include "objmodel/RunTimeClassName.h"

// Keeps the owner of a field alive while something points into the field.
class CContext {
 public:
  virtual ~CContext() {
    if (owner) owner->dereference();
  }
  CContext(const CContext&) = delete;
  CContext& operator=(const CContext&) = delete;

 protected:
  explicit CContext(CRefCount* owner) : owner(owner) {
    if (owner) owner->reference();
  }
  CRefCount* GetOwner() const { return owner; }

 private:
  CRefCount* owner;
};

class CRefMaker : public IManufacturable, public CContext {
 public:
  explicit CRefMaker(CRefCount* owner) : CContext(owner) {}
};

template <class P, class T>
class TRefMaker;

template <class T>
class TRefMaker<SmartPtr<T>, T> : public CRefMaker, public IDescribable, public IExpandable {
 public:
  TRefMaker(CRefCount* owner, SmartPtr<T>* field) : CRefMaker(owner), field(field) {}

  // Makes the object from the recipe and stores it in the field; an object of another class
  // stores null. The recipe is not applied a second time.
  void ApplyRecipe(IRecipe* recipe) override {
    SmartPtr<IManufacturable> made = recipe ? recipe->Create() : SmartPtr<IManufacturable>();
    if (field) *field = dynamic_cast<T*>(made.get());
  }
  SmartPtr<IRecipe> GetRecipe() override {
    T* held = Held();
    return held ? held->GetRecipe() : SmartPtr<IRecipe>();
  }
  std::string KnownAs() override {
    T* held = Held();
    return held ? held->KnownAs() : skarn::RunTimeClassName(typeid(T));
  }
  void Activate() override {
    if (T* held = Held()) held->Activate();
  }
  void* FastCast() override { return nullptr; }
  std::string Description() override {
    if (auto* describable = dynamic_cast<IDescribable*>(Held())) return describable->Description();
    return "IManufacturable: " + KnownAs();
  }
  void Expand(IShowNode* node) override {
    if (auto* expandable = dynamic_cast<IExpandable*>(Held())) expandable->Expand(node);
  }

  // Points the maker at another field of the same owner (array elements reuse one maker).
  void SetField(SmartPtr<T>* newField) { field = newField; }

 private:
  T* Held() const { return field ? field->get() : nullptr; }

  SmartPtr<T>* field;
};
