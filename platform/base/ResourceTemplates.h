// The data of typed resources in the resource tables (Resources.h): accelerator tables, menus and
// dialog templates are native structures, not the Windows binary forms. platform/ui reads them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// A 24-bit bitmap file of W x H pixels whose colours come from `colour(x, y)` (0xRRGGBB, x and y
// from the top left), made at compile time for a resource table.
template <int W, int H>
struct Picture {
  static constexpr size_t kRow = (W * 3 + 3) / 4 * 4;
  static constexpr size_t kSize = 54 + kRow * H;
  std::array<unsigned char, kSize> bytes{};

  template <typename Colour>
  constexpr explicit Picture(Colour colour) {
    auto put32 = [this](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, kSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, W);
    put32(22, H);
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, static_cast<uint32_t>(kRow * H));
    for (int y = 0; y < H; ++y) {
      size_t row = 54 + kRow * static_cast<size_t>(H - 1 - y);  // bottom row first
      for (int x = 0; x < W; ++x) {
        uint32_t c = colour(x, y);
        bytes[row + 3 * x] = static_cast<unsigned char>(c);
        bytes[row + 3 * x + 1] = static_cast<unsigned char>(c >> 8);
        bytes[row + 3 * x + 2] = static_cast<unsigned char>(c >> 16);
      }
    }
  }
};

// A square of one colour (0xRRGGBB) with a frame at half its brightness: a component-bar picture.
template <int Size>
constexpr Picture<Size, Size> FramedSquare(uint32_t colour) {
  return Picture<Size, Size>([colour](int x, int y) -> uint32_t {
    const bool frame = x == 0 || y == 0 || x == Size - 1 || y == Size - 1;
    return frame ? (colour >> 1) & 0x7F7F7F : colour;
  });
}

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
