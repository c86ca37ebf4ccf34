// Registers the common controls' window classes next to the standard controls.
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/WindowManager.h"

namespace skarn::controls {

namespace {

// Each class gets CS_GLOBALCLASS added to the style it is given, is marked as a system class and
// uses the arrow cursor; the moved shared pointer hands ownership to the manager.
void addClass(WindowManager& manager, const char* name, WNDPROC proc, UINT style) {
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->proc = proc;
  cls->style = style | CS_GLOBALCLASS;
  cls->system = true;
  cls->cursor = LoadCursor(nullptr, IDC_ARROW);
  manager.addClass(std::move(cls));
}

}  // namespace

// Most of these classes get CS_DBLCLKS; the progress bar and the up-down control get no class
// style, and the tooltip gets CS_SAVEBITS.
void registerCommonControlClasses(WindowManager& manager) {
  addClass(manager, WC_HEADER, headerProc, CS_DBLCLKS);
  addClass(manager, WC_LISTVIEW, listViewProc, CS_DBLCLKS);
  addClass(manager, PROGRESS_CLASS, progressProc, 0);
  addClass(manager, STATUSCLASSNAME, statusBarProc, CS_DBLCLKS);
  addClass(manager, UPDOWN_CLASS, upDownProc, 0);
  addClass(manager, TOOLTIPS_CLASS, toolTipProc, CS_SAVEBITS);
  addClass(manager, WC_TABCONTROL, tabProc, CS_DBLCLKS);
  addClass(manager, TOOLBARCLASSNAME, toolbarProc, CS_DBLCLKS);
  addClass(manager, REBARCLASSNAME, rebarProc, CS_DBLCLKS);
  addClass(manager, DATETIMEPICK_CLASS, dateTimePickerProc, CS_DBLCLKS);
}

// The control id comes from GetDlgCtrlID and is also sent as the WM_NOTIFY wParam. A control with
// no parent still has its header filled in, but nothing is sent and 0 is returned.
LRESULT sendNotify(HWND control, UINT code, NMHDR* header) {
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

}  // namespace skarn::controls
