// The headless display: no screen, deterministic, driven by tests. Input is injected as a user
// would give it (the messages land in the queue of the window's thread, in order, and the key
// state seen by GetKeyState changes as they are retrieved). Coordinates are screen coordinates.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WinUser.h"

namespace skarn {

class Headless {
 public:
  enum Button { Left = 0, Right = 1, Middle = 2 };

  static void moveMouse(int x, int y);
  static void mouseDown(Button button = Left);
  static void mouseUp(Button button = Left);
  static void click(int x, int y, Button button = Left);
  static void doubleClick(int x, int y);
  static void drag(POINT from, POINT to, int steps = 4);
  static void wheel(int delta);
  // The close a window manager gives a top-level window (its close button, a pager's close), as
  // the sdl display passes it on: a window under a modal dialog brings the dialog forward instead.
  static HWND closeWindow(HWND top);

  static void keyDown(int virtualKey);
  static void keyUp(int virtualKey);
  static void pressKey(int virtualKey);
  // Holds the modifiers (VK_SHIFT, VK_CONTROL, VK_MENU) while pressing the key.
  static void chord(std::initializer_list<int> modifiers, int virtualKey);
  // Types UTF-8 text: ASCII as key presses (with Shift where needed; a character no key types as a
  // WM_CHAR), each run of other characters as one input-method composition (see compose).
  static void typeText(std::string_view text);
  // Gives the focus window the text as the result of one input-method composition:
  // WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION (GCS_RESULTSTR), WM_IME_ENDCOMPOSITION (Imm.h).
  // Bytes that are not part of a well-formed UTF-8 character are left out.
  static void compose(std::string_view text);
  // A dead key pressed or a Compose sequence begun on the display: the input method holds `held`
  // until the next character typed (InputQueue::holdComposition).
  static void holdComposition(std::string_view held);

  // Paints whatever is pending in the window and its children, then writes the window (with its
  // frame) as a PNG file. Call it on the thread that owns the window.
  static bool renderToPng(HWND hwnd, const std::string& path);

  // The MessageBeep calls made since the last call, oldest first.
  static std::vector<UINT> takeBeeps();
};

}  // namespace skarn
