// ALERTAPPLANG.DLL: the alarm application's interface in the user's language.
#include "alerts/alertapp/AlertAppResources.h"

SKARN_RESOURCES(alertapp::LanguageResources())
