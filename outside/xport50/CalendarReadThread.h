// A calendar read run on a thread of its own while the thread that started it waits, told after
// every few events how far the read has come, so that it keeps serving its windows meanwhile (and
// may stop the read). The reading thread touches nothing but the text and its own result. It runs
// at most kAhead events ahead of what the waiting thread was last told, so a stop asked for is
// heeded within that many events, and a waiting thread held up elsewhere holds the read too.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>

#include "outside/xport50/VCalImport.h"
#include "platform/base/WinTypes.h"

namespace skarn::xport {

class CalendarReadThread final : private VCalReadSteps {
 public:
  // Told the read's stage (VCalReadSteps::Stage), the events done in it and their total; false
  // stops the read.
  using Step = std::function<bool(int stage, int done, int total)>;
  static constexpr int kAhead = 256;
  // The waiting thread is told at least this often, and after every kTellEvery events.
  static constexpr DWORD kWakeMs = 50;
  static constexpr int kTellEvery = 16;

  // The read of `text` (CalendarLibrary::read), `step` called on this thread while it runs. Once
  // `step` answered false the result is kVCalCancelled with nothing kept. Returns when the reading
  // thread has ended.
  static VCalReadResult run(std::string_view text, const Step& step);

 private:
  explicit CalendarReadThread(std::string_view text);
  ~CalendarReadThread() override;
  CalendarReadThread(const CalendarReadThread&) = delete;
  CalendarReadThread& operator=(const CalendarReadThread&) = delete;

  VCalReadResult wait(HANDLE thread, const Step& step);
  static DWORD reading(LPVOID self);
  bool step(int stage, int done, int total) override;

  std::string_view m_text;
  VCalReadResult m_result;
  HANDLE m_moved;  // set by the reading thread: it has come further, or ended
  HANDLE m_told;   // set by the waiting thread: it was told
  std::mutex m_lock;
  int m_stage = 0, m_done = 0, m_total = 0;
  int m_steps = 0;  // the reader's steps so far, over all its stages
  std::atomic<int> m_stepsTold{0};
  std::atomic<bool> m_stop{false};
};

}  // namespace skarn::xport
