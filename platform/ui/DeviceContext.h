// A device context: where drawing lands (a window's surface, a bitmap), the part of it that may be
// drawn on, and the drawing state (selected objects, colours, modes, origins, clip region).
// A device context is used by one thread at a time.
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/GdiObjects.h"

namespace skarn {

class PrintJob;

struct DcState {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;
  GdiObjectPtr penObject;
  GdiObjectPtr brushObject;
  GdiObjectPtr fontObject;
  GdiObjectPtr bitmapObject;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT position{};
  POINT viewportOrg{};
  POINT windowOrg{};
  POINT brushOrg{};
  std::optional<Region> clip;  // device coordinates of this context
};

class DeviceContext {
 public:
  enum class Kind { Window, Memory, Screen, Printer };

  Kind kind = Kind::Memory;
  HWND hwnd = nullptr;
  std::shared_ptr<PixelBuffer> target;
  POINT origin{};  // where device (0,0) lies in the target
  Region visible;  // what may be drawn, in target coordinates
  DcState state;
  std::vector<DcState> saved;
  std::shared_ptr<PrintJob> printJob;  // printer contexts: the page and the job

  // Logical coordinates to target coordinates.
  POINT toTarget(int x, int y) const {
    return {x - state.windowOrg.x + state.viewportOrg.x + origin.x,
            y - state.windowOrg.y + state.viewportOrg.y + origin.y};
  }
  RECT toTarget(const RECT& r) const {
    POINT a = toTarget(r.left, r.top), b = toTarget(r.right, r.bottom);
    return {a.x, a.y, b.x, b.y};
  }
  // The region drawing may touch, in target coordinates.
  Region drawable() const;
  bool monochrome() const { return target && target->monochrome(); }
  // A colour as a pixel of the target (black or white in a monochrome target).
  uint32_t pixelFor(COLORREF color) const;
};

}  // namespace skarn
