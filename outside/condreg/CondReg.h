// CONDREG: the conduit registry of the synchronisation manager. It keeps, under
// HKEY_CURRENT_USER\Software\Dornwell\Skarn Desktop\Conduits, the manager's path ("ManagerPath")
// and one subkey per registered conduit (README.md).
#pragma once

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"

constexpr LONG kCondRegNotFound = -1001;
constexpr LONG kCondRegBufferTooSmall = -1010;
constexpr LONG kCondRegFailed = -1002;

// Ordinal 90: the manager's path into buffer; *size is the buffer's size in, the bytes needed
// (with the NUL) out. 0, kCondRegBufferTooSmall (nothing copied) or kCondRegNotFound.
SKARN_EXPORT_C LONG CondGetManagerPath(LPSTR buffer, LONG* size);
// Stores the manager's path. 0 or kCondRegFailed.
SKARN_EXPORT_C LONG CondSetManagerPath(LPCSTR path);
// Ordinal 153: records the manager path "SyncMgr.exe" beside the calling program when none is
// stored. 0 or kCondRegFailed.
SKARN_EXPORT_C LONG CondInstallManager();
// Ordinal 150: registers the desktop's conduits (ContactCond, NoteCond) with their creators;
// flags are not used. 0 or kCondRegFailed.
SKARN_EXPORT_C LONG CondRegisterDesktopConduits(LONG flags);
// The registered conduit file for a creator (four characters), or kCondRegNotFound.
SKARN_EXPORT_C LONG CondGetConduitFile(LPCSTR creator, LPSTR buffer, LONG* size);
