// Scroll-bar state and drawing shared by window scroll bars and the scroll-bar control.
#pragma once

#include "platform/ui/WinGdi.h"

namespace skarn {

struct ScrollState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool disabled = false;
};

// The state of one bar of a window (SB_HORZ, SB_VERT, SB_CTL); a copy.
ScrollState scrollState(HWND hwnd, int bar);
// Draws a bar into `area` of a device context.
void drawScrollBar(HDC dc, RECT area, bool vertical, const ScrollState& state);

// The parts of a bar a point can hit.
enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };
ScrollPart scrollPartAt(RECT area, bool vertical, const ScrollState& state, POINT p);
// The thumb position a point along the bar stands for.
int scrollPosAt(RECT area, bool vertical, const ScrollState& state, POINT p);
void forgetScrollBars(HWND hwnd);

}  // namespace skarn
