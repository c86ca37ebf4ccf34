// A shared library the platform's own layers load when they first need it (rather than linking
// it, so a process that never needs it never maps it), by file name ("librsvg-2.so.2", searched
// as the dynamic loader searches) or by path. Kept for the rest of the process, never unloaded.
#pragma once

#include <string>

namespace skarn {

class SystemLibrary {
 public:
  // Null, with the loader's reason in *error, when it cannot be loaded.
  static void* open(const std::string& nameOrPath, std::string* error = nullptr);
  // The address of `name` in a library open returned; null when it has none.
  static void* symbol(void* library, const char* name);
};

}  // namespace skarn
