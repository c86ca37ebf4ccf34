// The SDL backend: one SDL window per shown top-level window of the thread that first showed a
// window (SDL is only ever called from that thread, but for the thread-safe SDL_PushEvent that
// wakes it), showing the window's surface; SDL input is turned into window messages; files dropped
// from the desktop go to the drop target of the window under the pointer as CF_HDROP. Top-most
// windows (WS_EX_TOPMOST) stay above the others and out of the task bar. Typed text beyond ASCII
// arrives as input-method results (InputQueue::compose).
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Backend.h"

struct SDL_Window;
union SDL_Event;

namespace skarn {

class SdlBackend : public Backend {
 public:
  SdlBackend() = default;
  ~SdlBackend() override;

  void topLevelChanged(HWND hwnd) override;
  void topLevelDestroyed(HWND hwnd) override;
  bool waitForEvents(uint32_t ms) override;
  void wake() override;
  bool hasNativeWindow(HWND hwnd) override;
  bool setClipboardText(const std::string& text) override;
  std::optional<std::string> clipboardText() override;
  std::optional<RECT> workArea() override;

 private:
  bool onBackendThread();
  void present();
  void handle(const SDL_Event& event);
  HWND windowOf(uint32_t sdlWindowId) const;
  void deliverDroppedFiles(uint32_t sdlWindowId);
  void typeText(const char* text);

  std::atomic<bool> m_started{false};
  bool m_failed = false;
  std::thread::id m_thread;
  uint32_t m_lastPresent = 0;
  std::map<HWND, SDL_Window*> m_windows;
  std::vector<std::string> m_droppedFiles;  // files of a desktop drop, until it completes
  bool m_keyTypesText = false;              // the last key pressed types a character itself
};

}  // namespace skarn
