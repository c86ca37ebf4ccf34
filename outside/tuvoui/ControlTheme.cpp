#include "outside/tuvoui/ControlTheme.h"

namespace skarn::tuvoui {

COLORREF controlColor(ControlColor which) {
  switch (which) {
    case ControlColor::Window:
      return ::GetSysColor(COLOR_WINDOW);
    case ControlColor::WindowText:
      return ::GetSysColor(COLOR_WINDOWTEXT);
    case ControlColor::Highlight:
      return ::GetSysColor(COLOR_HIGHLIGHT);
    case ControlColor::HighlightText:
      return ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    case ControlColor::InactiveHighlight:
      return ::GetSysColor(COLOR_BTNFACE);
    case ControlColor::GrayText:
      return ::GetSysColor(COLOR_GRAYTEXT);
    case ControlColor::Face:
      return ::GetSysColor(COLOR_BTNFACE);
    case ControlColor::Shadow:
      return ::GetSysColor(COLOR_BTNSHADOW);
    case ControlColor::Light:
      return ::GetSysColor(COLOR_BTNHIGHLIGHT);
    case ControlColor::Mask:
      return RGB(168, 168, 176);
    case ControlColor::Event:
      return RGB(200, 40, 40);
    case ControlColor::Today:
      return RGB(200, 40, 40);
  }
  return 0;
}

namespace {
CFont& makeFont(bool bold) {
  static CFont regular, heavy;
  CFont& font = bold ? heavy : regular;
  if (!font.GetSafeHandle()) {
    LOGFONT lf{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    if (bold) lf.lfWeight = FW_BOLD;
    font.CreateFontIndirect(&lf);
  }
  return font;
}
}  // namespace

CFont* controlFont() {
  return &makeFont(false);
}
CFont* controlBoldFont() {
  return &makeFont(true);
}

}  // namespace skarn::tuvoui
