// The extension host's place in the resource chain: it joins when it is loaded, with its
// own module as its resource module, and leaves when it is unloaded.
#pragma once

#include "platform/mfc/MFC.h"

namespace skarn::exthub {

// The library's own module (its resources).
HINSTANCE resourceModule();
// A string of the library's own resources.
CString loadString(UINT id);

}  // namespace skarn::exthub
