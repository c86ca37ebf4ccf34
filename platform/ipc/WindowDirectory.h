// The session's directory of top-level windows, and the window handles that make it work.
//
// A window handle is (process slot << 20) | local index: unique across the user's processes,
// positive in 32 bits, made without asking anyone (the slot is the process's own, the index
// 1..0xFFFFF the UI layer's). Each process lists its published windows in its own file
// "windows.<slot>" of the runtime folder, replaced whole on every change; a reader skips the files
// of dead slots and removes them. See README.md for the grammar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace skarn::ipc {

struct WindowInfo {
  HWND hwnd = nullptr;
  DWORD thread = 0;  // the owning thread's system-wide id
  bool visible = false;
  bool enabled = true;
  bool zoomed = false;
  std::string className;
  std::string title;
  bool iconic = false;
  bool popup = false;    // WS_POPUP: GetParent names the owner
  HWND owner = nullptr;  // the owner window (a top-level window, possibly of another process)
  DWORD process = 0;     // the owning process's id (filled in by publish and the readers)

  bool operator==(const WindowInfo&) const = default;
};

class WindowDirectory {
 public:
  static constexpr uint32_t kIndexBits = 20;
  static constexpr uint32_t kMaxIndex = (1u << kIndexBits) - 1;

  // The handle for a local index (1..kMaxIndex) of this process; nullptr when out of range.
  static HWND handleFor(uint32_t localIndex);
  // The slot of the last handle handleFor made (0 before the first): the process's slot without
  // asking the bus, for telling at once that a window made since is ours.
  static uint32_t handleSlot();
  static uint32_t slotOf(HWND hwnd);
  static uint32_t indexOf(HWND hwnd);
  static bool isLocal(HWND hwnd);

  // Adds or updates a top-level window of this process (call on create, show/hide, enable,
  // title change, zoom, minimise, owner change). False when the directory file could not be written.
  static bool publish(const WindowInfo& info);
  static bool withdraw(HWND hwnd);
  // This process's published window, if any.
  static std::optional<WindowInfo> local(HWND hwnd);

  // A published window of a living process (this one included).
  static std::optional<WindowInfo> lookup(HWND hwnd);
  // FindWindowEx across processes: the first published window after `after` (nullptr: from the
  // start) whose class and title match, case-insensitively; a null className or title matches
  // any. Processes in slot order, each process's windows most recently published first.
  // `includeOwn` false skips this process's windows (the UI layer searches those itself).
  static HWND find(const char* className, const char* title, HWND after, bool includeOwn);

  // Every published window of living processes, in the order find() walks them.
  static std::vector<WindowInfo> all(bool includeOwn);
};

}  // namespace skarn::ipc
