#include "agendo/data/EventLook.h"

#include "outside/tuvoui/ThemeFunctions.h"

namespace {

constexpr int kShadeElement = 50;      // the event shade: fill and line
constexpr int kEventTextElement = 52;  // the event text
constexpr int kEdgeElement = 13;       // 3-D edges: the accent is the light edge

struct ElementColours {
  COLORREF fill = 0, line = 0, text = 0, accent = 0;
};

ElementColours coloursOf(int element) {
  ElementColours c;
  GetUiColor(element, &c.fill, &c.line, &c.text, &c.accent);
  return c;
}

// The look of the desktop's theme: the shade's fill descriptor (its first colour), the shade's
// line as the dark edge, the light edge of 3-D edges, the event text colour, the theme's masked
// private event and its interface face. Icons are small coloured squares.
class ThemeEventLook : public IEventLook {
 public:
  COLORREF GetShadeFill(int change) const override {
    TuvoFillDescriptor fill{};
    COLORREF colour =
        GetThemeElementFill(kShadeElement, &fill) ? fill.colour1 : coloursOf(kShadeElement).fill;
    return Ordinal108(colour, change);
  }
  COLORREF GetShadeLight(int change) const override {
    return Ordinal108(coloursOf(kEdgeElement).accent, change);
  }
  COLORREF GetShadeDark(int change) const override {
    return Ordinal108(coloursOf(kShadeElement).line, change);
  }
  COLORREF GetShadeText(int) const override { return coloursOf(kEventTextElement).text; }
  void DrawMaskedPrivate(CDC* dc, const RECT& rect) const override { Ordinal130(dc->GetSafeHdc(), &rect); }
  SIZE GetIconSize(UINT) const override { return SIZE{11, 11}; }
  void DrawIcon(CDC* dc, UINT bitmapId, int x, int y) const override {
    const RECT rect{x, y, x + 11, y + 11};
    dc->FillSolidRect(&rect, iconColour(bitmapId));
  }
  CString GetUiFontName() const override {
    CString face;
    int height = 0;
    return Ordinal137(&face, &height) ? face : CString("DejaVu Sans");
  }

 private:
  static COLORREF iconColour(UINT bitmapId) {
    switch (bitmapId) {
      case 5160:
      case 5163:
        return RGB(200, 0, 0);  // alarm
      case 102:
        return RGB(0, 128, 128);  // zone
      case 5154:
      case 5162:
        return RGB(0, 0, 200);  // repeat
      case 6655:
        return RGB(128, 0, 128);  // private
      case 5134:
        return RGB(0, 128, 0);  // note
      default:
        return RGB(96, 96, 96);  // next day
    }
  }
};

IEventLook*& currentLook() {
  static IEventLook* look = nullptr;
  return look;
}

}  // namespace

IEventLook* GetEventLook() {
  static ThemeEventLook fallback;
  return currentLook() ? currentLook() : &fallback;
}

void SetEventLook(IEventLook* look) {
  currentLook() = look;
}
