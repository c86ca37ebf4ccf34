// Sending, posting and retrieving messages (timers are set in TimerApi.cpp).
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/base/LastError.h"
#include "platform/ipc/AtomTable.h"
#include "platform/ipc/ThreadInbox.h"
#include "platform/ipc/WindowBus.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DisplayMarks.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

DWORD messageTime() {
  return static_cast<DWORD>(UiClock::nowMs());
}

bool inRange(UINT message, UINT lo, UINT hi) {
  return (lo == 0 && hi == 0) || (message >= lo && message <= hi);
}

bool forFilter(HWND hwnd, HWND filter) {
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  return !filter || hwnd == filter;
}

// How many window and timer procedures of this thread are running: a GetMessage while one runs is
// a nested loop (a mouse-capture loop in a window procedure).
thread_local int t_procedureDepth = 0;

class ProcedureCall {
 public:
  ProcedureCall() { ++t_procedureDepth; }
  ~ProcedureCall() { --t_procedureDepth; }
  ProcedureCall(const ProcedureCall&) = delete;
  ProcedureCall& operator=(const ProcedureCall&) = delete;
};

// Calls the window procedure of a window of this thread; lock not held.
LRESULT callProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& wm = wmgr();
  WNDPROC proc;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    proc = w->proc;
  }
  ProcedureCall call;
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// The sent message the thread is handling now (for ReplyMessage).
thread_local SentMessage* t_handling = nullptr;

// A message or call from another process, on the window's own thread; lock not held. Only a
// window of ours is served: one destroyed meanwhile fails, and the call never goes on to another
// process (which could send it back).
void serveRemote(SentMessage& s) {
  using Kind = ipc::IncomingMessage::Kind;
  ipc::IncomingMessage& m = *s.remote;
  {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    if (!wm.find(s.hwnd)) {
      lock.unlock();
      m.fail(ERROR_INVALID_WINDOW_HANDLE);
      return;
    }
  }
  switch (m.kind()) {
    case Kind::ShowWindow:
      m.reply(ShowWindow(s.hwnd, static_cast<int>(s.wParam)));
      return;
    case Kind::SetForeground:
      m.reply(SetForegroundWindow(s.hwnd));
      return;
    case Kind::EnableWindow:
      m.reply(EnableWindow(s.hwnd, s.wParam != 0));
      return;
    default:
      m.reply(callProc(s.hwnd, s.message, s.wParam, s.lParam));
  }
}

// True when other threads or processes wait for this thread: sent messages, or calls into its
// component-object apartment. Lock held.
bool hasSentWork(const MessageQueue& q) {
  return !q.sent.empty() || ipc::ThreadInbox::hasWork();
}

// Serves every message other threads and processes have sent to this thread, and the calls into
// its apartment. Lock held on entry and exit.
void serveSent(UiLock& lock, MessageQueue& q) {
  for (;;) {
    if (q.sent.empty()) {
      if (!ipc::ThreadInbox::hasWork()) return;
      lock.unlock();
      ipc::ThreadInbox::serve();
      lock.lock();
      ++q.servedSent;
      // Calls into the apartment come in bursts too (a client's calls one after another): look
      // for the next one before sleeping, as after a message from another process.
      q.remoteServed = std::chrono::steady_clock::now();
      continue;
    }
    auto s = q.sent.front();
    q.sent.pop_front();
    ++q.servedSent;
    ++q.sendDepth;
    SentMessage* outer = std::exchange(t_handling, s.get());
    lock.unlock();
    LRESULT r = 0;
    if (s->remote)
      serveRemote(*s);
    else
      r = callProc(s->hwnd, s->message, s->wParam, s->lParam);
    bool remote = s->remote != nullptr;
    s->remote.reset();  // answers 0 if nothing did
    lock.lock();
    if (remote) q.remoteServed = std::chrono::steady_clock::now();
    t_handling = outer;
    --q.sendDepth;
    if (s->done) continue;  // answered by ReplyMessage
    s->result = r;
    s->done = true;
    if (s->sender) s->sender->wake.notify_all();
  }
}

