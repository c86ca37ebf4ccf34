// The To Do type library "TuvoToDo" 1.0: the interfaces of the To Do object model. No class is
// registered or creatable from outside.
#pragma once

#include "platform/com/COM.h"

// {6979D9C6-489A-11D4-80F9-00C04FA03755}
inline constexpr GUID LIBID_TuvoToDo = {
    0x6979D9C6, 0x489A, 0x11D4, {0x80, 0xF9, 0x00, 0xC0, 0x4F, 0xA0, 0x37, 0x55}};

const skarn::com::TypeLibDesc& TuvoToDoLib();
