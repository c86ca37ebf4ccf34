/*
 * Defines the library's resources and its one-time entry into MFC's resource chain. The string
 * table and the pictures form one table registered for the module. VdCmnResourceHandle finds the
 * module that holds g_extension, and InitVdCmnDLL uses that handle to register the extension
 * module exactly once.
 */
#include "outside/vdcmn50/VdCmn50.h"

#include <mutex>

#include "outside/vdcmn50/res/VdCmn50Pictures.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/base/ModuleTable.h"

namespace {

const skarn::res::String kStrings[] = {
    {IDS_VDCMN_ACTION_PROMPT, "Choose what the next Quindle operation does with the %s data."},
};
// The pictures (outside/vdcmn50/res): the bitmap buttons' synchronisation choices.
const skarn::res::Table kTable{kStrings, VdCmn50Pictures()};

AFX_EXTENSION_MODULE g_extension;
// Guards the registration, so repeated or concurrent InitVdCmnDLL calls add only one
// CDynLinkLibrary to the chain.
std::once_flag g_initOnce;

}  // namespace

SKARN_RESOURCES(kTable)

HINSTANCE VdCmnResourceHandle() {
  // The address of a static in this library identifies the module that contains it, and so the
  // module whose resources are wanted.
  return skarn::ModuleTable::fromAddress(&g_extension);
}

BOOL InitVdCmnDLL() {
  std::call_once(g_initOnce, [] {
    AfxInitExtensionModule(g_extension, VdCmnResourceHandle());
    // A second CDynLinkLibrary would enter the same module in the chain twice.
    new CDynLinkLibrary(g_extension);  // the resource chain owns it
  });
  return TRUE;
}
