// DrawFrameControl: the size grip, scroll arrows, check boxes, radio buttons and push buttons,
// drawn in the system colours. The size-box control and the buttons draw themselves with it.
#include <algorithm>

#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace {

// A pen or brush made for one drawing and selected into the DC until it goes.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object, bool owned = true) : m_dc(dc), m_object(object), m_owned(owned) {
    m_old = SelectObject(dc, object);
  }
  ~Selected() {
    SelectObject(m_dc, m_old);
    if (m_owned) DeleteObject(m_object);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_object;
  HGDIOBJ m_old;
  bool m_owned;
};

void fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Diagonal ridges, light and dark, across the bottom-right corner.
void drawSizeGrip(HDC dc, const RECT& r, UINT state) {
  if (!(state & DFCS_TRANSPARENT)) fill(dc, r, GetSysColor(COLOR_BTNFACE));
  Selected pen(dc, GetStockObject(DC_PEN), false);
  int size = std::min<int>(r.right - r.left, r.bottom - r.top);
  for (int k = 3; k < size; k += 4) {
    SetDCPenColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    MoveToEx(dc, r.right - k - 1, r.bottom, nullptr);
    LineTo(dc, r.right, r.bottom - k - 1);
    SetDCPenColor(dc, GetSysColor(COLOR_BTNSHADOW));
    for (int t = 0; t < 2; ++t) {
      MoveToEx(dc, r.right - k + t, r.bottom, nullptr);
      LineTo(dc, r.right, r.bottom - k + t);
    }
  }
}

// A button face with a solid triangle pointing the arrow's way.
void drawScrollArrow(HDC dc, const RECT& r, UINT state) {
  RECT face = r;
  fill(dc, face, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &face, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  int cx = (r.left + r.right) / 2 + ((state & DFCS_PUSHED) ? 1 : 0);
  int cy = (r.top + r.bottom) / 2 + ((state & DFCS_PUSHED) ? 1 : 0);
  int h = std::max(1, std::min<int>(r.right - r.left, r.bottom - r.top) / 4);
  POINT points[3];
  switch (state & 0xFF) {
    case DFCS_SCROLLUP:
      points[0] = {cx - h, cy + h / 2}, points[1] = {cx + h, cy + h / 2}, points[2] = {cx, cy - h / 2 - 1};
      break;
    case DFCS_SCROLLLEFT:
      points[0] = {cx + h / 2, cy - h}, points[1] = {cx + h / 2, cy + h}, points[2] = {cx - h / 2 - 1, cy};
      break;
    case DFCS_SCROLLRIGHT:
      points[0] = {cx - h / 2, cy - h}, points[1] = {cx - h / 2, cy + h}, points[2] = {cx + h / 2 + 1, cy};
      break;
    default:  // down, and the combo box's button
      points[0] = {cx - h, cy - h / 2}, points[1] = {cx + h, cy - h / 2}, points[2] = {cx, cy + h / 2 + 1};
      break;
  }
  COLORREF ink = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  Selected brush(dc, CreateSolidBrush(ink));
  Selected pen(dc, CreatePen(PS_SOLID, 1, ink));
  Polygon(dc, points, 3);
}

COLORREF boxFill(UINT state) {
  return GetSysColor((state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_BTNFACE : COLOR_WINDOW);
}

void drawRadio(HDC dc, const RECT& r, UINT state) {
  Selected brush(dc, CreateSolidBrush(boxFill(state)));
  Selected pen(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  if (!(state & DFCS_CHECKED)) return;
  Selected dot(dc,
               CreateSolidBrush(GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT)));
  Selected noPen(dc, GetStockObject(NULL_PEN), false);
  Ellipse(dc, r.left + 4, r.top + 4, r.right - 3, r.bottom - 3);
}

// A sunken box; checked, a tick three pixels thick (grey for the third state or when disabled).
void drawCheck(HDC dc, const RECT& r, UINT state) {
  RECT inner = r;
  DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  fill(dc, inner, boxFill(state));
  if (!(state & DFCS_CHECKED)) return;
  bool grey = (state & DFCS_BUTTON3STATE) || (state & DFCS_INACTIVE);
  Selected pen(dc, CreatePen(PS_SOLID, 1, GetSysColor(grey ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT)));
  // The tick is drawn for a 9-pixel inside and scaled to the box.
  int w = std::max<int>(1, inner.right - inner.left);
  auto at = [&](int x, int y) { return POINT{inner.left + x * w / 9, inner.top + y * w / 9}; };
  for (int t = 0; t < 3; ++t) {
    POINT a = at(2, 4), b = at(4, 6), c = at(9, 1);
    MoveToEx(dc, a.x, a.y + t, nullptr);
    LineTo(dc, b.x, b.y + t);
    LineTo(dc, c.x, c.y + t);
  }
}

void drawPush(HDC dc, const RECT& r, UINT state) {
  RECT face = r;
  fill(dc, face, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &face, (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED,
           BF_RECT | ((state & DFCS_FLAT) ? BF_FLAT : 0));
}

}  // namespace

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
  if (!hdc || !rect) return FALSE;
  const RECT r = *rect;
  if (type == DFC_SCROLL) {
    UINT part = state & 0xFF;
    if (part == DFCS_SCROLLSIZEGRIP || part == DFCS_SCROLLSIZEGRIPRIGHT) {
      drawSizeGrip(hdc, r, state);
      return TRUE;
    }
    if (part > DFCS_SCROLLCOMBOBOX || part == 4) return FALSE;
    drawScrollArrow(hdc, r, state);
    return TRUE;
  }
  if (type != DFC_BUTTON) return FALSE;
  if (state & DFCS_BUTTONPUSH) {
    drawPush(hdc, r, state);
  } else if (state & DFCS_BUTTONRADIO) {
    drawRadio(hdc, r, state);
  } else {
    drawCheck(hdc, r, state);
  }
  if (state & DFCS_ADJUSTRECT) InflateRect(rect, -2, -2);
  return TRUE;
}
