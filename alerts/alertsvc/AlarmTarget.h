// Where the scheduler posts a due task: the service posts it to its hidden window, whose thread
// handles it (tests and benchmarks record or drop it). Post is called from any thread and must not
// wait for the message to be handled.
#pragma once

#include "platform/base/WinTypes.h"

// Private message posted for each due task: wParam = task identifier, lParam = 0.
constexpr UINT WM_ALARM_TASK_DUE = 0x8400;

namespace skarn {

class AlarmTarget {
 public:
  virtual void Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  ~AlarmTarget() = default;
};

}  // namespace skarn
