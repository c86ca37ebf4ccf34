/*
 * Registers the day and week grids as window classes whose procedure creates the grid object on a
 * window's first message. That procedure attaches the object, marks it for self-deletion and
 * replaces itself with AfxWndProc, so it runs once per window; later messages go straight to the
 * framework. PostNcDestroy deletes only the objects made this way. Unregistering removes a class
 * only while its registered procedure is still this module's.
 */
#include "agendo/views/GridWindows.h"

#include <memory>

#include "agendo/dialogs/CPickDays.h"
#include "agendo/views/CDateHeader.h"
#include "agendo/views/CMonthWnd.h"

WNDPROC CDayWnd::s_super = nullptr;
WNDPROC CWeekWnd::s_super = nullptr;

namespace {

// CS_DBLCLKS lets the grids receive double-click messages, and CS_OWNDC gives each grid window a
// DC of its own.
constexpr UINT kGridClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS;

BOOL registerGridClass(const char* name, WNDPROC proc) {
  WNDCLASS existing{};
  // A class already registered under the name counts as success only if it uses the same
  // procedure.
  if (::GetClassInfo(AfxGetInstanceHandle(), name, &existing)) return existing.lpfnWndProc == proc;
  WNDCLASS wc{};
  wc.style = kGridClassStyle;
  wc.lpfnWndProc = proc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  return AfxRegisterClass(&wc);
}

void unregisterOwnClass(const char* name, WNDPROC proc) {
  WNDCLASS existing{};
  if (::GetClassInfo(AfxGetInstanceHandle(), name, &existing) && existing.lpfnWndProc == proc)
    ::UnregisterClass(name, AfxGetInstanceHandle());
}

IDatePane* paneOf(HWND hWnd) {
  // Only a parent with a permanent framework object can be found here; the result is null when the
  // parent is not an IDatePane.
  return dynamic_cast<IDatePane*>(CWnd::FromHandlePermanent(::GetParent(hWnd)));
}

// Makes the grid object of a window on its first message and hands the window to the framework.
template <class Grid>
LRESULT attachGrid(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL Grid::*autoDelete) {
  auto grid = std::make_unique<Grid>(paneOf(hWnd));
  // If Attach fails, the unique_ptr frees the object and the message gets default handling; the
  // next message tries again.
  if (!grid->Attach(hWnd)) return ::DefWindowProc(hWnd, message, wParam, lParam);
  (*grid).*autoDelete = TRUE;
  grid.release();  // owned by its window from now on: PostNcDestroy deletes it
  ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  return ::CallWindowProc(&AfxWndProc, hWnd, message, wParam, lParam);
}

}  // namespace

BOOL CDayWnd::RegisterWndClass() {
  return registerGridClass(kDayWndClass, &CDayWnd::DayWndProc);
}

LRESULT CALLBACK CDayWnd::DayWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return attachGrid<CDayWnd>(hWnd, message, wParam, lParam, &CDayWnd::m_autoDelete);
}

void CDayWnd::PostNcDestroy() {
  // Only a grid made by the class procedure deletes itself.
  if (m_autoDelete) delete this;
}

BOOL CWeekWnd::RegisterWndClass() {
  return registerGridClass(kWeekWndClass, &CWeekWnd::WeekWndProc);
}

LRESULT CALLBACK CWeekWnd::WeekWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return attachGrid<CWeekWnd>(hWnd, message, wParam, lParam, &CWeekWnd::m_autoDelete);
}

void CWeekWnd::PostNcDestroy() {
  if (m_autoDelete) delete this;
}

void RegisterDateViewClasses() {
  CDayWnd::RegisterWndClass();
  CWeekWnd::RegisterWndClass();
  CDateHeader::RegisterWndClass();
  CPickDays::RegisterWndClass();
  CMonthWnd::RegisterWndClass();
}

void UnregisterDateViewClasses() {
  unregisterOwnClass(kDayWndClass, &CDayWnd::DayWndProc);
  unregisterOwnClass(kWeekWndClass, &CWeekWnd::WeekWndProc);
  unregisterOwnClass(kDateHeaderClass, &CDateHeader::DateHeaderWndProc);
  unregisterOwnClass(kPickDaysClass, &CPickDays::PickDaysWndProc);
  unregisterOwnClass(kMonthWndClass, &CMonthWnd::MonthWndProc);
}
