/*
 * run reads on a new thread, with this object as the reader's VCalReadSteps, while wait loops on
 * the calling thread. The reader's step stores its counts under m_lock and sets m_moved every
 * kTellEvery steps. It then blocks while it is more than kAhead steps past m_stepsTold. The
 * waiting thread wakes on m_moved or every kWakeMs and passes a snapshot to the caller's Step. It
 * then publishes m_stepsTold and sets m_told. If the events or the thread cannot be created, the
 * read runs on the calling thread with no progress.
 */
#include "outside/xport50/CalendarReadThread.h"

#include "outside/xport50/CalendarLibrary.h"
#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"
#include "platform/base/Thread.h"

namespace skarn::xport {

VCalReadResult CalendarReadThread::run(std::string_view text, const Step& step) {
  // The library is loaded here, not on the reading thread.
  if (!step || !CalendarLibrary::load()) return CalendarLibrary::read(text);
  CalendarReadThread read(text);
  HANDLE thread = read.m_moved && read.m_told
                      ? CreateThread(nullptr, 0, &CalendarReadThread::reading, &read, 0, nullptr)
                      : nullptr;
  if (!thread) return CalendarLibrary::read(text);
  return read.wait(thread, step);
}

CalendarReadThread::CalendarReadThread(std::string_view text)
    : m_text(text),
      m_moved(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      m_told(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

CalendarReadThread::~CalendarReadThread() {
  if (m_moved) CloseHandle(m_moved);
  if (m_told) CloseHandle(m_told);
}

VCalReadResult CalendarReadThread::wait(HANDLE thread, const Step& step) {
  bool stopped = false;
  // The thread's end is checked after the wake, so Step is still told the final counts once before
  // the loop ends.
  for (bool ended = false; !ended;) {
    WaitForSingleObject(m_moved, kWakeMs);
    ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    int stage, done, total, steps;
    {
      std::lock_guard lock(m_lock);
      stage = m_stage, done = m_done, total = m_total, steps = m_steps;
    }
    // Told on after a stop too: the waiting thread serves its windows until the reader has ended.
    bool goOn = false;
    try {
      goOn = step(stage, done, total);
    } catch (...) {
      // The reader uses this object: it ends before the exception leaves.
      m_stop = true;
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
      throw;
    }
    // A stop is asked for only once. The loop goes on until the reader, seeing m_stop, has
    // returned.
    if (!goOn && !stopped) {
      stopped = true;
      m_stop = true;
    }
    m_stepsTold = steps;
    SetEvent(m_told);
  }
  CloseHandle(thread);
  if (stopped) {
    // Whatever the reader produced is dropped.
    m_result = VCalReadResult{};
    m_result.result = kVCalCancelled;
    m_result.message = "The import was cancelled.";
  }
  return std::move(m_result);
}

DWORD CalendarReadThread::reading(LPVOID self) {
  auto* read = static_cast<CalendarReadThread*>(self);
  read->m_result = CalendarLibrary::read(read->m_text, read);
  // This wakes the waiting thread at once instead of after up to kWakeMs.
  SetEvent(read->m_moved);
  return 0;
}

bool CalendarReadThread::step(int stage, int done, int total) {
  int steps;
  {
    std::lock_guard lock(m_lock);
    m_stage = stage, m_done = done, m_total = total;
    steps = ++m_steps;
  }
  if (steps % kTellEvery == 0) SetEvent(m_moved);
  while (!m_stop && steps - m_stepsTold > kAhead) WaitForSingleObject(m_told, kWakeMs);
  return !m_stop;
}

}  // namespace skarn::xport
