/*
 * Implements the run-time class information behind CObject. Each CRuntimeClass links to its base
 * through m_pBaseClass, and a process-wide registry maps class names to registered classes. A
 * RuntimeClassRegistrar adds its class when it is constructed and removes it when it is destroyed.
 * FromName and CreateObject(className) look classes up by name, and a mutex guards every access to
 * the registry.
 */
#include "platform/base/CObject.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Registry {
  std::mutex mutex;
  // Several modules may register a class of the same name: the first one loaded is found.
  std::map<std::string, std::vector<const CRuntimeClass*>> byName;
};

Registry& registry() {
  static Registry* instance = new Registry;  // outlives every module's static registrars
  return *instance;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                             nullptr};

CRuntimeClass* CObject::GetThisClass() {
  return RUNTIME_CLASS(CObject);
}

CRuntimeClass* CObject::GetRuntimeClass() const {
  return RUNTIME_CLASS(CObject);
}

void CObject::Serialize(CArchive&) {}

void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

// A class counts as serializable unless its schema is 0xFFFF.
BOOL CObject::IsSerializable() const {
  return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

// The walk starts at this class itself, so a class is derived from itself. A null baseClass never
// matches, because the loop stops before c is null.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* baseClass) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == baseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
  if (!className) return nullptr;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(className);
  if (it == r.byName.end() || it->second.empty()) return nullptr;
  // When several classes share a name, the earliest registered one still present is returned.
  return const_cast<CRuntimeClass*>(it->second.front());
}

CObject* CRuntimeClass::CreateObject(LPCSTR className) {
  CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

namespace skarn {

RuntimeClassRegistrar::RuntimeClassRegistrar(const CRuntimeClass* runtimeClass) : m_class(runtimeClass) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.byName[m_class->m_lpszClassName].push_back(m_class);
}

// Only this registrar's class pointer is removed, and the name is dropped once no class is left
// under it, so other modules' registrations of the same name stay findable.
RuntimeClassRegistrar::~RuntimeClassRegistrar() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(m_class->m_lpszClassName);
  if (it == r.byName.end()) return;
  std::erase(it->second, m_class);
  if (it->second.empty()) r.byName.erase(it);
}

// Returns object only when its run-time class derives from runtimeClass; a null object gives null.
CObject* dynamicDownCast(const CRuntimeClass* runtimeClass, CObject* object) {
  return object && object->IsKindOf(runtimeClass) ? object : nullptr;
}

}  // namespace skarn