void applyKey(MessageQueue& q, const InputMessage& in) {
  if (in.msg.message == WM_IME_COMPOSITION) q.imeResult = in.text;
  if (in.msg.message == WM_KEYDOWN || in.msg.message == WM_SYSKEYDOWN) q.keyTextApart = in.textApart;
  if (!in.key) return;
  BYTE& k = q.keyState[in.key & 0xff];
  if (in.down) {
    if (!(k & 0x80)) k ^= 0x01;  // toggles on each press
    k |= 0x80;
  } else {
    k &= static_cast<BYTE>(~0x80);
  }
}

// A key goes to the window that has the focus when it is taken, not to the one that had it when it
// came: a click taken before it may have moved the focus (lock held).
void aimKeysAtFocus(WindowManager& wm, MessageQueue& q) {
  HWND target = q.focus ? q.focus : q.active;
  if (!target || !wm.find(target)) return;
  for (InputMessage& in : q.input)
    if (in.msg.message >= WM_KEYFIRST && in.msg.message <= WM_IME_COMPOSITION) in.msg.hwnd = target;
}

Timer* dueTimer(MessageQueue& q, HWND filter, uint64_t now) {
  Timer* best = nullptr;
  for (Timer& t : q.timers)
    if (t.due <= now && forFilter(t.hwnd, filter) && (!best || t.due < best->due)) best = &t;
  return best;
}

// Finds the next message for GetMessage/PeekMessage in the order sent, posted, input, quit, paint,
// timer. Lock held.
bool fetch(UiLock& lock, MessageQueue& q, MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  auto& wm = wmgr();
  serveSent(lock, q);
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    MSG message = *it;
    if (it->typed) message.hwnd = SessionWindows::typedKeyTarget(wm, it->hwnd);
    if (!forFilter(message.hwnd, filter) || !inRange(message.message, lo, hi)) continue;
    *out = message;
    if (remove) q.posted.erase(it);
    return true;
  }
  aimKeysAtFocus(wm, q);
  for (auto it = q.input.begin(); it != q.input.end(); ++it) {
    if (!forFilter(it->msg.hwnd, filter) || !inRange(it->msg.message, lo, hi)) continue;
    *out = it->msg;
    if (remove) {
      applyKey(q, *it);
      q.input.erase(it);
      // The window under the mouse chooses the cursor as the mouse message is taken.
      bool client = out->message >= WM_MOUSEFIRST && out->message < WM_MOUSEWHEEL;
      bool frame = out->message >= WM_NCMOUSEMOVE && out->message <= WM_NCMOUSEMOVE + 9;
      if ((client || frame) && !wm.capture) {
        HWND h = out->hwnd;
        UINT mouse = client ? out->message : out->message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
        LPARAM lp = MAKELPARAM(client ? HTCLIENT : static_cast<WORD>(out->wParam), mouse);
        lock.unlock();
        SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), lp);
        lock.lock();
      }
    }
    return true;
  }
  if (q.quit && inRange(WM_QUIT, lo, hi)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, messageTime(), wm.cursor};
    if (remove) q.quit = false;
    return true;
  }
  if (inRange(WM_PAINT, lo, hi)) {
    if (HWND h = findPaintWindowLocked(wm, q, filter)) {
      *out = MSG{h, WM_PAINT, 0, 0, messageTime(), wm.cursor};
      return true;
    }
  }
  if (inRange(WM_TIMER, lo, hi)) {
    uint64_t now = UiClock::nowMs();
    if (Timer* t = dueTimer(q, filter, now)) {
      *out = MSG{t->hwnd,  WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), static_cast<DWORD>(now),
                 wm.cursor};
      if (remove) t->due = now + t->elapse;
      return true;
    }
  }
  return false;
}

