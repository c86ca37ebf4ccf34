// Window procedures of the common controls and the hook that registers their classes with the
// standard controls.
#pragma once

#include "platform/ui/CommonControls.h"

namespace skarn {

class WindowManager;

namespace controls {

void registerCommonControlClasses(WindowManager& manager);

LRESULT CALLBACK headerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK listViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK progressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK statusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK upDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK toolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK tabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK toolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK rebarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK dateTimePickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Sends WM_NOTIFY with `header` (whose hwndFrom, idFrom and code are filled in) to the parent.
LRESULT sendNotify(HWND control, UINT code, NMHDR* header);

}  // namespace controls

}  // namespace skarn
