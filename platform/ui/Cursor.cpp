// Cursors. The system cursors are fixed handles, a module's cursors are icons (IconStore); the
// current cursor and the show count belong to the process. (Beeps are in Sound.cpp.)
#include <mutex>

#include "platform/base/LastError.h"
#include "platform/ui/IconStore.h"

namespace {

std::mutex g_mutex;
HCURSOR g_cursor = nullptr;
int g_showCount = 0;

constexpr ULONG_PTR kSystemCursorBase = 0x60000000;

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (!instance && IS_INTRESOURCE(name)) {
    auto id = reinterpret_cast<ULONG_PTR>(name);
    if (id >= 32512 && id <= 32651) return reinterpret_cast<HCURSOR>(kSystemCursorBase + id);
  }
  if (!instance) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return skarn::IconStore::fromModule(instance, name, true);
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard lock(g_mutex);
  HCURSOR old = g_cursor;
  g_cursor = cursor;
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard lock(g_mutex);
  return g_cursor;
}

int ShowCursor(BOOL show) {
  std::lock_guard lock(g_mutex);
  return show ? ++g_showCount : --g_showCount;
}