// Looks (lock let go) for `call`'s answer, or without a call for the next request from another
// process, until `lookUntil`, then sleeps on that connection and the queue's wake together until
// `until`: the answer or the request wakes this thread itself, and so does anything notify_all
// wakes it for. Lock held on entry and exit; the caller looks at the queue again afterwards.
void sleepOnBus(UiLock& lock, MessageQueue& q, const ipc::PendingCall* call,
                std::chrono::steady_clock::time_point until,
                std::chrono::steady_clock::time_point lookUntil) {
  ipc::Bus* bus = ipc::Bus::running();
  WakeEvent* wake = bus ? q.wake.beginBusWait() : nullptr;
  if (!wake) {
    if (until == std::chrono::steady_clock::time_point::max())
      q.wake.wait(lock);
    else
      q.wake.wait_until(lock, until);
    return;
  }
  uint32_t notified = q.wake.notifications();
  ipc::Bus::Sleep sleep{wake, until};
  lock.unlock();
  bus->lookFor(
      call, lookUntil, [&] { return q.wake.notifications() != notified || ipc::ThreadInbox::hasWork(); },
      &sleep);
  lock.lock();
  q.wake.endBusWait();
}

// Shortly after serving a message from another process, looks (lock let go) for the next one
// before sleeping. True when it let the lock go: anything may have come meanwhile, so the caller
// looks at the queue again (and comes back here, past the time, to sleep). Lock held on entry and
// exit.
bool awaitNextRemote(UiLock& lock, MessageQueue& q) {
  constexpr auto kKeepLooking = std::chrono::microseconds(200);
  auto end = q.remoteServed + kKeepLooking;
  ipc::Bus* bus = ipc::Bus::running();
  if (!bus || std::chrono::steady_clock::now() >= end) return false;
  uint32_t seen = q.remoteArrivals;
  lock.unlock();
  bus->lookFor(nullptr, end, [&] { return q.remoteArrivals != seen || ipc::ThreadInbox::hasWork(); });
  lock.lock();
  return true;
}

// Waits for something new to arrive in the queue, or for the next timer. A frozen clock jumps to
// the next timer instead of waiting. Lock held.
void waitForWork(UiLock& lock, MessageQueue& q, HWND filter) {
  if (awaitNextRemote(lock, q)) return;
  uint64_t next = UINT64_MAX;
  for (const Timer& t : q.timers)
    if (forFilter(t.hwnd, filter)) next = std::min(next, t.due);
  if (next != UINT64_MAX && UiClock::isVirtual()) {
    lock.unlock();
    UiClock::jumpTo(next);
    lock.lock();
    return;
  }
  Backend* backend = Backend::active();
  if (backend) {
    // Whatever comes for the thread meanwhile wakes the display's wait (QueueWake::notify_all).
    uint64_t now = UiClock::nowMs();
    uint32_t ms =
        next == UINT64_MAX
            ? Backend::kForever
            : static_cast<uint32_t>(std::min<uint64_t>(next > now ? next - now : 0, Backend::kForever - 1));
    q.wake.inDisplayWait = true;
    const uint32_t notified = q.wake.notifications();
    lock.unlock();
    bool served = backend->waitForEvents(ms);
    lock.lock();
    q.wake.inDisplayWait = false;
    // What came while the lock was let go is looked at first: on a thread other than the display's
    // the display's wait returns at once, and a message posted meanwhile woke no one.
    if (served || hasSentWork(q) || q.wake.notifications() != notified) return;
  }
  uint64_t now = UiClock::nowMs();
  if (!backend && q.remoteServed != std::chrono::steady_clock::time_point{}) {
    // Without a display, a thread that serves other processes sleeps on the connection of the latest request,
    // so the next one wakes it straight away rather than through the receiver thread.
    auto until = next == UINT64_MAX ? std::chrono::steady_clock::time_point::max()
                                    : std::chrono::steady_clock::now() +
                                          std::chrono::milliseconds(next > now ? next - now : 0);
    sleepOnBus(lock, q, nullptr, until, std::chrono::steady_clock::time_point::min());
    return;
  }
  if (next == UINT64_MAX) {
    q.wake.wait(lock);
    return;
  }
  if (next > now) q.wake.wait_for(lock, std::chrono::milliseconds(next - now));
}

