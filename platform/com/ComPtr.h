// CComPtr and CComQIPtr: smart interface pointers that AddRef on copy and Release on destruction.
#pragma once

#include <memory>
#include <utility>

#include "platform/com/Unknown.h"

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(T* lp) : p(lp) {  // NOLINT: implicit, as callers write `CComPtr<I> sp = raw;`
    if (p) p->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.p) {}
  CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
  ~CComPtr() {
    if (p) p->Release();
  }
  CComPtr& operator=(T* lp) {
    if (lp) lp->AddRef();
    T* old = std::exchange(p, lp);
    if (old) old->Release();
    return *this;
  }
  CComPtr& operator=(const CComPtr& other) { return *this = other.p; }
  CComPtr& operator=(CComPtr&& other) noexcept {
    if (this != std::addressof(other)) {
      T* old = std::exchange(p, std::exchange(other.p, nullptr));
      if (old) old->Release();
    }
    return *this;
  }

  operator T*() const { return p; }
  T& operator*() const { return *p; }
  T* operator->() const { return p; }
  // For out parameters: the pointer must be empty, as whatever it held would leak.
  T** operator&() { return &p; }
  bool operator!() const { return p == nullptr; }
  bool operator==(const T* other) const { return p == other; }

  void Release() {
    if (T* old = std::exchange(p, nullptr)) old->Release();
  }
  void Attach(T* lp) {
    T* old = std::exchange(p, lp);
    if (old) old->Release();
  }
  T* Detach() { return std::exchange(p, nullptr); }
  HRESULT CopyTo(T** ppT) const {
    if (!ppT) return E_POINTER;
    *ppT = p;
    if (p) p->AddRef();
    return S_OK;
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) const {
    if (!p) return E_POINTER;
    return p->QueryInterface(Q::kIID, reinterpret_cast<void**>(pp));
  }
  bool IsEqualObject(IUnknown* other) const {
    if (!p && !other) return true;
    if (!p || !other) return false;
    CComPtr<IUnknown> a, b;
    p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a.p));
    other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b.p));
    return a.p == b.p;
  }
  HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter = nullptr, DWORD dwClsContext = 0x17) {
    return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, T::kIID, reinterpret_cast<void**>(&p));
  }

  T* p = nullptr;
};

// A CComPtr filled by QueryInterface from any interface pointer.
template <class T, const IID* piid = &T::kIID>
class CComQIPtr : public CComPtr<T> {
 public:
  CComQIPtr() = default;
  CComQIPtr(T* lp) : CComPtr<T>(lp) {}    // NOLINT
  CComQIPtr(IUnknown* lp) { Query(lp); }  // NOLINT
  CComQIPtr(const CComQIPtr& other) : CComPtr<T>(other.p) {}
  CComQIPtr& operator=(T* lp) {
    CComPtr<T>::operator=(lp);
    return *this;
  }
  CComQIPtr& operator=(IUnknown* lp) {
    this->Release();
    Query(lp);
    return *this;
  }
  CComQIPtr& operator=(const CComQIPtr& other) {
    CComPtr<T>::operator=(other.p);
    return *this;
  }

 private:
  void Query(IUnknown* lp) {
    if (lp) lp->QueryInterface(*piid, reinterpret_cast<void**>(&this->p));
  }
};

// IUnknown is every interface's base, so the QI form would be ambiguous with the plain one.
template <>
class CComQIPtr<IUnknown, &IUnknown::kIID> : public CComPtr<IUnknown> {
 public:
  CComQIPtr() = default;
  CComQIPtr(IUnknown* lp) {  // NOLINT
    if (lp) lp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&p));
  }
};
