/*
 * Draws the cells of the hour ruler with plain GDI calls. An hour cell fills a raised face, or a
 * sunken one while pressed, in the theme's ruler colour. It draws its hour line and its dotted
 * half-hour line across to the grid's right edge, then writes the hour, adding an am/pm suffix
 * when ShowsSuffix and MakeLabel call for one. The button cell draws a diamond and then removes
 * its whole band from the DC's clip region. Every Draw first moves the cell by the grid's vertical
 * offset through ApplyOffset, and TrackPress follows the mouse in a capture loop until the left
 * button comes up.
 */
#include "agendo/views/CRulerItem.h"

#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "platform/mfc/CDC.h"
#include "sharekit/CCaptureLoop.h"

namespace {

constexpr int kBackgroundEntry = 53;
constexpr int kLineEntry = 56;
constexpr int kRulerEntry = 59;

// Each helper asks GetUiColor for all four colours of the element and keeps one of them.
COLORREF fillOf(int element) {
  COLORREF fill = 0, line = 0, text = 0, accent = 0;
  GetUiColor(element, &fill, &line, &text, &accent);
  return fill;
}

// The line colour of an element: hour and half-hour lines are drawn in it.
COLORREF lineOf(int element) {
  COLORREF fill = 0, line = 0, text = 0, accent = 0;
  GetUiColor(element, &fill, &line, &text, &accent);
  return line;
}

COLORREF textOf(int element) {
  COLORREF fill = 0, line = 0, text = 0, accent = 0;
  GetUiColor(element, &fill, &line, &text, &accent);
  return text;
}

// Brushes and pens are created and deleted on every call; the old pen is selected back before
// deleting, because a GDI object must not be deleted while it is selected.
void fillRect(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The dotted half-hour line: the theme's dotted pattern in the line colour over the background.
void dottedLine(HDC dc, const RECT& rect) {
  // With a monochrome pattern bitmap, set bits take the text colour and clear bits the background
  // colour, so both are set around FrameRect and then restored; framing a one-pixel-high rectangle
  // draws a single dotted line.
  HBRUSH brush = CreatePatternBrush(Ordinal120());
  const COLORREF oldText = SetTextColor(dc, lineOf(kLineEntry));
  const COLORREF oldBack = SetBkColor(dc, fillOf(kBackgroundEntry));
  FrameRect(dc, &rect, brush);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  DeleteObject(brush);
}

// The cell face: filled in the ruler colour with a raised (or, pressed, a sunken) edge.
void drawFace(HDC dc, RECT face, BOOL pressed) {
  fillRect(dc, face, fillOf(kRulerEntry));
  TuvoDraw3DEdge(dc, &face, !pressed);
}

}  // namespace

BOOL CRulerItem::HitTest(POINT point) const {
  return PtInRect(&m_rect, point);
}

void CRulerItem::ApplyOffset(int yOffset) {
  if (yOffset == m_yOffset) return;
  // Only the change since the last applied offset is used: offsets 0, then 40, then 30 move the
  // cell down 40 and then up 10.
  OffsetRect(&m_rect, 0, yOffset - m_yOffset);
  m_yOffset = yOffset;
}

CString CHourRulerItem::GetHourText(int hour, BOOL is24Hour) {
  // With a 12-hour clock, hour 0 shows 12, hour 12 stays 12 and hour 13 shows 1.
  int shown = hour;
  if (!is24Hour) {
    if (shown > 12) shown -= 12;
    if (shown == 0) shown = 12;
  }
  CString text;
  text.Format("%d", shown);
  return text;
}

BOOL CHourRulerItem::ShowsSuffix(int hour, const RECT& cell, int topLimit, BOOL is24Hour) {
  if (is24Hour) return FALSE;
  const int height = cell.bottom - cell.top;
  // Example: with a cell 40 high and topLimit 10, a cell from -2 to 38 counts as the top one, as
  // does one from 10 to 50, but one from 20 to 60 does not.
  const BOOL topInView = cell.top >= -3 && cell.bottom <= height + topLimit;
  return topInView || hour == 12;
}

HourLabel CHourRulerItem::MakeLabel(int hour, BOOL suffix, int textHeight, int cellHeight, BOOL is24Hour) {
  HourLabel label;
  label.text = GetHourText(hour, is24Hour);
  if (!suffix) return label;
  const CString half = hour < 12 ? "am" : "pm";
  // Example: text 16 pixels high needs 38 pixels; a 30-pixel cell gets "8 am" on one line, and a
  // 40-pixel cell puts "am" on a second line.
  if (2 * textHeight + 6 > cellHeight)
    label.text += " " + half;
  else
    label.suffix = half;
  return label;
}

void CHourRulerItem::Draw(CDC* cdc, int gridRight, int yOffset, int topLimit) {
  HDC dc = cdc->GetSafeHdc();
  ApplyOffset(yOffset);
  const BOOL clock24 = CIntlTime::Is24HrFormat();
  const BOOL suffix = ShowsSuffix(m_hour, m_rect, topLimit, clock24);
  // The font depends on whether a suffix shows, and the text extent below is measured in that
  // font.
  HGDIOBJ oldFont = SelectObject(dc, TuvoGetRulerFont(suffix));

  RECT face = m_rect;
  if (m_pressed)
    face.bottom -= 1;
  else
    face.top -= 1, face.left += 1;
  drawFace(dc, face, m_pressed);

  // The hour line lies one pixel above the cell and runs from the ruler's right edge to gridRight.
  line(dc, m_rect.right, m_rect.top - 1, gridRight, m_rect.top - 1, lineOf(kLineEntry));
  const int middle = m_rect.top + (m_rect.bottom - m_rect.top) / 2;
  // The half-hour line is a one-pixel-high rectangle ending at the cell's vertical middle.
  dottedLine(dc, RECT{m_rect.right, middle - 1, gridRight, middle});

  const CString hourText = GetHourText(m_hour, clock24);
  SIZE extent{};
  GetTextExtentPoint32(dc, hourText, hourText.GetLength(), &extent);
  const int h = extent.cy;
  const HourLabel label = MakeLabel(m_hour, suffix, h, m_rect.bottom - m_rect.top, clock24);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, textOf(kRulerEntry));
  RECT text{m_rect.left, m_rect.top, m_rect.right - 5, m_rect.top + h + 6};
  // The pressed text moves one pixel right and down along with the sunken face.
  if (m_pressed) OffsetRect(&text, 1, 1);
  // When the suffix shares the line, the text rectangle grows to the cell's bottom, so the single
  // line is centred over the whole cell instead of the top strip.
  if (label.suffix.IsEmpty() && label.text != hourText) text.bottom = m_rect.bottom;
  CString first = label.text;
  DrawText(dc, first.GetBuffer(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  first.ReleaseBuffer();
  if (!label.suffix.IsEmpty()) {
    // The suffix goes one text height lower, keeping the same right edge.
    OffsetRect(&text, 0, h);
    CString second = label.suffix;
    DrawText(dc, second.GetBuffer(), -1, &text, DT_SINGLELINE | DT_RIGHT);
    second.ReleaseBuffer();
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

void CRulerButtonItem::Draw(CDC* cdc, int gridRight, int yOffset, int topLimit) {
  (void)yOffset, (void)topLimit;
  HDC dc = cdc->GetSafeHdc();
  const RECT& r = m_rect;
  line(dc, 0, r.top, gridRight, r.top, RGB(0, 0, 0));
  // This lower line reaches past gridRight by SM_CYVTHUMB plus one pixel.
  line(dc, r.right - 2, r.bottom - 1, gridRight + GetSystemMetrics(SM_CYVTHUMB) + 1, r.bottom - 1,
       RGB(0, 0, 0));
  RECT face = r;
  if (m_pressed)
    face.bottom -= 1;
  else
    face.top += 1, face.left += 1;
  drawFace(dc, face, m_pressed);
  line(dc, 0, r.bottom - 1, r.right, r.bottom - 1, RGB(0, 0, 0));
  dottedLine(dc, RECT{r.right - 2, r.bottom - 2, gridRight, r.bottom - 1});

  // The 7 x 7 diamond starts 13 pixels left of the cell's right edge and is centred vertically: a
  // cell from 0 to 20 gives top 7 and points at y 7, 10, 13 and 10.
  int left = r.right - 13;
  int top = r.top + (r.bottom - r.top - 6) / 2;
  if (m_pressed) ++left, ++top;
  POINT diamond[4] = {{left + 3, top}, {left + 6, top + 3}, {left + 3, top + 6}, {left, top + 3}};
  const COLORREF colour = textOf(kRulerEntry);
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, diamond, 4);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
  // Clipping away everything from the left edge to gridRight above the button's bottom keeps later
  // drawing on this DC off the button row.
  ExcludeClipRect(dc, 0, 0, gridRight, r.bottom);
}

BOOL CRulerButtonItem::TrackPress(HWND grid) {
  auto redraw = [&] {
    InvalidateRect(grid, &m_rect, FALSE);
    UpdateWindow(grid);
  };
  // The pressed look is painted before the capture check, so it shows even when tracking does not
  // start.
  m_pressed = TRUE;
  redraw();
  if (GetCapture() != nullptr) return FALSE;
  CCaptureLoop loop(grid);
  BOOL result = FALSE;
  MSG msg{};
  // Each message that the capture loop yields is handled here until the button comes up.
  while (loop.Next(msg)) {
    if (msg.message == WM_MOUSEMOVE) {
      const POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      const BOOL inside = HitTest(point);
      // A repaint happens only when the pointer crosses the cell's edge.
      if (inside != m_pressed) {
        m_pressed = inside;
        redraw();
      }
    } else if (msg.message == WM_LBUTTONUP) {
      const POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      result = HitTest(point);
      m_pressed = FALSE;
      redraw();
      break;
    } else {
      // Messages other than moves and the release are handed back through CCaptureLoop::Pass.
      CCaptureLoop::Pass(msg);
    }
  }
  return result;
}
