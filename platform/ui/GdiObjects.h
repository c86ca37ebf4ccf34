// The drawing objects behind HPEN, HBRUSH, HFONT, HBITMAP and HRGN handles, and the handle table
// that holds them together with the device contexts. Handles of deleted objects stop working at
// once; a device context that still has an object selected keeps it alive until it lets go.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <variant>

#include "platform/ui/PixelBuffer.h"
#include "platform/ui/Region.h"
#include "platform/ui/WinGdi.h"

namespace skarn {

class DeviceContext;

struct GdiPen {
  UINT style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: the colour comes from the device context
};

struct GdiBrush {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<PixelBuffer> pattern;
  bool dcBrush = false;  // DC_BRUSH: the colour comes from the device context
};

struct GdiFont {
  LOGFONT logFont{};
};

struct GdiBitmap {
  std::shared_ptr<PixelBuffer> pixels;
};

struct GdiRegion {
  Region region;
};

struct GdiPalette {};

using GdiObject = std::variant<GdiPen, GdiBrush, GdiFont, GdiBitmap, GdiRegion, GdiPalette>;
using GdiObjectPtr = std::shared_ptr<GdiObject>;

class GdiTable {
 public:
  static GdiTable& get();

  HGDIOBJ add(GdiObject object, bool stock = false);
  GdiObjectPtr find(HGDIOBJ handle);
  bool isStock(HGDIOBJ handle);
  bool remove(HGDIOBJ handle);
  HGDIOBJ stock(int index);
  // The 1x1 monochrome bitmap every new memory device context starts with (slot 9 is no stock
  // object of GetStockObject).
  static constexpr int kDefaultBitmap = 9;

  HDC addDC(std::unique_ptr<DeviceContext> dc);
  DeviceContext* findDC(HDC hdc);
  void removeDC(HDC hdc);

 private:
  GdiTable();
  uint32_t nextHandle();

  std::mutex m_mutex;
  uint32_t m_next = 1;
  std::unordered_map<HGDIOBJ, GdiObjectPtr> m_objects;
  std::unordered_map<HGDIOBJ, bool> m_stock;
  std::unordered_map<HDC, std::unique_ptr<DeviceContext>> m_dcs;
  HGDIOBJ m_stockHandles[20] = {};
};

template <class T>
T* gdiAs(const GdiObjectPtr& object) {
  return object ? std::get_if<T>(object.get()) : nullptr;
}

}  // namespace skarn
