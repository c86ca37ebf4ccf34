/*
 * Implements the small arrow windows that a grid places at the top and bottom of its hours. Both
 * arrow bitmaps are loaded once and shared by every arrow. Show and SetAvailable keep the shown
 * and available flags and show or hide the window without activating it. A paint copies the
 * arrow's bitmap straight onto the window, and a left-button release sends the top or bottom
 * message to the parent grid.
 */
#include "agendo/views/CMoreEventsArrow.h"

#include "platform/base/ResourceTemplates.h"

namespace {

// Loaded once for every arrow of the module.
CBitmap& arrowBitmap(int kind) {
  static CBitmap top, bottom;
  // The lambda runs only on the first call, when the static is initialised; if a load fails, the
  // handle stays empty and OnPaint draws nothing.
  static const bool loaded = [] {
    top.LoadBitmap(IDB_MOREEVENTS_TOP);
    bottom.LoadBitmap(IDB_MOREEVENTS_BOTTOM);
    return true;
  }();
  (void)loaded;
  // Any kind other than kTop gets the bottom bitmap.
  return kind == CMoreEventsArrow::kTop ? top : bottom;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMoreEventsArrow, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CMoreEventsArrow::CMoreEventsArrow(int kind) : m_kind(kind) {}

BOOL CMoreEventsArrow::CreateIn(CWnd* grid) {
  static const LPCTSTR cls = AfxRegisterWndClass(CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW));
  // Called only so that the shared bitmaps are loaded before the first paint.
  arrowBitmap(m_kind);
  // There is no WS_VISIBLE, so the arrow stays hidden until Show or SetAvailable shows it.
  return CreateEx(WS_EX_NOPARENTNOTIFY, cls, "", WS_CHILD, CRect(0, 0, kWidth, kHeight), grid, 0);
}

void CMoreEventsArrow::showWindow(BOOL on) {
  // Before CreateIn has run, only the flags change.
  if (m_hWnd) ShowWindow(on ? SW_SHOWNA : SW_HIDE);
}

void CMoreEventsArrow::Show(BOOL on) {
  m_shown = on;
  m_dirty = TRUE;
  showWindow(on);
}

void CMoreEventsArrow::SetAvailable(BOOL on) {
  m_dirty = TRUE;
  m_available = on;
  // Unlike Show, the window is touched only when the shown state flips; afterwards the shown state
  // equals the availability.
  if (m_shown != on) {
    m_shown = on;
    showWindow(on);
  }
}

// Erasing is skipped because OnPaint covers the whole 13 x 9 client area with the bitmap.
BOOL CMoreEventsArrow::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CMoreEventsArrow::OnPaint() {
  CPaintDC paint(this);
  CBitmap& bitmap = arrowBitmap(m_kind);
  if (!bitmap.GetSafeHandle()) return;
  HDC screen = paint.GetSafeHdc();
  HDC memory = CreateCompatibleDC(screen);
  if (!memory) return;
  HGDIOBJ old = SelectObject(memory, bitmap.GetSafeHandle());
  BitBlt(screen, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void CMoreEventsArrow::OnLButtonUp(UINT, CPoint) {
  // SendMessage makes the parent handle the arrow before the click handler returns.
  if (CWnd* parent = GetParent())
    parent->SendMessage(m_kind == kTop ? WM_MOREEVENTS_TOP : WM_MOREEVENTS_BOTTOM, 0, 0);
}
