// Marks for the benchmarks that time the program from outside: off unless SKARN_UI_MARKS names the
// window class of the top-level window to watch (the desktop's main frame). Each mark is one line on
// stderr with the monotonic clock's time in nanoseconds, "skarn-ui-mark first-frame 123456789":
//   first-frame  the watched window, shown, is painted whole for the first time (no window of it
//                waits for WM_PAINT) and is on the display: copied to it (sdl), or at its thread's
//                next look for messages, where a display would take it (headless)
//   idle         after that, the window's thread first finds nothing to do: no sent, posted or
//                input message, nothing to paint, no timer due (its loop looks and finds nothing)
//   frame        each later picture of the watched window copied to the display (sdl)
// Internal to the window layer.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/WinUser.h"

namespace skarn {

struct Window;
class WindowManager;

class DisplayMarks {
 public:
  // Marks were asked for (the variable is read once).
  static bool on();
  // Whether `top` is the watched window, and whether nothing of it waits for painting. Lock held.
  static bool watches(const Window& top);
  static bool paintedWhole(WindowManager& wm, const Window& top);
  // The display copied the watched window of thread `thread`; `whole` as paintedWhole said when its
  // picture was taken. Lock not held.
  static void shown(DWORD thread, bool whole);
  // Thread `thread` looks for messages; on the headless display this stands for the display taking
  // the picture. Lock held.
  static void looked(WindowManager& wm, DWORD thread);
  // Thread `thread` looked for messages and found nothing: its idle moment when it looked at all of
  // them (`allMessages`: no window or range filter).
  static void foundNothing(DWORD thread, bool allMessages);
  // Tests: watch windows of class `windowClass` (none: off), marks go to `sink` as "first-frame",
  // "idle", "frame", and nothing was marked yet.
  static void watchForTest(const std::string& windowClass, std::function<void(const char* mark)> sink);
};

}  // namespace skarn
