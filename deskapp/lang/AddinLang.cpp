// DESKAPPLANG.DLL: the add-in host's texts.
#include "deskapp/AddinResource.h"
#include "platform/base/ResourceTemplates.h"

namespace {

// Line breaks are written into the texts as \n, so they must be placed again when the wording
// changes.
constexpr skarn::res::String kStrings[] = {
    {IDS_ADDINS_MENU, "&Addins"},
    {IDS_ADDIN_COMMAND_FAILED,
     "An error occurred in an Addin function. If this problem\npersists, contact the author of the Addin "
     "software."},
    {IDS_SYNC_WHILE_ADDIN_COMMAND,
     "You cannot perform a synchronisation while executing an Addin Command.\nPlease try again after the "
     "Addin "
     "command has completed executing."},
    {IDS_NO_ADDIN_HELP, "No help support for addins currently implemented"},
};

// No dialogs or menus: the resource list is empty, so only these four strings are provided.
constexpr skarn::res::Table kTable{kStrings, {}};

}  // namespace

SKARN_RESOURCES(kTable)
