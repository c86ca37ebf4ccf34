// The window layer's side of the session bus: top-level windows listed in the session's window
// directory, messages from other processes handed to the queue of the thread owning the window,
// and the wait for an answer from another process.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ipc/Bus.h"
#include "platform/ui/WinUser.h"

namespace skarn {

class WindowManager;

class SessionWindows {
 public:
  // Installs the delivery of messages from other processes (once, by the window manager).
  static void install();
  // Lists a top-level window in the directory with its present state, or takes it out when it
  // is no longer a top-level window of ours (lock not held).
  static void sync(HWND hwnd);
  static void forget(HWND hwnd);
  // True for a handle another process made, to be reached through the session bus (lock not
  // held). Our windows keep the slot they were made with when the process's slot changes (a new
  // session folder): such a window stays ours unless the slot's present owner published a window
  // with the very same handle.
  static bool isForeign(HWND hwnd);
  // The same for a caller that looked the handle up in our window table itself (`listed`: it is
  // there); lock held or not.
  static bool isForeign(HWND hwnd, bool listed);
  // Posts to this process's top-level windows only: what every process learns by itself (a
  // clock change) is not broadcast to the others, which would hear it once per process.
  static void postToLocalTopLevels(UINT msg, WPARAM wParam, LPARAM lParam);
  // Where a key another process typed into our top-level window goes as it is taken: the control
  // that has the focus inside that window, else the window itself (window manager's lock held).
  static HWND typedKeyTarget(WindowManager& wm, HWND topLevel);
};

// Waits for a call to another process, serving messages sent to the calling thread meanwhile;
// abandons it after `timeoutMs` (0: no limit). False on time-out (defined with the message loop).
bool waitForRemote(const std::shared_ptr<ipc::PendingCall>& call, uint32_t timeoutMs);

}  // namespace skarn
