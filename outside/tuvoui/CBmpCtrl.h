// The bitmap control: window class "BmpCtrl" (dialog templates name it), which shows a bitmap at its
// top-left corner on the dialog's face colour. The bitmap and palette stay the caller's.
#pragma once

#include "platform/mfc/MFC.h"

// Sets the bitmap (wParam, an HBITMAP; lParam, an HPALETTE or 0) and repaints.
constexpr UINT BMPM_SETBITMAP = WM_USER + 0x0B0;

class CBmpCtrl : public CWnd {
 public:
  // Registers the class "BmpCtrl" once per process; TRUE when it is registered.
  static BOOL RegisterWndClass();

  void SetBitmap(HBITMAP bitmap, HPALETTE palette = nullptr);
  HBITMAP GetBitmap() const;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};
