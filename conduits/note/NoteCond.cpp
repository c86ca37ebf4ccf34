// NoteCond: the memo conduit library the synchronisation manager loads, with its six entry points.
#include "conduits/common/CMemoSyncRunner.h"
#include "conduits/common/CConduitApp.h"
#include "conduits/common/ConduitExports.h"
#include "conduits/common/ConduitStrings.h"
#include "platform/base/Export.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/Resources.h"

namespace {

// The library's own strings, used when its language library cannot be loaded.
const skarn::res::Table kTable{skarn::conduit::conduitStrings(), {}};

const ConduitDescription& description() {
  static const ConduitDescription d{
      "NOTECONDLANG.DLL",
      IDS_MEMO_PAD,
      MakeCreator('m', 'e', 'm', 'o'),
      MakeCreator('K', 'M', 'e', 'm'),
      [](ConduitCallback callback, const ConduitSessionProperties& properties,
         HINSTANCE language) -> std::unique_ptr<CSyncRunner> {
        return std::make_unique<CMemoSyncRunner>(callback, properties, language);
      },
      skarn::ModuleTable::fromAddress(reinterpret_cast<const void*>(&description)),
  };
  return d;
}

// The library's application object.
CConduitApp theApp;

}  // namespace

SKARN_RESOURCES(kTable)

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
