// Resource ids of the add-in host (texts in DESKAPPLANG.DLL, lang/AddinLang.cpp).
#pragma once

#include "platform/base/WinTypes.h"

constexpr UINT IDS_ADDINS_MENU = 61211;
constexpr UINT IDS_ADDIN_COMMAND_FAILED = 61215;
constexpr UINT IDS_SYNC_WHILE_ADDIN_COMMAND = 61300;
constexpr UINT IDS_NO_ADDIN_HELP = 61245;  // (61216 is the shortcut's default bar text)
