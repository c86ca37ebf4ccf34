/*
 * Implements the bitmap control as a plain window class. The bitmap handle lives in the window's
 * first extra slot: BMPM_SETBITMAP stores it there and repaints, and WM_PAINT draws from it. The
 * control never deletes the bitmap.
 */
#include "outside/tuvoui/CBmpCtrl.h"

namespace {
constexpr char kClassName[] = "BmpCtrl";
constexpr int kBitmapSlot = 0;  // the window's extra bytes: the bitmap handle
}  // namespace

BOOL CBmpCtrl::RegisterWndClass() {
  WNDCLASS wc{};
  // With a null instance, GetClassInfo finds a class already registered in the process, so a
  // repeated call succeeds without registering again.
  if (::GetClassInfo(nullptr, kClassName, &wc)) return TRUE;
  // CS_GLOBALCLASS lets dialog templates from any module in the process use the class.
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &CBmpCtrl::WindowProcedure;
  wc.cbWndExtra = sizeof(LONG_PTR) * 2;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return ::RegisterClass(&wc) != 0;
}

void CBmpCtrl::SetBitmap(HBITMAP bitmap, HPALETTE palette) {
  SendMessage(BMPM_SETBITMAP, reinterpret_cast<WPARAM>(bitmap), reinterpret_cast<LPARAM>(palette));
}

HBITMAP CBmpCtrl::GetBitmap() const {
  return m_hWnd ? reinterpret_cast<HBITMAP>(::GetWindowLongPtr(m_hWnd, kBitmapSlot)) : nullptr;
}

LRESULT CALLBACK CBmpCtrl::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BMPM_SETBITMAP:
      ::SetWindowLongPtr(hwnd, kBitmapSlot, static_cast<LONG_PTR>(wParam));
      ::InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // The paint handler fills every pixel, so the separate erase is skipped to avoid painting
      // twice.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      RECT client;
      ::GetClientRect(hwnd, &client);
      HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
      ::FillRect(dc, &client, face);
      ::DeleteObject(face);
      if (auto bitmap = reinterpret_cast<HBITMAP>(::GetWindowLongPtr(hwnd, kBitmapSlot))) {
        BITMAP info{};
        ::GetObject(bitmap, sizeof info, &info);
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
      }
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return ::DefWindowProc(hwnd, message, wParam, lParam);
  }
}
