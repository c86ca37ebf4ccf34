// A shared library built with the "lib" prefix, loaded by its Windows name in the loader tests.
#include "platform/base/Export.h"
#include "platform/base/Resources.h"

namespace {
constexpr skarn::res::String kStrings[] = {{1, "from the library"}};
constexpr skarn::res::Table kTable{kStrings, {}};
}  // namespace

SKARN_RESOURCES(kTable)

SKARN_EXPORT_C int BaseTestLibValue() {
  return 42;
}
