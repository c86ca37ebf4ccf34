// Start-up of the import/export library. When the library enters a process it loads its language
// library "XFERKITLANG.DLL" through TuvoCmn (the library's own module serves when it cannot be
// loaded) and, on every attach, joins the class library's resource chain with that resource
// module, so the library's dialogs and strings are found through the host's chain. The language
// library is released when the last attach is undone.
#pragma once

#include "platform/base/Base.h"
#include "platform/mfc/ExtensionLibraryStartup.h"

constexpr const char* XFERKIT_LANGUAGE_LIBRARY = "XFERKITLANG.DLL";

namespace skarn::xferkit {

// The library's start-up, attached when the library is loaded and detached when it is unloaded
// (tests attach and detach it again).
afx::ExtensionLibraryStartup& library();
// A string of the library's resources, else of the library itself (empty when missing).
CString loadString(UINT id);

}  // namespace skarn::xferkit
