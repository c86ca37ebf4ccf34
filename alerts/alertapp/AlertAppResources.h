// The alarm application's resources: the program's own table (strings 7-11 for the registration
// messages, the registry scripts 103-108, and a copy of the interface) and the language library's.
#pragma once

#include "platform/base/ResourceTemplates.h"

constexpr UINT IDS_REGISTRATION_CAPTION = 7;
constexpr UINT IDS_UNREGISTRATION_CAPTION = 8;
constexpr UINT IDS_REGISTERED = 9;
constexpr UINT IDS_UNREGISTERED = 10;

namespace alertapp {
// The interface: strings, tray menu, alarm dialog, About box.
const skarn::res::Table& LanguageResources();
// The program's own: the interface plus the registration strings and the registry scripts.
const skarn::res::Table& ProgramResources();
}  // namespace alertapp
