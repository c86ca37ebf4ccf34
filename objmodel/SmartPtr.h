// The owner type of the sync engine: holds one counted reference to an object that reaches
// CRefCount through its bases.
#pragma once

#include <type_traits>
#include <utility>

template <class T>
class SmartPtr {
 public:
  SmartPtr() = default;
  SmartPtr(T* p) : ptr(p) {
    if (ptr) ptr->reference();
  }
  SmartPtr(const SmartPtr& other) : SmartPtr(other.ptr) {}
  SmartPtr(SmartPtr&& other) noexcept : ptr(other.ptr) { other.ptr = nullptr; }
  template <class U>
  requires std::is_convertible_v<U*, T*> SmartPtr(const SmartPtr<U>& other)
      : SmartPtr(static_cast<T*>(other.get())) {}
  ~SmartPtr() {
    if (ptr) ptr->dereference();
  }

  // The new object is referenced before the old one is released, so an object that only the old
  // one owns survives. The pointer is stored before the release: the release may destroy the
  // object that holds this smart pointer.
  SmartPtr& operator=(T* p) {
    if (p == ptr) return *this;
    if (p) p->reference();
    T* old = ptr;
    ptr = p;
    if (old) old->dereference();
    return *this;
  }
  SmartPtr& operator=(const SmartPtr& other) { return *this = other.ptr; }
  SmartPtr& operator=(SmartPtr&& other) noexcept {
    if (this != &other) {
      T* old = ptr;
      ptr = other.ptr;
      other.ptr = nullptr;
      if (old) old->dereference();
    }
    return *this;
  }

  operator T*() const { return ptr; }
  T* operator->() const { return ptr; }
  T* get() const { return ptr; }
  bool IsNull() const { return ptr == nullptr; }
  bool Exists() const { return ptr != nullptr; }

 private:
  T* ptr = nullptr;
};
