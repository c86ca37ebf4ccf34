// Mouse and keyboard input as the user gives it, from the display backend or from tests. Each
// call puts the messages it makes in the queue of the window's thread, in order; the key state
// seen by GetKeyState changes as they are retrieved, GetAsyncKeyState at once. Coordinates are
// screen coordinates.
#pragma once

#include <string_view>

#include "platform/ui/WinUser.h"

namespace skarn {

class InputQueue {
 public:
  enum Button { Left = 0, Right = 1, Middle = 2 };

  // The mouse goes to the capture, else to the window the hit test finds under the cursor.
  static void moveMouse(int x, int y);
  static void mouseDown(Button button);
  static void mouseUp(Button button);
  // The wheel turns for the focus window of the foreground window.
  static void wheel(int delta);
  // The close the display gives a top-level window (a window manager's close button, a pager's
  // close): WM_SYSCOMMAND SC_CLOSE is posted to it, and it is the window returned. A window under a
  // modal dialog or message box takes no input and does not close: the top dialog over it becomes
  // the foreground window instead and is returned (nullptr when there is none).
  static HWND closeWindow(HWND top);

  // Keys go to the focus window of the foreground window (or its active window).
  static void keyDown(int virtualKey);
  static void keyUp(int virtualKey);
  static void pressKey(int virtualKey);
  // A key pressed on a display whose keyboard layout types the key's characters itself, as the
  // layoutText that follows: the key works as that virtual key (accelerators, caret moves) and
  // TranslateMessage makes no character of it.
  static void layoutKeyDown(int virtualKey);
  // UTF-8 text the display's keyboard layout or input method typed (shifted and AltGr characters,
  // dead keys, Compose): each ASCII character as a WM_CHAR, each run of other characters as one
  // input-method composition.
  static void layoutText(std::string_view text);
  // UTF-8 text: ASCII as key presses (with Shift where needed; a character no key types as a
  // WM_CHAR), each run of other characters as one input-method composition (see compose).
  static void typeText(std::string_view text);
  // Gives the focus window the text as the result of one input-method composition:
  // WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION (GCS_RESULTSTR), WM_IME_ENDCOMPOSITION (Imm.h).
  // Bytes that are not part of a well-formed UTF-8 character are left out.
  static void compose(std::string_view text);
  // The display's input method holds an unfinished composition (a dead key pressed, a Compose
  // sequence begun), as the display's own does before its text arrives: the next character typed
  // ends it, and the held text and that character go to the focus window as one composition.
  // Dropped when the focus moves or a mouse button is pressed (dropHeldComposition).
  static void holdComposition(std::string_view held);
  static void dropHeldComposition();
};

}  // namespace skarn
