// The entry points every conduit library exports, each run under the library's own module state.
// Included once, by the one source file of a conduit library, after it has defined its
// `description()` and its application object `theApp`.
#pragma once

#include "conduits/common/CConduitApp.h"
#include "conduits/common/ConduitExports.h"
#include "platform/base/Export.h"
#include "platform/mfc/MFC.h"

SKARN_EXPORT_C BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (reason == DLL_PROCESS_ATTACH) return theApp.InitInstance();
  if (reason == DLL_PROCESS_DETACH) theApp.ExitInstance();
  return TRUE;
}

SKARN_EXPORT_C int OpenConduit(ConduitCallback callback, const ConduitSessionProperties* properties) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return skarn::conduit::openConduit(description(), callback, properties);
}

SKARN_EXPORT_C int GetConduitName(char* buffer, int size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return skarn::conduit::getConduitName(description(), buffer, size);
}

SKARN_EXPORT_C int GetConduitVersion() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return skarn::conduit::getConduitVersion();
}

SKARN_EXPORT_C int ConfigureConduit(ConduitSettingsBlock* block) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return skarn::conduit::configureConduit(description(), block);
}

SKARN_EXPORT_C int GetConduitInfo(int kind, const ConduitInfoRequest* request, void* out, DWORD* size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return skarn::conduit::getConduitInfo(description(), kind, request, out, size);
}

SKARN_EXPORT_C int CfgConduit(int kind, ConduitCfgRequest* request, DWORD* size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return skarn::conduit::cfgConduit(description(), kind, request, size);
}
