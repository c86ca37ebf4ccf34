// Colours and the font the controls of this library draw with, taken from the current theme
// (GetUiColor, GetUiFont): every control asks here, so a theme change shows in all of them.
#pragma once

#include "platform/mfc/MFC.h"

namespace skarn::tuvoui {

enum class ControlColor {
  Window,         // background of lists, cards and pickers
  WindowText,     // ordinary text
  Highlight,      // selected item with the focus
  HighlightText,  // text on it
  InactiveHighlight,
  GrayText,  // dimmed text, days outside the month
  Face,      // buttons, headings, tab strips
  Shadow,
  Light,
  Mask,   // the bar that stands for a masked private record
  Event,  // event mark on a day
  Today,  // frame of today's date
};

COLORREF controlColor(ControlColor which);
// The list and dialog font (the theme's interface font); owned by the library, never deleted by
// callers, valid until the next theme change.
CFont* controlFont();
// The same face in bold (the theme's label font).
CFont* controlBoldFont();

}  // namespace skarn::tuvoui
