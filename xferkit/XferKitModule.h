// The library's resource module: its language library "XFERKITLANG.DLL" when one is found, else
// the library itself.
#pragma once

#include "platform/base/Base.h"

namespace skarn::xferkit {

HINSTANCE resourceModule();
// A string of the library's resources (empty when missing).
CString loadString(UINT id);

}  // namespace skarn::xferkit
