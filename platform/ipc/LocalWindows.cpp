#include "platform/ipc/LocalWindows.h"

#include <atomic>
#include <condition_variable>
#include <thread>
#include <utility>
#include <deque>
#include <map>
#include <mutex>

#include "platform/base/Thread.h"
#include "platform/ipc/WindowDirectory.h"

namespace skarn::ipc {
namespace {

constexpr auto kSpin = std::chrono::microseconds(50);
// How long a thread serving its windows looks for the next message before it sleeps: longer than
// a sleeping sender takes to be woken by its answer and send again, so a run of messages never
// settles into waking a sleeping thread on both ends for each one.
constexpr auto kKeepLooking = std::chrono::microseconds(200);

struct Inbox {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::shared_ptr<IncomingMessage>> messages;
  std::atomic<size_t> count{0};

  void push(std::shared_ptr<IncomingMessage> m) {
    {
      std::lock_guard lock(mutex);
      messages.push_back(std::move(m));
      ++count;
    }
    cv.notify_all();
  }
  // Orders the wake after the waiter's look at its condition; waking after letting the lock go
  // spares the woken thread a wait for it.
  void wake() {
    { std::lock_guard lock(mutex); }
    cv.notify_all();
  }
};

struct LocalWindow {
  LocalWindows::Proc proc;
  std::shared_ptr<Inbox> inbox;
};

std::mutex g_mutex;
std::map<HWND, LocalWindow>& windows() {
  static std::map<HWND, LocalWindow> w;
  return w;
}
uint32_t g_nextIndex = 1;

std::shared_ptr<Inbox> myInbox() {
  thread_local auto inbox = std::make_shared<Inbox>();
  return inbox;
}

thread_local IncomingMessage* t_current = nullptr;

void handle(IncomingMessage& m) {
  LocalWindows::Proc proc;
  {
    std::lock_guard lock(g_mutex);
    auto it = windows().find(m.hwnd());
    if (it != windows().end()) proc = it->second.proc;
  }
  auto info = WindowDirectory::local(m.hwnd());
  switch (m.kind()) {
    case IncomingMessage::Kind::Sent:
    case IncomingMessage::Kind::Posted: {
      IncomingMessage* outer = std::exchange(t_current, &m);
      LRESULT r = proc ? proc(m.hwnd(), m.message(), m.wParam(), m.lParam()) : 0;
      t_current = outer;
      m.reply(r);
      break;
    }
    case IncomingMessage::Kind::ShowWindow:
      if (info) {
        int cmd = static_cast<int>(m.wParam());
        bool was = info->visible;
        info->visible = cmd != 0;  // SW_HIDE
        info->zoomed = cmd == 3;   // SW_MAXIMIZE
        WindowDirectory::publish(*info);
        m.reply(was);
      }
      break;
    case IncomingMessage::Kind::SetForeground:
      m.reply(info ? TRUE : FALSE);
      break;
    case IncomingMessage::Kind::EnableWindow:
      if (info) {
        bool wasDisabled = !info->enabled;
        info->enabled = m.wParam() != 0;
        WindowDirectory::publish(*info);
        m.reply(wasDisabled);
      }
      break;
  }
}

}  // namespace

HWND LocalWindows::create(const std::string& className, const std::string& title, Proc proc) {
  uint32_t index;
  {
    std::lock_guard lock(g_mutex);
    index = g_nextIndex++;
  }
  // Outside the lock: the bus may start here, and its receiver thread delivers under that lock.
  HWND hwnd = WindowDirectory::handleFor(index);
  {
    std::lock_guard lock(g_mutex);
    windows()[hwnd] = {std::move(proc), myInbox()};
  }
  WindowDirectory::publish({hwnd, GetCurrentThreadId(), true, true, false, className, title});
  return hwnd;
}

void LocalWindows::destroy(HWND hwnd) {
  WindowDirectory::withdraw(hwnd);
  std::lock_guard lock(g_mutex);
  windows().erase(hwnd);
}

BOOL LocalWindows::replyMessage(LRESULT result) {
  if (!t_current || t_current->replied() || t_current->kind() != IncomingMessage::Kind::Sent) return FALSE;
  t_current->reply(result);
  return TRUE;
}

bool LocalWindows::deliver(std::shared_ptr<IncomingMessage> message) {
  std::shared_ptr<Inbox> inbox;
  {
    std::lock_guard lock(g_mutex);
    auto it = windows().find(message->hwnd());
    if (it == windows().end()) return false;
    inbox = it->second.inbox;
  }
  inbox->push(std::move(message));
  return true;
}

namespace {

// Serves the calling thread's inbox until `done()` or `deadline`. While it spins, `call`'s answer
// (when given), or else the next request, is taken in by this thread itself rather than handed
// over by the receiver thread.
bool serveLoop(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline,
               const PendingCall* call) {
  auto inbox = myInbox();
  std::unique_lock lock(inbox->mutex);
  for (;;) {
    if (done()) return true;
    if (!inbox->messages.empty()) {
      auto m = std::move(inbox->messages.front());
      inbox->messages.pop_front();
      --inbox->count;
      lock.unlock();
      handle(*m);
      m.reset();
      lock.lock();
      continue;
    }
    // An answer usually comes within microseconds: look again briefly before sleeping, which
    // saves the wake-up of a sleeping thread on each round trip.
    lock.unlock();
    // Meanwhile this thread takes in its answer, or the next request, itself.
    auto spinEnd = std::chrono::steady_clock::now() + (call ? kSpin : kKeepLooking);
    if (Bus* bus = Bus::running()) bus->lookFor(call, spinEnd, [&] { return done() || inbox->count != 0; });
    lock.lock();
    if (done() || !inbox->messages.empty()) continue;
    if (inbox->cv.wait_until(lock, deadline) == std::cv_status::timeout) return done();
  }
}

}  // namespace

bool LocalWindows::serveUntil(const std::function<bool()>& done,
                              std::chrono::steady_clock::time_point deadline) {
  return serveLoop(done, deadline, nullptr);
}

BOOL LocalWindows::send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, uint32_t timeoutMs,
                        LRESULT* result, DWORD* error) {
  auto inbox = myInbox();
  auto call = WindowBus::startSend(hwnd, message, wParam, lParam, flags, [inbox] { inbox->wake(); });
  auto deadline = timeoutMs ? std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)
                            : std::chrono::steady_clock::time_point::max();
  if (!serveLoop([&] { return call->done(); }, deadline, call.get())) Bus::get().abandon(call);
  if (call->status() != Status::Ok) {
    if (error) *error = WindowBus::errorOf(*call);
    return FALSE;
  }
  if (result) *result = WindowBus::resultOf(*call);
  return TRUE;
}

}  // namespace skarn::ipc
