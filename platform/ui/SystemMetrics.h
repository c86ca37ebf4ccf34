// Screen size, system metrics and system colours of this desktop's plain style.
#pragma once

#include "platform/ui/WinUser.h"

namespace skarn {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The frame a window of the given styles has around its client area (without scroll bars); none
// for a top-level window with a caption on a real display, whose frame is the window manager's.
RECT frameInsets(DWORD style, DWORD exStyle);
bool frameIsWindowManagers(DWORD style);

}  // namespace skarn
