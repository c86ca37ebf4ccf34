// The service's stand-in for its hidden window's message queue: the scheduler's threads post due
// tasks here, and the thread that owns the service takes them out and handles them. An event is
// signalled while messages wait, so the owner can wait for it beside its other work.
//
// Thread safety: Post from any thread; Dispatch only on the owner thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "alerts/alertsvc/AlarmTarget.h"

namespace skarn {

class AlarmDueQueue final : public AlarmTarget {
 public:
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  using Handler = std::function<void(const Message&)>;

  // The calling thread becomes the owner. valid() is false when the event could not be made.
  AlarmDueQueue();
  ~AlarmDueQueue();
  AlarmDueQueue(const AlarmDueQueue&) = delete;
  AlarmDueQueue& operator=(const AlarmDueQueue&) = delete;

  bool valid() const { return event_ != nullptr; }
  HANDLE event() const { return event_; }
  bool isOwnerThread() const;

  void Post(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Hands the messages waiting now to the handler, in the order they were posted; messages posted
  // meanwhile wait for the next call. Returns how many were handled.
  size_t Dispatch(const Handler& handler);

 private:
  std::mutex mutex_;
  std::vector<Message> messages_;
  HANDLE event_ = nullptr;  // manual reset: signalled while messages_ is not empty
  DWORD ownerThread_;
};

}  // namespace skarn
