// A plug-in whose DllMain refuses to load.
#include "platform/base/Export.h"
#include "platform/base/ModuleTable.h"

SKARN_EXPORT_C BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}
