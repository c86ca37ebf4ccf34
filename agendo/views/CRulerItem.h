// The cells of an event grid's hour ruler: one label cell per hour (the hour line and the dotted
// half-hour line across the grid come with it) and the pressable button cell of the untimed band.
#pragma once
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDC;

// Width of the ruler strip at the grid's left edge.
constexpr int kRulerWidth = 55;

class CRulerItem {
 public:
  CRulerItem(int hour, const RECT& rect, int gridKind) : m_hour(hour), m_gridKind(gridKind), m_rect(rect) {}
  virtual ~CRulerItem() = default;
  // topLimit: how far below its own height the top cell may reach and still count as the top one.
  virtual void Draw(CDC* dc, int gridRight, int yOffset, int topLimit) {
    (void)dc, (void)gridRight, (void)yOffset, (void)topLimit;
  }
  BOOL HitTest(POINT point) const;
  const RECT& GetRect() const { return m_rect; }
  // Moves the rectangle when the grid's vertical offset changed since the last paint.
  void ApplyOffset(int yOffset);

  BOOL m_pressed = FALSE;

 protected:
  int m_hour;
  int m_gridKind;
  RECT m_rect;
  int m_yOffset = 0;
};

// How one hour label is written.
struct HourLabel {
  CString text;    // "8", or "8 am" when the suffix shares the line
  CString suffix;  // "am"/"pm" on a second line, else empty
};

class CHourRulerItem : public CRulerItem {
 public:
  using CRulerItem::CRulerItem;
  // "%d" of the hour: 0..23 with a 24-hour clock, else 12, 1..12, 1..11.
  static CString GetHourText(int hour, BOOL is24Hour);
  // The "am"/"pm" suffix shows with a 12-hour clock on the top cell in view and on noon.
  static BOOL ShowsSuffix(int hour, const RECT& cell, int topLimit, BOOL is24Hour);
  // The label of a cell whose text is textHeight pixels high: the suffix moves to a second line
  // when two lines and 6 pixels fit the cell.
  static HourLabel MakeLabel(int hour, BOOL suffix, int textHeight, int cellHeight, BOOL is24Hour);
  void Draw(CDC* dc, int gridRight, int yOffset, int topLimit) override;
  int GetHour() const { return m_hour; }
};

class CRulerButtonItem : public CRulerItem {
 public:
  using CRulerItem::CRulerItem;
  void Draw(CDC* dc, int gridRight, int yOffset, int topLimit) override;
  // Runs the press on the button while the left button is held in `grid`: TRUE when it was
  // released inside the cell, FALSE when outside or when another window holds the capture.
  BOOL TrackPress(HWND grid);
};
