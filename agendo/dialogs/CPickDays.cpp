/*
 * Implements the day-picker control. Registering the class puts PickDaysWndProc behind it; on a
 * window's first message that procedure makes the C++ object, hands the window to MFC routing and
 * lets the object delete itself in PostNcDestroy. Painting and hit testing both use GetCellRect on
 * the client rectangle kept at creation, and each click flips one bit of the cell mask.
 */
#include "agendo/dialogs/CPickDays.h"

#include <memory>

#include "agendo/data/AgendoGlobals.h"
#include "outside/tuvoui/CRect3D.h"
#include "outside/tuvoutility/CIntlTime.h"

WNDPROC CPickDays::s_super = nullptr;

BEGIN_MESSAGE_MAP(CPickDays, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CPickDays::CPickDays() {
  for (int k = 0; k < 7; ++k) {
    // With g_nWeekStart 1 the cells get days 2..7 and then wrap to 1, so day 1 lands in the last
    // cell.
    int day = k + 1 + g_nWeekStart;
    if (day == 8) day = 1;
    m_strDayNames[k] = CIntlTime::GetDayName(day, 1);
  }
}

BOOL CPickDays::RegisterWndClass() {
  WNDCLASS existing{};
  // An existing class of this name counts only if its procedure is this one; otherwise the answer
  // is FALSE.
  if (::GetClassInfo(AfxGetInstanceHandle(), kPickDaysClass, &existing))
    return existing.lpfnWndProc == &CPickDays::PickDaysWndProc;
  WNDCLASS wc{};
  wc.style = CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &CPickDays::PickDaysWndProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kPickDaysClass;
  return AfxRegisterClass(&wc);
}

LRESULT CALLBACK CPickDays::PickDaysWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto picker = std::make_unique<CPickDays>();
  // When Attach fails the object is dropped and the message gets default handling, so the window's
  // next message tries again.
  if (!picker->Attach(hWnd)) return ::DefWindowProc(hWnd, message, wParam, lParam);
  picker->m_bAutoDelete = TRUE;
  picker.release();  // owned by its window from now on: PostNcDestroy deletes it
  ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  return ::CallWindowProc(&AfxWndProc, hWnd, message, wParam, lParam);
}

void CPickDays::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

int CPickDays::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  GetClientRect(&m_rectClient);
  return 0;
}

CRect CPickDays::reducedRect() const {
  CRect rect = m_rectClient;
  rect.DeflateRect(2, 2);
  return rect;
}

CRect CPickDays::GetCellRect(int cell) const {
  const CRect rect = reducedRect();
  const int w = rect.Width() / 7;
  // The width is split in integer sevenths and the last cell takes the remainder: a reduced width
  // of 100 gives six 14-pixel cells and a 16-pixel last one starting at 84.
  CRect result(rect.left + w * ((cell - 1) % 7), rect.top, 0, rect.bottom);
  result.right = cell == 7 ? rect.right : result.left + w;
  return result;
}

BYTE CPickDays::GetDayMask() const {
  if (g_nWeekStart != 1) return static_cast<BYTE>(m_wCellMask & 0x7F);
  // Cells Monday..Saturday are bits 1..6, the last cell (Sunday) is bit 0.
  return static_cast<BYTE>(((m_wCellMask & 0x3F) << 1) | ((m_wCellMask >> 6) & 1));
}

CWnd* CPickDays::notifyWnd() {
  return m_pNotifyWnd ? m_pNotifyWnd : GetParent();
}

void CPickDays::OnPaint() {
  CPaintDC dc(this);
  CRect3D(m_rectClient, 1, 18).Draw(&dc);
  for (int k = 0; k < 7; ++k) {
    const bool on = (m_wCellMask >> k) & 1;
    CRect cell = GetCellRect(k + 1);
    dc.FillSolidRect(&cell, ::GetSysColor(on ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(on ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc.DrawText(m_strDayNames[k].Left(1), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  const CRect rect = reducedRect();
  const int w = rect.Width() / 7;
  for (int j = 1; j <= 6; ++j) {
    dc.MoveTo(rect.left + w * j, rect.top);
    dc.LineTo(rect.left + w * j, rect.bottom);
  }
}

void CPickDays::OnLButtonDown(UINT, CPoint point) {
  int hit = -1;
  for (int cell = 1; cell <= 7 && hit < 0; ++cell) {
    const CRect rect = GetCellRect(cell);
    // Only x is tested, with strict bounds, so a click exactly on a cell edge or in the border
    // hits no cell.
    if (rect.left < point.x && point.x < rect.right) hit = cell - 1;
  }
  if (hit < 0) return;
  const WORD bit = static_cast<WORD>(1u << hit);
  if (m_wCellMask & bit) {
    if (m_wCellMask == bit) return;  // the last cell that is on stays on
    m_wCellMask = static_cast<WORD>(m_wCellMask & ~bit);
  } else {
    m_wCellMask = static_cast<WORD>(m_wCellMask | bit);
  }
  CRect cell = GetCellRect(hit + 1);
  InvalidateRect(&cell, FALSE);
  // wParam carries GetDayMask: with a Monday start, the Monday and Sunday cells (cell mask 0x41)
  // give 0x03.
  if (CWnd* target = notifyWnd()) target->PostMessage(WM_PICKDAYS_CHANGED, GetDayMask(), 0);
}
