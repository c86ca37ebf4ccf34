// The temporary object CWnd::FromHandle makes for a window that has none: an object of the
// wrapper class of the window's class (CButton for a "Button", CHeaderCtrl for a header...), so
// that code which takes a control's window as its wrapper class holds an object of that class.
// A window of any other class gets a plain CWnd.
#pragma once
#include <memory>

#include "platform/mfc/CWnd.h"

namespace skarn::afx {

std::unique_ptr<CWnd> makeTemporaryWindow(HWND hWnd);

}  // namespace skarn::afx
