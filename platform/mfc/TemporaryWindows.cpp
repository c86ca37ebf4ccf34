/*
 * Builds the object that CWnd code uses for a window with no wrapper of its own, choosing the
 * wrapper type from the window's registered class name. kWrappers pairs each class name with a
 * factory. makeTemporaryWindow reads the window's class name, compares it with each entry while
 * ignoring case, and builds the matching wrapper, or a plain CWnd when nothing matches. It then
 * records the handle in that object.
 */
#include "platform/mfc/TemporaryWindows.h"

#include <iterator>

#include "platform/base/WinText.h"
#include "platform/mfc/CReBar.h"
#include "platform/mfc/CToolBar.h"
#include "platform/mfc/CommonCtrls.h"
#include "platform/mfc/StdControls.h"

namespace skarn::afx {

namespace {

template <class T>
std::unique_ptr<CWnd> make() {
  return std::make_unique<T>();
}

struct WrapperClass {
  const char* windowClass;
  std::unique_ptr<CWnd> (*make)();
};

// Window class names compare without regard to case.
const WrapperClass kWrappers[] = {
    {"Static", &make<CStatic>},
    {"Button", &make<CButton>},
    {"Edit", &make<CEdit>},
    {"ListBox", &make<CListBox>},
    {"ComboBox", &make<CComboBox>},
    {"ScrollBar", &make<CScrollBar>},
    {WC_LISTVIEW, &make<CListCtrl>},
    {WC_HEADER, &make<CHeaderCtrl>},
    {WC_TABCONTROL, &make<CTabCtrl>},
    {UPDOWN_CLASS, &make<CSpinButtonCtrl>},
    {TOOLTIPS_CLASS, &make<CToolTipCtrl>},
    {PROGRESS_CLASS, &make<CProgressCtrl>},
    {TOOLBARCLASSNAME, &make<CToolBarCtrl>},
    {REBARCLASSNAME, &make<CReBarCtrl>},
};

}  // namespace

std::unique_ptr<CWnd> makeTemporaryWindow(HWND hWnd) {
  // A class name of 64 characters or more comes back cut short.
  char name[64] = {};
  ::GetClassName(hWnd, name, static_cast<int>(std::size(name)));
  std::unique_ptr<CWnd> w;
  for (const WrapperClass& wrapper : kWrappers)
    if (_stricmp(name, wrapper.windowClass) == 0) w = wrapper.make();
  if (!w) w = std::make_unique<CWnd>();
  w->m_hWnd = hWnd;
  return w;
}

}  // namespace skarn::afx
