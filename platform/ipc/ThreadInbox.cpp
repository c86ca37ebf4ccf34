#include "platform/ipc/ThreadInbox.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_map>

#include <thread>

#include "platform/base/Thread.h"
#include "platform/ipc/Bus.h"

namespace skarn::ipc {

namespace {

struct Inbox {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<ThreadInbox::Task> tasks;
  bool open = false;
  uint64_t wakes = 0;  // raised by every wake, so a waiter sees a wake it was not waiting in
};

std::mutex g_mutex;  // guards g_inboxes and g_pump
std::unordered_map<DWORD, std::shared_ptr<Inbox>>& inboxes() {
  static std::unordered_map<DWORD, std::shared_ptr<Inbox>> map;
  return map;
}
ThreadInbox::Pump& pump() {
  static ThreadInbox::Pump p;
  return p;
}

DWORD me() {
  thread_local DWORD id = GetCurrentThreadId();
  return id;
}

// The calling thread's inbox (made on first use; listed only while open).
// Set as this thread's own objects of this file go: at the thread's end, and for the main thread
// at the program's exit, before the destructors of the program's statics, which may still close or
// ask after the inbox.
thread_local bool t_inboxGone = false;
thread_local bool t_closeAtExitGone = false;

struct InboxHolder {
  std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
  ~InboxHolder() { t_inboxGone = true; }
};

// This thread's inbox; once the thread's own inbox is gone, a closed one shared by all such
// threads, never destroyed, as it serves until the process ends.
std::shared_ptr<Inbox>& current() {
  if (t_inboxGone) {
    static auto* closed = new std::shared_ptr<Inbox>(std::make_shared<Inbox>());
    return *closed;
  }
  thread_local InboxHolder holder;
  return holder.inbox;
}

std::shared_ptr<Inbox> find(DWORD thread) {
  std::lock_guard lock(g_mutex);
  auto it = inboxes().find(thread);
  return it == inboxes().end() ? nullptr : it->second;
}

void closeInbox(DWORD thread, const std::shared_ptr<Inbox>& inbox) {
  {
    std::lock_guard lock(g_mutex);
    auto it = inboxes().find(thread);
    if (it != inboxes().end() && it->second == inbox) inboxes().erase(it);
  }
  std::deque<ThreadInbox::Task> dropped;
  {
    std::lock_guard lock(inbox->mutex);
    inbox->open = false;
    dropped.swap(inbox->tasks);
  }
  for (auto& task : dropped) task(false);
}

// Closes the inbox of a thread that ends with it open, so nobody waits for it.
struct CloseAtExit {
  DWORD thread = 0;
  std::shared_ptr<Inbox> inbox;
  ~CloseAtExit() {
    t_closeAtExitGone = true;
    if (inbox) closeInbox(thread, inbox);
  }
};
thread_local CloseAtExit t_closeAtExit;

bool hasTasks(Inbox& inbox) {
  std::lock_guard lock(inbox.mutex);
  return !inbox.tasks.empty();
}

// An answer usually comes within microseconds: this thread takes it in itself (Bus::lookFor) for
// a short while before it sleeps, rather than be woken by the receiver thread once that has read
// it. Ends early when work is sent to this thread.
void spinForAnswer(const PendingCall& call, Inbox& inbox) {
  constexpr auto kSpin = std::chrono::microseconds(50);
  if (Bus* bus = Bus::running())
    bus->lookFor(&call, std::chrono::steady_clock::now() + kSpin, [&] { return hasTasks(inbox); });
}

}  // namespace

void ThreadInbox::open() {
  if (t_inboxGone || t_closeAtExitGone) return;  // the thread is ending: nothing can be sent to it
  auto inbox = current();
  {
    std::lock_guard lock(inbox->mutex);
    inbox->open = true;
  }
  t_closeAtExit.thread = me();
  t_closeAtExit.inbox = inbox;
  std::lock_guard lock(g_mutex);
  inboxes()[me()] = inbox;
}

void ThreadInbox::close() {
  if (!t_closeAtExitGone) t_closeAtExit.inbox.reset();
  closeInbox(me(), current());
}

bool ThreadInbox::isOpen() {
  auto inbox = current();
  std::lock_guard lock(inbox->mutex);
  return inbox->open;
}

bool ThreadInbox::post(DWORD thread, Task task) {
  auto inbox = thread == me() ? current() : find(thread);
  if (!inbox) return false;
  {
    std::lock_guard lock(inbox->mutex);
    if (!inbox->open) return false;
    inbox->tasks.push_back(std::move(task));
    ++inbox->wakes;
  }
  inbox->cv.notify_all();
  std::function<void(DWORD)> wakePump;
  {
    std::lock_guard lock(g_mutex);
    wakePump = pump().wake;
  }
  if (wakePump) wakePump(thread);
  return true;
}

bool ThreadInbox::serve() {
  auto& inbox = current();
  bool ran = false;
  for (;;) {
    Task task;
    {
      std::lock_guard lock(inbox->mutex);
      if (inbox->tasks.empty()) return ran;
      task = std::move(inbox->tasks.front());
      inbox->tasks.pop_front();
    }
    task(true);
    ran = true;
  }
}

bool ThreadInbox::hasWork() {
  auto& inbox = current();
  std::lock_guard lock(inbox->mutex);
  return !inbox->tasks.empty();
}

void ThreadInbox::wake(DWORD thread) {
  auto inbox = thread == me() ? current() : find(thread);
  if (inbox) {
    {
      std::lock_guard lock(inbox->mutex);
      ++inbox->wakes;
    }
    inbox->cv.notify_all();
  }
  std::function<void(DWORD)> wakePump;
  {
    std::lock_guard lock(g_mutex);
    wakePump = pump().wake;
  }
  if (wakePump) wakePump(thread);
}

bool ThreadInbox::wait(const std::shared_ptr<PendingCall>& call, uint32_t timeoutMs) {
  std::function<bool(const std::shared_ptr<PendingCall>&, uint32_t)> pumpWait;
  {
    std::lock_guard lock(g_mutex);
    pumpWait = pump().wait;
  }
  if (pumpWait) return pumpWait(call, timeoutMs);

  auto inbox = current();
  call->onDone([inbox] {
    {
      std::lock_guard lock(inbox->mutex);
      ++inbox->wakes;
    }
    inbox->cv.notify_all();
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    serve();
    spinForAnswer(*call, *inbox);
    std::unique_lock lock(inbox->mutex);
    if (call->done()) return true;
    if (!inbox->tasks.empty()) continue;
    uint64_t seen = inbox->wakes;
    auto woken = [&] { return inbox->wakes != seen || !inbox->tasks.empty(); };
    if (timeoutMs == 0) {
      inbox->cv.wait(lock, woken);
    } else if (!inbox->cv.wait_until(lock, deadline, woken)) {
      lock.unlock();
      return call->done();
    }
  }
}

void ThreadInbox::setPump(Pump p) {
  std::lock_guard lock(g_mutex);
  pump() = std::move(p);
}

}  // namespace skarn::ipc
