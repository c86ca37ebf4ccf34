// Screen size, system metrics and system colours of this desktop's plain style.
#pragma once

#include "platform/ui/WinUser.h"

namespace skarn {

// The screen of the headless display (and of a real one that cannot say).
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The screen as the display has it, and its area for windows (without panels, where the window
// manager gives one).
RECT screenRect();
RECT workAreaRect();
// A window's rectangle of which less than half lies in the area, moved into it (and made no larger).
RECT keptInArea(const RECT& r, const RECT& area);

// The frame a window of the given styles has around its client area (without scroll bars); none
// for a top-level window with a caption on a real display, whose frame is the window manager's.
RECT frameInsets(DWORD style, DWORD exStyle);
bool frameIsWindowManagers(DWORD style);

}  // namespace skarn