// A test whose window procedure loops on GetMessage (a capture loop) with no message queued and no
// timer to fire would wait forever: it ends at once, saying so.
[[noreturn]] void failNestedWait() {
  std::fprintf(stderr,
               "GetMessage in a window procedure's loop waits for input with nothing left to do "
               "(no message or timer)\n");
  std::fflush(stderr);
  std::abort();
}

void recordRetrieved(MessageQueue& q, const MSG& m) {
  q.lastTime = m.time;
  q.lastPos = m.pt;
}

}  // namespace

namespace skarn {
bool runningUnderTest() {
  return std::getenv("SKARN_TEST") != nullptr;
}
}  // namespace skarn

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

namespace {

// Messages another process would refuse (their wParam or lParam is a pointer): a broadcast leaves
// the other processes out instead of asking each of them in vain.
bool refusedAcrossProcesses(UINT msg) {
  return ipc::WindowBus::carriesPointer(msg) && msg != WM_COPYDATA && msg != WM_DDE_EXECUTE;
}

// The top-level windows of the session's other processes (a broadcast reaches them too).
std::vector<HWND> foreignTopLevels() {
  std::vector<HWND> out;
  for (const auto& w : ipc::WindowDirectory::all(false)) out.push_back(w.hwnd);
  return out;
}

// Sends to a window of another process through the session bus.
LRESULT sendRemote(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, const UINT* timeoutMs,
                   bool* timedOut, bool* failed) {
  auto call = ipc::WindowBus::startSend(hwnd, msg, wParam, lParam, flags);
  // A time limit of 0 gives up at once; waitForRemote takes 0 as "no limit".
  uint32_t limit = timeoutMs ? std::max<UINT>(*timeoutMs, 1) : 0;
  if (!waitForRemote(call, limit)) {
    if (timedOut) *timedOut = true;
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  if (call->status() != ipc::Status::Ok) {
    if (failed) *failed = true;
    SetLastError(ipc::WindowBus::errorOf(*call));
    return 0;
  }
  return ipc::WindowBus::resultOf(*call);
}

// Sends a message; with a time limit, gives up waiting for another thread after `timeoutMs`
// (the message is still handled later, its answer dropped).
LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const UINT* timeoutMs, bool* timedOut,
                    UINT flags = 0, bool* failed = nullptr) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  if (SessionWindows::isForeign(hwnd, w != nullptr)) {
    lock.unlock();
    return sendRemote(hwnd, msg, wParam, lParam, flags, timeoutMs, timedOut, failed);
  }
  if (!w) {
    if (hwnd == HWND_BROADCAST) {
      std::vector<HWND> tops = wm.find(wm.desktop())->children;
      lock.unlock();
      for (HWND h : tops) sendMessage(h, msg, wParam, lParam, timeoutMs, nullptr);
      if (!refusedAcrossProcesses(msg))
        for (HWND h : foreignTopLevels())
          sendRemote(h, msg, wParam, lParam, flags, timeoutMs, nullptr, nullptr);
      return 0;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w->threadId == currentThreadId()) {
    WNDPROC proc = w->proc;
    lock.unlock();
    ProcedureCall call;
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
  }
  auto target = w->queue;
  if (!target || !target->alive) return 0;
  auto me = wm.currentQueue();
  auto s = std::make_shared<SentMessage>();
  *s = {hwnd, msg, wParam, lParam, 0, false, me, nullptr};
  target->sent.push_back(s);
  target->wake.notify_all();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs ? *timeoutMs : 0);
  while (!s->done) {
    if (hasSentWork(*me)) {
      serveSent(lock, *me);
      continue;
    }
    if (!timeoutMs) {
      me->wake.wait(lock);
    } else if (me->wake.wait_until(lock, deadline) == std::cv_status::timeout && !s->done) {
      s->sender = nullptr;
      if (timedOut) *timedOut = true;
      return 0;
    }
  }
  return s->result;
}

}  // namespace

