// The window layer's side of input-method text (the public calls are in Imm.h): what DefWindowProc
// does with WM_IME_COMPOSITION and WM_IME_CHAR, and how a character travels in a WM_IME_CHAR.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/WinUser.h"

namespace skarn {

class InputMethod {
 public:
  // DefWindowProc for WM_IME_COMPOSITION (the result's characters are posted as WM_IME_CHAR) and
  // WM_IME_CHAR (the character's bytes are posted as WM_CHAR, first byte first).
  static LRESULT defaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // The result of the composition being delivered to the window (UTF-8); empty when there is none.
  static std::string resultOf(HWND hwnd);
  // The focus moved to another window, or a mouse button was pressed: a composition the display's
  // input method holds unfinished (a dead key pressed, a Compose sequence begun) is dropped, so it
  // never joins the text typed next, in another field or record.
  static void endComposition();

  // A character of up to four bytes as a WM_IME_CHAR's wParam, its first byte the highest used.
  static WPARAM pack(std::string_view character);
  static std::string unpack(WPARAM packed);
};

}  // namespace skarn
