// The data of typed resources in the resource tables (Resources.h): accelerator tables, menus and
// dialog templates are native structures, not the Windows binary forms. platform/ui reads them.
#pragma once

#include <span>

#include "platform/base/Resources.h"
#include "platform/base/WinTypes.h"

// One accelerator (RT_ACCELERATOR data is an array of these; the last one carries 0x80 in
// fVirt, as in the Windows resource form).
struct ACCEL {
  BYTE fVirt;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

namespace skarn::res {

// Flags of a menu item in a menu template (the MF_ values).
namespace menuFlag {
constexpr UINT grayed = 0x0001, disabled = 0x0002, checked = 0x0008, popup = 0x0010, menuBarBreak = 0x0020,
               menuBreak = 0x0040, end = 0x0080, separator = 0x0800, help = 0x4000;
}

// A menu (RT_MENU data is an array of these): items in order; a popup item is followed by its
// own items, the last item of every list (the top one included) carries menuFlag::end.
// A separator has no text and id 0.
struct MenuItem {
  UINT flags;
  UINT id;
  const char* text;  // UTF-8, '&' marks the mnemonic, '\t' starts the accelerator text
};

// One control of a dialog template.
struct DialogItem {
  const char* className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" or any
                          // registered class name
  Id text;                // window text, or a resource number (an icon or bitmap of a STATIC)
  UINT id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;  // dialog units
};

// A dialog template (RT_DIALOG data).
struct Dialog {
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;  // dialog units
  const char* caption;
  const char* className;  // nullptr: the standard dialog class
  Id menu;                // 0: none
  WORD pointSize;         // with DS_SETFONT
  const char* faceName;
  std::span<const DialogItem> items;
};

}  // namespace skarn::res
