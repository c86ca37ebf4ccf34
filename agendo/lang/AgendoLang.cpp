// AGENDOLANG.DLL: the Date Book's strings, images and dialogs in the user's language.
#include "agendo/module/AgendoResource.h"

SKARN_RESOURCES(AgendoResourceTable())
