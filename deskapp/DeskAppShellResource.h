// Resource ids of the shell's file-type prompt, external programs and shortcuts (texts and the
// template are in DESKAPPLANG.DLL).
#pragma once

#include "platform/base/Base.h"

// The default-handler prompt: "&Yes" (IDOK), "&No" (IDCANCEL), "&Help" (9) and the check box.
constexpr UINT IDD_DEFAULT_HANDLER = 20502;
constexpr UINT IDC_DEFAULT_HANDLER_ALWAYS = 20504;
constexpr UINT IDC_DEFAULT_HANDLER_TEXT = 20503;

// "Error: %1 module cannot be found." (an external program missing at start-up).
constexpr UINT IDS_PROGRAM_NOT_FOUND = 20068;
// A shortcut's bar text and menu text when it registered none (the menu text is left empty).
constexpr UINT IDS_SHORTCUT_DEFAULT_BAR_TEXT = 61216;
constexpr UINT IDS_SHORTCUT_DEFAULT_MENU_TEXT = 61217;
// The built-in bar pictures of extensions and shortcuts without a usable image, and the corner
// mark of pictures made from icons.
constexpr UINT IDB_EXTENSION_DEFAULT = 553;
constexpr UINT IDB_SHORTCUT_DEFAULT = 552;
constexpr UINT IDB_ICON_CORNER_MARK = 117;
