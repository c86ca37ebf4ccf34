// The menu bar a window shows below its caption (SetMenu), for the frame code.
#pragma once

#include "platform/ui/WinUser.h"

namespace skarn {

// The height the window's menu bar takes (0 without one).
int menuBarHeight(HWND hwnd);
// Draws the bar into `bar` (window coordinates of a window device context).
void drawMenuBar(HWND hwnd, HDC windowDc, RECT bar);
// A click at a screen point of the bar: opens the item's pop-up menu or sends its command.
void clickMenuBar(HWND hwnd, POINT screen);
// Alt and a letter: opens the pop-up of the bar item with that mnemonic (or sends its command).
// False when no item has it.
bool keyMenuBar(HWND hwnd, char mnemonic);

}  // namespace skarn
