/*
 * Loads outside libraries lazily and calls their exports by ordinal. LibraryOf caches one module
 * per name, a null entry included, so each library is loaded at most once. FindExport looks the
 * export up in that module, and the three Run/Install/Register wrappers return FALSE when the
 * export is absent.
 */
#include "deskapp/DesktopLibraries.h"

#include "outside/xport50/CDataTransfer.h"

#include <map>
#include <string>

namespace {

// The libraries loaded so far (null: tried and absent).
std::map<std::string, HMODULE>& loaded() {
  // Function-local static, so the map is built on first use; entries are never freed, so the
  // modules stay loaded.
  static std::map<std::string, HMODULE> modules;
  return modules;
}

HMODULE LibraryOf(const char* name) {
  // try_emplace inserts null first, and LoadLibrary runs only on that first insertion. A library
  // that failed to load is therefore not tried again.
  auto [entry, added] = loaded().try_emplace(name, nullptr);
  if (added) entry->second = ::LoadLibrary(name);
  return entry->second;
}

}  // namespace

namespace DesktopLibraries {

FARPROC FindExport(const char* library, const char* name) {
  HMODULE module = LibraryOf(library);
  return module ? ::GetProcAddress(module, name) : nullptr;
}

BOOL InstallSyncManager() {
  // A MAKEINTRESOURCE name makes GetProcAddress look the export up by ordinal rather than by text.
  auto install = reinterpret_cast<LONG (*)()>(FindExport("CONDREG.DLL", MAKEINTRESOURCE(153)));
  if (!install) return FALSE;
  // The export's return value is discarded; TRUE only reports that the export was found and
  // called.
  install();
  return TRUE;
}

BOOL RegisterDesktopConduits() {
  auto registerConduits = reinterpret_cast<LONG (*)(LONG)>(FindExport("CONDREG.DLL", MAKEINTRESOURCE(150)));
  if (!registerConduits) return FALSE;
  registerConduits(0);
  return TRUE;
}

BOOL RunInstallAide() {
  auto aide = reinterpret_cast<void (*)()>(FindExport("INSTHELP.DLL", MAKEINTRESOURCE(205)));
  if (!aide) return FALSE;
  aide();
  return TRUE;
}

BOOL IsDataTransferRunning() {
  return CDataTransfer::m_bTransferring;
}

BOOL HasExtensionHost() {
  // Asking also loads Exthub.dll when it is present.
  return LibraryOf("Exthub.dll") != nullptr;
}

}  // namespace DesktopLibraries