namespace skarn {

bool waitForRemote(const std::shared_ptr<ipc::PendingCall>& call, uint32_t timeoutMs) {
  auto& wm = wmgr();
  std::weak_ptr<MessageQueue> waiting;
  {
    UiLock lock(wm.mutex());
    waiting = wm.currentQueue();
  }
  // The answer wakes this thread (at once, here, when it came already: lock not held), unless this
  // thread took it in itself. Taking the lock orders the wake after the waiter's look at done();
  // waking after letting it go spares the woken thread a wait for the lock.
  call->onDone([waiting, &wm, me = std::this_thread::get_id()] {
    if (std::this_thread::get_id() == me) return;
    auto q = waiting.lock();
    if (!q) return;
    { UiLock lock(wm.mutex()); }
    q->wake.notify_all();
  });
  UiLock lock(wm.mutex());
  auto me = wm.currentQueue();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!call->done()) {
    if (hasSentWork(*me)) {
      serveSent(lock, *me);
      continue;
    }
    if (timeoutMs && std::chrono::steady_clock::now() >= deadline) {
      lock.unlock();
      ipc::Bus::get().abandon(call);
      return false;
    }
    // An answer usually comes within microseconds: this thread looks for it briefly, then sleeps
    // on its connection, taking it in itself either way (a wake-up less on each round trip).
    constexpr auto kSpin = std::chrono::microseconds(50);
    sleepOnBus(lock, *me, call.get(), timeoutMs ? deadline : std::chrono::steady_clock::time_point::max(),
               std::chrono::steady_clock::now() + kSpin);
  }
  return true;
}

}  // namespace skarn

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return sendMessage(hwnd, msg, wParam, lParam, nullptr, nullptr);
}

LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           DWORD_PTR* result) {
  if (!IsWindow(hwnd) && hwnd != HWND_BROADCAST) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  bool timedOut = false;
  bool failed = false;
  LRESULT r = sendMessage(hwnd, msg, wParam, lParam, &timeout, &timedOut, flags, &failed);
  if (timedOut) {
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  if (failed) return 0;
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // One table for the session, so every process gets the same number for a name.
  return ipc::registerName(name);
}

BOOL ReplyMessage(LRESULT result) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  SentMessage* s = t_handling;
  if (!s || s->done) return FALSE;
  if (s->remote) {
    if (s->remote->replied()) return FALSE;
    s->remote->reply(result);
  }
  s->result = result;
  s->done = true;
  if (s->sender) s->sender->wake.notify_all();
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  if (!hwnd) {
    auto q = wm.currentQueue();
    q->posted.push_back(MSG{nullptr, msg, wParam, lParam, messageTime(), wm.cursor});
    q->wake.notify_all();
    return TRUE;
  }
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : wm.find(wm.desktop())->children) {
      Window* w = wm.find(h);
      w->queue->posted.push_back(MSG{h, msg, wParam, lParam, messageTime(), wm.cursor});
      w->queue->wake.notify_all();
    }
    lock.unlock();
    // Pointer messages stay in the process: they are never posted to another.
    if (!ipc::WindowBus::carriesPointer(msg))
      for (HWND h : foreignTopLevels()) ipc::WindowBus::post(h, msg, wParam, lParam);
    return TRUE;
  }
  Window* w = wm.find(hwnd);
  if (SessionWindows::isForeign(hwnd, w != nullptr)) {
    lock.unlock();
    return ipc::WindowBus::post(hwnd, msg, wParam, lParam);
  }
  if (!w || !w->queue || !w->queue->alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->queue->posted.push_back(MSG{hwnd, msg, wParam, lParam, messageTime(), wm.cursor});
  w->queue->wake.notify_all();
  return TRUE;
}

namespace {

// SendNotifyMessage to one window (not HWND_BROADCAST).
BOOL notifyWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  if (SessionWindows::isForeign(hwnd, w != nullptr)) {
    lock.unlock();
    return ipc::WindowBus::notify(hwnd, msg, wParam, lParam);
  }
  if (!w || !w->queue || !w->queue->alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->threadId == currentThreadId()) {
    WNDPROC proc = w->proc;
    lock.unlock();
    if (proc) proc(hwnd, msg, wParam, lParam);
    return TRUE;
  }
  // Nobody waits for the answer, so a pointer could outlive what it points to.
  if (ipc::WindowBus::carriesPointer(msg)) {
    SetLastError(ipc::kErrorMessageSyncOnly);
    return FALSE;
  }
  auto s = std::make_shared<SentMessage>();
  *s = {hwnd, msg, wParam, lParam, 0, false, nullptr, nullptr};
  w->queue->sent.push_back(std::move(s));
  w->queue->wake.notify_all();
  return TRUE;
}

}  // namespace

BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd != HWND_BROADCAST) return notifyWindow(hwnd, msg, wParam, lParam);
  std::vector<HWND> tops;
  {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    tops = wm.find(wm.desktop())->children;
  }
  for (HWND h : tops) notifyWindow(h, msg, wParam, lParam);
  if (!ipc::WindowBus::carriesPointer(msg))
    for (HWND h : foreignTopLevels()) ipc::WindowBus::notify(h, msg, wParam, lParam);
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  auto q = threadId == currentThreadId() ? wm.currentQueue() : wm.queueOf(threadId);
  if (!q || !q->alive) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  q->posted.push_back(MSG{nullptr, msg, wParam, lParam, messageTime(), wm.cursor});
  q->wake.notify_all();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  auto q = wm.currentQueue();
  q->quit = true;
  q->quitCode = exitCode;
  q->wake.notify_all();
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Only the headless display's waits can have nothing left to come: a real display brings input.
  const bool headless = !Backend::active();
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  auto q = wm.currentQueue();
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !wm.find(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  DisplayMarks::looked(wm, q->threadId);
  while (!fetch(lock, *q, msg, hwnd, filterMin, filterMax, true)) {
    if (t_procedureDepth > 0 && q->timers.empty() && headless && runningUnderTest()) failNestedWait();
    DisplayMarks::looked(wm, q->threadId);
    DisplayMarks::foundNothing(q->threadId, !hwnd && !filterMin && !filterMax);
    waitForWork(lock, *q, hwnd);
  }
  recordRetrieved(*q, *msg);
  return msg->message != WM_QUIT;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (Backend* backend = Backend::active()) backend->waitForEvents(0);
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  auto q = wm.currentQueue();
  MSG m{};
  DisplayMarks::looked(wm, q->threadId);
  if (!fetch(lock, *q, &m, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)) {
    DisplayMarks::foundNothing(q->threadId, !hwnd && !filterMin && !filterMax);
    return FALSE;
  }
  if (msg) *msg = m;
  if (removeFlags & PM_REMOVE) recordRetrieved(*q, m);
  return TRUE;
}

BOOL WaitMessage() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  auto q = wm.currentQueue();
  MSG m;
  if (!fetch(lock, *q, &m, nullptr, 0, 0, false)) waitForWork(lock, *q, nullptr);
  return TRUE;
}

BOOL InSendMessage() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  return wm.currentQueue()->sendDepth > 0;
}

DWORD InSendMessageEx(LPVOID) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  const SentMessage* s = t_handling;
  if (!s || wm.currentQueue()->sendDepth == 0) return ISMEX_NOSEND;
  // A message from this process's other threads has a waiting sender unless it was notified.
  DWORD how = (s->remote || s->sender) ? ISMEX_SEND : ISMEX_NOTIFY;
  bool replied = s->done || (s->remote && s->remote->replied());
  return how | (replied ? ISMEX_REPLIED : 0);
}

DWORD GetMessageTime() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  return wm.currentQueue()->lastTime;
}

DWORD GetMessagePos() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  POINT p = wm.currentQueue()->lastPos;
  return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  auto& wm = wmgr();
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure of a live timer is called: a forged WM_TIMER cannot jump anywhere.
    TIMERPROC proc = nullptr;
    {
      UiLock lock(wm.mutex());
      auto q = wm.currentQueue();
      for (const Timer& t : q->timers)
        if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam)
          proc = t.proc;
    }
    ProcedureCall call;
    if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(UiClock::nowMs()));
    return 0;
  }
  if (!msg->hwnd) return 0;
  WNDPROC proc;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(msg->hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->threadId != currentThreadId()) return 0;
    proc = w->proc;
  }
  ProcedureCall call;
  return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}
