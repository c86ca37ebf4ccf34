// Whole-file saves through a storing archive that never destroy the old file: the archive writes a
// temporary file in the same folder, which then replaces the file (FileSave).
#pragma once

#include <functional>

#include "platform/base/Base.h"

namespace skarn::sharekit {

// Runs `write` on a storing archive and saves what it wrote to `path` (a Windows-form path).
// False when `write` raised one of the class library's exceptions or the file could not be
// replaced; the old file is then untouched.
bool saveArchived(const char* path, const std::function<void(CArchive&)>& write);

}  // namespace skarn::sharekit
