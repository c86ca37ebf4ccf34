// What the desktop's object model asks of the shell: the main window and its menu and status bar,
// the users, the components, the option set and the few actions a script may start. The main
// frame answers it (CMainFrameObjectModelHost); tests may answer it with a stand-in.
#pragma once

#include <cstdint>

#include "platform/mfc/MFC.h"

class CComponentExt;
class CComponentManager;
class CProgressStatusBar;
class CTuvoDesktopOptions;
class CUser;
class CUserMgr;

class CDesktopObjectModelHost {
 public:
  virtual ~CDesktopObjectModelHost() = default;

  virtual HWND GetMainWindow() = 0;
  // The main window's status bar, null when it has none.
  virtual CProgressStatusBar* GetStatusBar() = 0;
  virtual CUserMgr* GetUserManager() = 0;
  virtual CUser* GetCurrentUser() = 0;
  virtual CComponentManager* GetComponentManager() = 0;
  // The creator of the component whose view is the active view, 0 without one.
  virtual DWORD GetActiveCreator() = 0;
  virtual CTuvoDesktopOptions* GetOptions() = 0;
  // The language value the language library reported at start-up.
  virtual LONG GetLanguage() = 0;
  virtual BOOL SaveAll() = 0;
  virtual void ActivateComponentByCreator(DWORD creator) = 0;
  // Brings an extension up without progress display; FALSE when it did not come up.
  virtual BOOL BringUpExtension(CComponentExt* extension) = 0;
};

// A window or menu handle as the object model's 32-bit value. Handles of this window system are
// positive 32-bit numbers (the session's window directory hands them out), so the value is the
// whole handle and another process of the session can use it; a handle that would not fit is
// refused (FALSE), never cut.
template <class Handle>
BOOL HandleAsLong(Handle handle, LONG* out) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  if (value > 0x7FFFFFFFu) return FALSE;
  *out = static_cast<LONG>(value);
  return TRUE;
}
