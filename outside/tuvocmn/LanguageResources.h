// The resources of a library that has a language library: the language library when it can be
// loaded (on first use), else the library's own resources.
#pragma once

#include <mutex>

#include "platform/base/Base.h"

namespace skarn {

class LanguageResources {
 public:
  // anchorInLibrary is the address of any object of the library that owns these resources.
  LanguageResources(const char* languageLibrary, const void* anchorInLibrary);

  HINSTANCE resourceModule();
  HINSTANCE ownModule() const { return m_ownModule; }
  // A string from the language library, else from the library itself (empty when missing).
  CString loadString(UINT id);

 private:
  const char* m_languageLibrary;
  HINSTANCE m_ownModule;
  HINSTANCE m_resourceModule = nullptr;
  std::once_flag m_loaded;
};

// Selects a resource module as the current resource handle for the life of the object, so the
// class library's resource look-ups find the library's labels and texts.
class ResourceScope {
 public:
  explicit ResourceScope(HINSTANCE module) : m_previous(Resources::current()) {
    Resources::setCurrent(module);
  }
  ~ResourceScope() { Resources::setCurrent(m_previous); }
  ResourceScope(const ResourceScope&) = delete;
  ResourceScope& operator=(const ResourceScope&) = delete;

 private:
  HINSTANCE m_previous;
};

}  // namespace skarn
