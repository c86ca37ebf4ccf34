// The table behind the module functions of Modules.h: handles of our own for the program and every
// library in the process, and what the platform needs to know of each.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/base/Modules.h"

namespace skarn {

class ModuleTable {
 public:
  // The module that holds `address` (code or data), entered in the table when needed.
  static HMODULE fromAddress(const void* address);
  // The program's module.
  static HMODULE program();
  // The dynamic linker's record (struct link_map*) of a module; null for an unknown handle.
  static const void* linkMap(HMODULE module);
  // The Linux file of a module.
  static std::optional<std::filesystem::path> file(HMODULE module);
};

}  // namespace skarn
