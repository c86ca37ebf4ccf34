/*
 * Queues posted messages under a mutex for the owner thread to drain in batches; Post sets the
 * manual-reset event and Dispatch clears it as it takes the batch.
 */
#include "alerts/alertsvc/AlarmDueQueue.h"

#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"
#include "platform/base/Thread.h"

namespace skarn {

AlarmDueQueue::AlarmDueQueue()
    : event_(CreateEvent(nullptr, TRUE, FALSE, nullptr)), ownerThread_(GetCurrentThreadId()) {}

AlarmDueQueue::~AlarmDueQueue() {
  if (event_) CloseHandle(event_);
}

bool AlarmDueQueue::isOwnerThread() const {
  return GetCurrentThreadId() == ownerThread_;
}

void AlarmDueQueue::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard lock(mutex_);
  messages_.push_back({message, wParam, lParam});
  SetEvent(event_);
}

size_t AlarmDueQueue::Dispatch(const Handler& handler) {
  std::vector<Message> taken;
  {
    std::lock_guard lock(mutex_);
    // Handlers run outside the lock, so they may Post; such messages wait for the next Dispatch.
    taken.swap(messages_);
    ResetEvent(event_);
  }
  for (const Message& m : taken) handler(m);
  return taken.size();
}

}  // namespace skarn
