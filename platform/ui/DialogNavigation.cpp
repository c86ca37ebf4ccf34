// Moving between the controls of a dialog: tab order and groups follow the z-order of the
// controls; children with WS_EX_CONTROLPARENT lend their own controls to the order.
#include <algorithm>
#include <vector>

#include "platform/ui/WinUser.h"

namespace {

void collect(HWND parent, std::vector<HWND>& out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    LONG ex = GetWindowLong(c, GWL_EXSTYLE);
    LONG style = GetWindowLong(c, GWL_STYLE);
    if ((ex & static_cast<LONG>(WS_EX_CONTROLPARENT)) && (style & static_cast<LONG>(WS_VISIBLE)) &&
        !(style & static_cast<LONG>(WS_DISABLED)))
      collect(c, out);
    else
      out.push_back(c);
  }
}

bool hasStyle(HWND h, DWORD bit) {
  return (static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & bit) != 0;
}

// A control's own styles decide, whether or not the dialog is showing yet.
bool usable(HWND h) {
  return hasStyle(h, WS_VISIBLE) && !hasStyle(h, WS_DISABLED);
}

}  // namespace

namespace skarn {
// The dialog's controls in tab order, those of its control parents (property pages) among them.
std::vector<HWND> dialogControls(HWND dialog) {
  std::vector<HWND> all;
  collect(dialog, all);
  return all;
}
}  // namespace skarn

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  collect(dialog, all);
  if (all.empty()) return nullptr;
  auto n = static_cast<long>(all.size());
  // A control's own part (a combo box's edit) stands for the control.
  while (control && std::find(all.begin(), all.end(), control) == all.end() && GetParent(control) &&
         GetParent(control) != dialog)
    control = GetParent(control);
  long start = control ? std::find(all.begin(), all.end(), control) - all.begin() : (previous ? 0 : n - 1);
  if (start >= n) start = previous ? 0 : n - 1;
  for (long step = 1; step <= n; ++step) {
    long i = ((previous ? start - step : start + step) % n + n) % n;
    if (usable(all[static_cast<size_t>(i)]) && hasStyle(all[static_cast<size_t>(i)], WS_TABSTOP))
      return all[static_cast<size_t>(i)];
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  collect(dialog, all);
  if (all.empty()) return nullptr;
  auto pos = std::find(all.begin(), all.end(), control);
  if (pos == all.end()) return all.front();
  // The group runs from the nearest WS_GROUP control at or before this one to the next WS_GROUP.
  size_t i = static_cast<size_t>(pos - all.begin());
  size_t first = i;
  while (first > 0 && !hasStyle(all[first], WS_GROUP)) --first;
  size_t last = i + 1;
  while (last < all.size() && !hasStyle(all[last], WS_GROUP)) ++last;
  size_t size = last - first;
  for (size_t step = 1; step <= size; ++step) {
    size_t k = previous ? first + (i - first + size - step % size) % size : first + (i - first + step) % size;
    if (usable(all[k])) return all[k];
  }
  return control;
}
