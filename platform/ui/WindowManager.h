// The process's window system state: the window table, registered classes, the message queues of
// all threads, and the input state shared by them (foreground window, cursor, key state).
//
// One lock guards all of it. Window procedures and other callbacks are never called with the lock
// held: callers copy what they need, unlock, then call.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace skarn {

using UiLock = std::unique_lock<std::mutex>;

DWORD currentThreadId();

class WindowManager {
 public:
  static WindowManager& get();

  std::mutex& mutex() { return m_mutex; }

  // Window table (lock held).
  Window* find(HWND hwnd);
  Window& add(std::unique_ptr<Window> window);
  void remove(HWND hwnd);
  HWND desktop() const { return m_desktop; }
  std::vector<HWND> allWindows() const;

  // Classes (lock held). Lookup order: the instance's own class, then global and system classes.
  std::shared_ptr<WindowClass> findClass(LPCSTR name, HINSTANCE instance);
  std::shared_ptr<WindowClass> findOwnClass(LPCSTR name, HINSTANCE instance);
  ATOM addClass(std::shared_ptr<WindowClass> cls);
  bool removeClass(LPCSTR name, HINSTANCE instance);

  // Queues (lock held). The current thread's queue is made on first use.
  std::shared_ptr<MessageQueue> currentQueue();
  std::shared_ptr<MessageQueue> queueOf(DWORD threadId);
  void queueEnded(DWORD threadId);
  // Wakes every thread waiting for messages (takes the lock).
  void wakeAll();

  // Input shared by all threads (lock held).
  HWND foreground = nullptr;
  HWND capture = nullptr;
  POINT cursor{};
  BYTE asyncKeys[256] = {};

 private:
  WindowManager();
  static HWND handleFor(uint32_t index);
  void addSystemClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor);

  std::mutex m_mutex;
  std::unordered_map<HWND, std::unique_ptr<Window>> m_windows;
  uint32_t m_nextIndex = 1;
  HWND m_desktop = nullptr;
  std::vector<std::shared_ptr<WindowClass>> m_classes;
  ATOM m_nextAtom = 0xC000;
  std::map<DWORD, std::shared_ptr<MessageQueue>> m_queues;
};

// Geometry helpers (lock held).
POINT clientOriginOnScreen(WindowManager& wm, const Window& w);
RECT windowRectOnScreen(WindowManager& wm, const Window& w);
bool isVisibleChain(WindowManager& wm, const Window& w);
HWND topLevelOf(WindowManager& wm, HWND hwnd);

// The process's window manager, as the window layer's sources call it.
inline WindowManager& wmgr() {
  return WindowManager::get();
}

}  // namespace skarn
