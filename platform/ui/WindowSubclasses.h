// Windows whose procedure a control replaced with its own (an edit field that hands some keys to the
// control it serves): the procedure each had, and what the control keeps with it. Any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>

#include "platform/ui/WinUser.h"

namespace skarn::controls {

template <class Data>
class WindowSubclasses {
 public:
  struct Entry {
    WNDPROC own = nullptr;  // the window's procedure before
    Data data{};
  };

  // Puts `proc` in place of the window's procedure; nothing when it is in place already.
  void install(HWND hwnd, WNDPROC proc, Data data) {
    if (!hwnd || find(hwnd)) return;
    {
      std::lock_guard lock(m_mutex);
      m_entries[hwnd] = {reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC)), data};
    }
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  }

  std::optional<Entry> find(HWND hwnd) const {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(hwnd);
    return it == m_entries.end() ? std::nullopt : std::optional<Entry>(it->second);
  }

  // Gives the window its procedure back and forgets it.
  void release(HWND hwnd) {
    const std::optional<Entry> entry = find(hwnd);
    if (!entry) return;
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry->own));
    std::lock_guard lock(m_mutex);
    m_entries.erase(hwnd);
  }

 private:
  mutable std::mutex m_mutex;
  std::map<HWND, Entry> m_entries;
};

}  // namespace skarn::controls
