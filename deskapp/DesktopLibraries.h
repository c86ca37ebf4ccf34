// The outside libraries the shell calls by name: each is loaded with LoadLibrary on first use and
// its export found with GetProcAddress, so the desktop runs (and answers "absent") where a library
// is not installed.
//
//   CONDREG.DLL   ordinals 150 (register the desktop's conduits) and 153 (record the manager)
//   INSTHELP.DLL  ordinal 205 (the install aide after a registration start)
//   Exthub.dll    the extension host
//
// Libraries are looked for beside the program (never in the data folder).
#pragma once

#include "platform/base/Base.h"

namespace DesktopLibraries {

// The library's export by name or ordinal (MAKEINTRESOURCE); null when the library or the export
// is absent. The library stays loaded for the life of the process.
FARPROC FindExport(const char* library, const char* name);

// CONDREG ordinal 153 / 150 (with 0). FALSE when the library or the ordinal is absent.
BOOL InstallSyncManager();
BOOL RegisterDesktopConduits();
// INSTHELP ordinal 205; its result is not used. FALSE when absent.
BOOL RunInstallAide();
// TRUE while an import or export of the import/export library runs (CDataTransfer::m_bTransferring,
// one flag per process).
BOOL IsDataTransferRunning();
// TRUE when the extension host is installed.
BOOL HasExtensionHost();

}  // namespace DesktopLibraries
