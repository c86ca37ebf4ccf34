// AttachThreadInput: every thread of the process already shares the window layer's focus,
// active window and key state, so only the arguments are checked.
#include "platform/base/LastError.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/WinUser.h"

BOOL AttachThreadInput(DWORD attachFrom, DWORD attachTo, BOOL /*attach*/) {
  auto& wm = skarn::WindowManager::get();
  skarn::UiLock lock(wm.mutex());
  auto known = [&](DWORD thread) {
    return thread == skarn::currentThreadId() || wm.queueOf(thread) != nullptr;
  };
  if (attachFrom == attachTo || !known(attachFrom) || !known(attachTo)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
