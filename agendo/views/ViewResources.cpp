// The module menu 5150 (in the module's resource table) that the view merges into the desktop's
// menus.
#include "agendo/module/AgendoModule.h"
#include "agendo/module/AgendoResource.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "platform/mfc/MFC.h"

BOOL LoadDateModuleMenu(CMenu* menu) {
  CResourceSwitch resources(skarn::agendo::library().resourceModule());
  return menu->LoadMenu(IDM_DATE_MODULE);
}
