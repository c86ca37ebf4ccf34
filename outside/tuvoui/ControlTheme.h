// Colours and the font the controls of this library draw with. They follow the system colours
// until the theme services answer them; every control asks here, so the switch is in one place.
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
// The list and dialog font; owned by the library, never deleted by callers.
CFont* controlFont();
// The same face in bold.
CFont* controlBoldFont();

}  // namespace skarn::tuvoui
