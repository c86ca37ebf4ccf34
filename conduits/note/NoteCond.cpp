// NoteCond: the memo conduit library the synchronisation manager loads, with its six entry points.
#include "conduits/common/CMemoSyncRunner.h"
#include "conduits/common/CConduitApp.h"
#include "conduits/common/ConduitExports.h"
#include "conduits/common/ConduitStrings.h"
#include "platform/base/Export.h"
#include "platform/base/Modules.h"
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
      ModuleHolding(reinterpret_cast<LPCSTR>(&description)),
  };
  return d;
}

// The library's application object.
CConduitApp theApp;

}  // namespace

SKARN_RESOURCES(kTable)

#include "conduits/common/ConduitEntryPoints.h"
