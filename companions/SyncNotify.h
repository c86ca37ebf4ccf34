// What both synchronisation notifiers do: find their window, ping it with WM_DESKTOP_SYNC_NOTIFY
// and send it the message of the notification type, each time synchronously.
#pragma once

#include <optional>
#include <span>

#include "platform/ui/WinUser.h"
#include "sharekit/HostMessages.h"

namespace skarn::notifier {

// How the result of one notification type is made from the window's answer.
enum class Result { ZeroAnswerIsOne, One, Answer };

struct TypeRow {
  WPARAM wParam;
  bool passesValue;  // lParam is the manager's value, else 0
  Result result;
};

inline int Notify(HWND target, std::span<const TypeRow> table, int type, LPARAM value) {
  if (!target) return 1;
  if (::SendMessage(target, WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_PING, 0) != LRESULT(WM_DESKTOP_SYNC_NOTIFY))
    return 1;
  if (static_cast<unsigned>(type) >= table.size()) return 1;
  const TypeRow& row = table[static_cast<size_t>(type)];
  const LRESULT answer =
      ::SendMessage(target, WM_DESKTOP_SYNC_NOTIFY, row.wParam, row.passesValue ? value : 0);
  switch (row.result) {
    case Result::ZeroAnswerIsOne:
      return answer == 0 ? 1 : 0;
    case Result::One:
      return 1;
    case Result::Answer:
      return static_cast<int>(answer);
  }
  return 1;
}

}  // namespace skarn::notifier
