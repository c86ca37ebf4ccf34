// Deferred window positioning: the moves are collected, then made one after the other.
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/WinUser.h"

namespace {

// The arguments of one SetWindowPos call, kept until the batch is ended.
struct PendingMove {
  HWND hwnd;
  HWND insertAfter;
  int x, y, cx, cy;
  UINT flags;
};

std::mutex g_mutex;
// Open batches keyed by their handle, all guarded by g_mutex.
std::map<HDWP, std::vector<PendingMove>> g_pending;
uintptr_t g_next = 0x50000000;

}  // namespace

HDWP BeginDeferWindowPos(int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard lock(g_mutex);
  // Each batch gets a new key. The count only reserves room and does not limit the number of
  // moves.
  HDWP h = reinterpret_cast<HDWP>(g_next += 4);
  g_pending[h].reserve(static_cast<size_t>(count));
  return h;
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  std::lock_guard lock(g_mutex);
  auto it = g_pending.find(info);
  if (it == g_pending.end() || !IsWindow(hwnd)) {
    if (it != g_pending.end()) g_pending.erase(it);  // a failed step ends the whole batch
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Deferring a window already in the batch replaces its earlier move in place, so the batch keeps
  // its first position in the order.
  for (PendingMove& m : it->second)
    if (m.hwnd == hwnd) {
      m = {hwnd, insertAfter, x, y, cx, cy, flags};
      return info;
    }
  it->second.push_back({hwnd, insertAfter, x, y, cx, cy, flags});
  return info;
}

BOOL EndDeferWindowPos(HDWP info) {
  std::vector<PendingMove> moves;
  {
    std::lock_guard lock(g_mutex);
    auto it = g_pending.find(info);
    if (it == g_pending.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // The batch is removed under the lock and the moves are made without it. Every move is tried,
    // and a single failure makes the result FALSE.
    moves = std::move(it->second);
    g_pending.erase(it);
  }
  BOOL ok = TRUE;
  for (const PendingMove& m : moves)
    if (!SetWindowPos(m.hwnd, m.insertAfter, m.x, m.y, m.cx, m.cy, m.flags)) ok = FALSE;
  return ok;
}
