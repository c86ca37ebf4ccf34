// The Date Book's type library "TuvoAgendo" 1.0: its enumerations (and, as they are built, its
// interfaces). No class is registered or creatable from outside.
#pragma once

#include "platform/com/COM.h"

// {FDE9859A-3664-11D4-80E7-00C04FA03755}
inline constexpr GUID LIBID_TuvoAgendo = {
    0xFDE9859A, 0x3664, 0x11D4, {0x80, 0xE7, 0x00, 0xC0, 0x4F, 0xA0, 0x37, 0x55}};

const skarn::com::TypeLibDesc& TuvoAgendoLib();
