#include "agendo/data/EventSheetScope.h"

#include <vector>

namespace {

int g_openSheets = 0;

std::vector<std::function<void()>>& waiting() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

}  // namespace

CEventSheetScope::CEventSheetScope() {
  ++g_openSheets;
}

CEventSheetScope::~CEventSheetScope() {
  if (--g_openSheets > 0) return;
  // An action may open a sheet of its own; whatever it queues then waits for that one.
  std::vector<std::function<void()>> due;
  due.swap(waiting());
  for (auto& action : due) action();
}

BOOL IsEventSheetOpen() {
  return g_openSheets > 0;
}

void WhenNoEventSheet(std::function<void()> action) {
  if (g_openSheets > 0)
    waiting().push_back(std::move(action));
  else
    action();
}
