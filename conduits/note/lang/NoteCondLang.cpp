// NOTECONDLANG.DLL: the memo conduit's strings in the user's language.
#include "conduits/common/ConduitStrings.h"
#include "platform/base/ResourceTemplates.h"

namespace {
const skarn::res::Table kTable{skarn::conduit::conduitStrings(), skarn::conduit::conduitDialogs()};
}  // namespace

SKARN_RESOURCES(kTable)
