/*
 * Wraps dlopen and dlsym: a library is loaded with its symbols bound at once and kept out of the
 * global namespace, and a failure reports dlerror's text.
 */
#include "platform/base/SystemLibrary.h"

#include <dlfcn.h>

namespace skarn {

void* SystemLibrary::open(const std::string& nameOrPath, std::string* error) {
  void* library = ::dlopen(nameOrPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library && error) {
    const char* why = ::dlerror();
    *error = why ? why : nameOrPath + " cannot be loaded";
  }
  return library;
}

void* SystemLibrary::symbol(void* library, const char* name) {
  return library ? ::dlsym(library, name) : nullptr;
}

}  // namespace skarn
