// The extension host's place in the resource chain: it joins when it is loaded, with its
// own module as its resource module, and leaves when it is unloaded.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/mfc/MFC.h"

namespace skarn::exthub {

// The library's own module (its resources).
HINSTANCE resourceModule();
// A string of the library's own resources.
CString loadString(UINT id);
// A string of the library's own resources with %1, %2 ... replaced by the arguments.
CString formatString(UINT id, std::initializer_list<std::string> arguments);

}  // namespace skarn::exthub
