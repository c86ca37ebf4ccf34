// Per-window state of the standard controls, created with the window and dropped with it.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/ui/Controls.h"

namespace skarn {

template <class State>
class ControlStates {
 public:
  State* create(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    auto& slot = m_states[hwnd];
    slot = std::make_unique<State>();
    return slot.get();
  }
  State* get(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    auto it = m_states.find(hwnd);
    return it == m_states.end() ? nullptr : it->second.get();
  }
  void destroy(HWND hwnd) {
    std::unique_ptr<State> dying;
    std::lock_guard lock(m_mutex);
    auto it = m_states.find(hwnd);
    if (it == m_states.end()) return;
    dying = std::move(it->second);
    m_states.erase(it);
  }

 private:
  std::mutex m_mutex;
  std::unordered_map<HWND, std::unique_ptr<State>> m_states;
};

// Helpers shared by the controls.
namespace controls {

// Sends WM_COMMAND with a notification code to the control's parent.
void notifyParent(HWND control, UINT code);
// Asks the parent for the colours (WM_CTLCOLOR...) and fills the client area with the brush.
HBRUSH paintBackground(HWND control, HDC dc, UINT ctlColorMessage, const RECT& area);
HFONT fontOrDefault(HFONT font);

LRESULT CALLBACK staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The "ScrollBar" class with SBS_SIZEBOX or SBS_SIZEGRIP.
LRESULT CALLBACK sizeGripProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK dialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace controls

}  // namespace skarn
