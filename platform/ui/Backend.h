// A display backend with real windows. The headless display has none: Backend::active() is null.
// Hooks are called by the window layer without its lock held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/WinUser.h"

namespace skarn {

class Backend {
 public:
  virtual ~Backend() = default;

  // The backend chosen for this process (see Display), made at the first call; null when headless.
  static Backend* active();

  // A top-level window was shown, hidden, moved, resized or renamed (called on its thread).
  virtual void topLevelChanged(HWND hwnd) = 0;
  virtual void topLevelDestroyed(HWND hwnd) = 0;
  // A top-level window became the active window (on its thread): the display's keyboard focus
  // follows, so keys reach it when a dialog over it has gone.
  virtual void topLevelActivated(HWND) {}
  // A top-level window is about to be shown without being activated (before the change that shows
  // it): the display is asked not to give it the keyboard, which stays in the window typed in.
  virtual void topLevelShownInactive(HWND) {}
  // The keyboard focus moved, or a mouse button was pressed: the display's input method drops a
  // composition it holds unfinished (a dead key pressed, a Compose sequence begun), so it never
  // joins the text typed next, in another field or record.
  virtual void endComposition() {}
  // Connects to the display now, on the calling thread (the one that shows the windows); false with
  // the display's reason in *why when it cannot be reached.
  virtual bool open(std::string* why) {
    (void)why;
    return true;
  }
  static constexpr uint32_t kForever = UINT32_MAX;

  // Waits up to `ms` (kForever: until something comes) for backend events and turns them into input; false
  // when the calling thread is not the one the backend runs on (the caller then waits as usual).
  virtual bool waitForEvents(uint32_t ms) = 0;
  // Ends a waitForEvents early (from any thread): a message for the backend's thread has come.
  virtual void wake() {}
  virtual bool hasNativeWindow(HWND hwnd) = 0;
  // The display's own handle of the window that shows a top-level window (an X window id); 0 when
  // there is none. For tests that drive the display from outside.
  virtual uint64_t nativeWindow(HWND) { return 0; }
  // Plain-text exchange with the desktop's clipboard (text with "\n" line breaks), from the
  // backend's thread only: false or no text elsewhere, or when the desktop has none.
  virtual bool setClipboardText(const std::string&) { return false; }
  virtual std::optional<std::string> clipboardText() { return std::nullopt; }
  // The screen's rectangle, and the desktop's area for windows (without panels, where the window
  // manager says where they are): asked of the display on the backend's thread (the first asking
  // starts the display on the main thread), the last answer on other threads.
  virtual std::optional<RECT> screen() { return std::nullopt; }
  virtual std::optional<RECT> workArea() { return std::nullopt; }
  // The insets a window manager's frame (borders and title bar) adds around a top-level window it
  // frames, in its normal (not maximised) state: the window's own once shown, else those of another
  // framed window, else as the window manager answers when asked. None without a window manager.
  virtual std::optional<RECT> frameExtents(HWND) { return std::nullopt; }
};

}  // namespace skarn
