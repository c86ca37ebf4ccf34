// The class library's object base and its run-time class records: class name, object size,
// schema number, base class and (for dynamically creatable classes) a create function.
//
//   class CUiPrefsData : public CObject {
//     DECLARE_SERIAL(CUiPrefsData)
//     ...
//   };
//   IMPLEMENT_SERIAL(CUiPrefsData, CObject, 1)
//
// Classes declared with DYNCREATE or SERIAL are registered by name while their module is
// loaded (archives find them by the name they store); the registration ends when the module
// is unloaded.
#pragma once

#include "platform/base/WinTypes.h"

class CObject;
class CArchive;

// An opaque place in a list or map of the class library (GetHeadPosition, GetNext ...).
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1))

// Diagnostic output of the class library; this system writes none.
class CDumpContext {};

// "Versionable schema" bit: a class that sets it in its schema reads every older schema and asks
// the archive for the one stored (GetObjectSchema).
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF for classes that are not serialisable
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new default-constructed object; nullptr when the class is not dynamically creatable.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* baseClass) const;
  BOOL IsSerializable() const { return m_wSchema != 0xFFFF && m_pfnCreateObject != nullptr; }

  // The registered class of that name (names compare with case), or nullptr.
  static CRuntimeClass* FromName(LPCSTR className);
  static CObject* CreateObject(LPCSTR className);

  // Class records of archives (see README.md): written by Store, read by Load.
  void Store(CArchive& ar) const;
  static CRuntimeClass* Load(CArchive& ar, UINT* schemaNumber);
};

class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}
  virtual void Dump(CDumpContext& dc) const;

  BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
  BOOL IsSerializable() const;

  static const CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass();

 protected:
  CObject() = default;

 public:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

namespace skarn {

// Keeps a run-time class findable by name for the lifetime of the registrar (the module).
class RuntimeClassRegistrar {
 public:
  explicit RuntimeClassRegistrar(const CRuntimeClass* runtimeClass);
  ~RuntimeClassRegistrar();
  RuntimeClassRegistrar(const RuntimeClassRegistrar&) = delete;
  RuntimeClassRegistrar& operator=(const RuntimeClassRegistrar&) = delete;

 private:
  const CRuntimeClass* m_class;
};

CObject* dynamicDownCast(const CRuntimeClass* runtimeClass, CObject* object);

template <typename... Args>
constexpr int unusedDiagnostics(const Args&...) {
  return 0;
}

}  // namespace skarn

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  static CRuntimeClass* GetThisClass() {        \
    return RUNTIME_CLASS(class_name);           \
  }                                             \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

// The reading operator is a template so that this header needs no complete CArchive.
#define DECLARE_SERIAL(class_name)                                               \
  DECLARE_DYNCREATE(class_name)                                                  \
  template <class Archive = CArchive>                                            \
  friend Archive& operator>>(Archive& ar, class_name*& object) {                 \
    object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name))); \
    return ar;                                                                   \
  }

#define SKARN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                         \
  const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                       schema, create, RUNTIME_CLASS(base_class_name)};   \
  CRuntimeClass* class_name::GetRuntimeClass() const {                                                    \
    return RUNTIME_CLASS(class_name);                                                                     \
  }                                                                                                       \
  static const ::skarn::RuntimeClassRegistrar skarnRegistrar_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  SKARN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
  CObject* class_name::CreateObject() {                  \
    return new class_name;                               \
  }                                                      \
  SKARN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema) \
  CObject* class_name::CreateObject() {                       \
    return new class_name;                                    \
  }                                                           \
  SKARN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)

#define DYNAMIC_DOWNCAST(class_name, object) \
  static_cast<class_name*>(::skarn::dynamicDownCast(RUNTIME_CLASS(class_name), object))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

// Diagnostics of the class library: checked in its debug builds only, so they do nothing here
// (VERIFY still evaluates its expression). The operands stay "used" for the compiler.
#define ASSERT(f) ((void)sizeof(!(f)))
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)sizeof(p))
#define ASSERT_KINDOF(class_name, object) ((void)sizeof(object))
#define ASSERT_POINTER(p, type) ((void)sizeof(p))
#define ASSERT_NULL_OR_POINTER(p, type) ((void)sizeof(p))
#define TRACE(...) ((void)sizeof(::skarn::unusedDiagnostics(__VA_ARGS__)))
#define TRACE0(text) TRACE(text)
#define TRACE1(text, a) TRACE(text, a)
#define TRACE2(text, a, b) TRACE(text, a, b)
#define TRACE3(text, a, b, c) TRACE(text, a, b, c)
#define UNUSED(x) ((void)(x))
#define UNUSED_ALWAYS(x) ((void)(x))
