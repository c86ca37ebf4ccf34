#include "agendo/data/EventLook.h"

#include <map>
#include <mutex>

#include "outside/tuvoui/ThemeFunctions.h"
#include "platform/mfc/ResourceChain.h"

namespace {

constexpr int kShadeElement = 50;      // the event shade: fill and line
constexpr int kEventTextElement = 52;  // the event text
constexpr int kEdgeElement = 13;       // 3-D edges: the accent is the light edge
constexpr COLORREF kIconKey = RGB(255, 0, 0);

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
// private event and its interface face. Icons are the module's bitmaps, drawn keyed on red.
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
  SIZE GetIconSize(UINT bitmapId) const override {
    BITMAP info{};
    if (HBITMAP bitmap = iconBitmap(bitmapId); bitmap && ::GetObject(bitmap, sizeof info, &info))
      return SIZE{info.bmWidth, info.bmHeight};
    return SIZE{0, 0};
  }
  void DrawIcon(CDC* dc, UINT bitmapId, int x, int y) const override {
    if (HBITMAP bitmap = iconBitmap(bitmapId)) DrawListBitmap(dc->GetSafeHdc(), bitmap, x, y, kIconKey);
  }
  CString GetUiFontName() const override {
    CString face;
    int height = 0;
    return Ordinal137(&face, &height) ? face : CString("DejaVu Sans");
  }

 private:
  // The module's icon bitmaps, loaded once through the resource chain and kept for the process.
  static HBITMAP iconBitmap(UINT bitmapId) {
    static std::map<UINT, HBITMAP> loaded;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(bitmapId); it != loaded.end()) return it->second;
    LPCSTR name = MAKEINTRESOURCE(bitmapId);
    HBITMAP bitmap = ::LoadBitmap(AfxFindResourceHandle(name, RT_BITMAP), name);
    if (bitmap) loaded.emplace(bitmapId, bitmap);
    return bitmap;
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
