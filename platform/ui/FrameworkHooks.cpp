/*
 * Keeps one window-creation hook and one modal message filter per thread; each setter swaps the
 * new one in and returns the old, and the call functions do nothing, or return FALSE, when none is
 * set.
 */
#include "platform/ui/FrameworkHooks.h"

#include <utility>

namespace skarn {

namespace {
thread_local WindowCreationHook t_creationHook = nullptr;
thread_local ModalMessageFilter t_modalFilter = nullptr;
}  // namespace

WindowCreationHook setWindowCreationHook(WindowCreationHook hook) {
  return std::exchange(t_creationHook, hook);
}

ModalMessageFilter setModalMessageFilter(ModalMessageFilter filter) {
  return std::exchange(t_modalFilter, filter);
}

void callWindowCreationHook(HWND hwnd) {
  if (t_creationHook) t_creationHook(hwnd);
}

BOOL callModalMessageFilter(int code, HWND modalWindow, MSG* msg) {
  return t_modalFilter ? t_modalFilter(code, modalWindow, msg) : FALSE;
}

}  // namespace skarn
