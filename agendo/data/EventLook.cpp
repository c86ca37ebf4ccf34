#include "agendo/data/EventLook.h"

#include <algorithm>

namespace {

int clampColour(int value) {
  return std::clamp(value, 0, 255);
}

COLORREF shifted(COLORREF colour, int change) {
  return RGB(clampColour(GetRValue(colour) + change), clampColour(GetGValue(colour) + change),
             clampColour(GetBValue(colour) + change));
}

class DefaultEventLook : public IEventLook {
 public:
  COLORREF GetShadeFill(int change) const override { return shifted(RGB(255, 255, 204), change); }
  COLORREF GetShadeLight(int change) const override { return shifted(RGB(255, 255, 255), change); }
  COLORREF GetShadeDark(int change) const override { return shifted(RGB(160, 160, 112), change); }
  COLORREF GetShadeText(int) const override { return RGB(0, 0, 0); }
  void DrawMaskedPrivate(CDC* dc, const RECT& rect) const override {
    dc->FillSolidRect(&rect, RGB(192, 192, 192));
  }
  SIZE GetIconSize(UINT) const override { return SIZE{11, 11}; }
  void DrawIcon(CDC* dc, UINT bitmapId, int x, int y) const override {
    const RECT rect{x, y, x + 11, y + 11};
    dc->FillSolidRect(&rect, iconColour(bitmapId));
  }
  CString GetUiFontName() const override { return "DejaVu Sans"; }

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
  static DefaultEventLook fallback;
  return currentLook() ? currentLook() : &fallback;
}

void SetEventLook(IEventLook* look) {
  currentLook() = look;
}
