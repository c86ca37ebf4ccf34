// INSTHELP: the install aide. The desktop calls its ordinal 205 (no arguments, result ignored) in
// its registration step ("/r"), after the conduit registry has registered the conduits. It records
// where the extension host lives, so the desktop finds it before falling back to its own folder:
// HKEY_LOCAL_MACHINE\Software\Kelvory\Desktop\Extensions\All Users, value "ExthubDll" (REG_SZ), the
// Windows-form path of "Exthub.dll" beside the calling program. A value already there is kept.
#pragma once

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"

constexpr const char* kInstHelpExtensionsKey = "Software\\Kelvory\\Desktop\\Extensions\\All Users";
constexpr const char* kInstHelpExthubValue = "ExthubDll";

// 0 when the value is recorded (or was already there), -1 when the registry could not be written.
SKARN_EXPORT_C LONG InstRegisterDesktop();
// Ordinal 205: InstRegisterDesktop.
SKARN_EXPORT_C LONG Ordinal205();
