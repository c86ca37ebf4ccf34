#include "platform/ui/SessionWindows.h"

#include "platform/base/Process.h"
#include "platform/ipc/ThreadInbox.h"
#include "platform/ipc/WindowBus.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/Backend.h"
#include "platform/ui/PointerMessages.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/WindowOps.h"

namespace skarn {

namespace {

using ipc::IncomingMessage;

bool isTypedKey(WindowManager& wm, const Window& w, UINT message) {
  return message >= WM_KEYFIRST && message <= WM_KEYLAST && w.parent == wm.desktop();
}

// Runs on the bus's receiver thread: queue the message for the thread owning the window. Sent
// messages and calls wait with the messages other threads sent, so a thread waiting on its own
// send keeps serving them; posted ones join the posted messages.
bool deliver(std::shared_ptr<IncomingMessage> message) {
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  Window* w = wm.find(message->hwnd());
  if (!w || w->handle == wm.desktop() || !w->queue || !w->queue->alive) return false;
  std::shared_ptr<MessageQueue> queue = w->queue;
  auto& q = *queue;
  if (message->kind() == IncomingMessage::Kind::Posted) {
    q.posted.push_back({MSG{w->handle, message->message(), message->wParam(), message->lParam(),
                            static_cast<DWORD>(UiClock::nowMs()), wm.cursor},
                        isTypedKey(wm, *w, message->message())});
  } else {
    auto s = std::make_shared<SentMessage>();
    s->hwnd = message->hwnd();
    s->message = message->message();
    s->wParam = message->wParam();
    s->lParam = message->lParam();
    s->remote = std::move(message);
    q.sent.push_back(std::move(s));
    ++q.remoteArrivals;
  }
  // Woken after the lock is let go, so the thread does not wake only to wait for the lock. A
  // thread waiting for display events is woken through the display.
  lock.unlock();
  q.wake.notify_all();
  if (Backend* backend = Backend::active()) backend->wake();
  return true;
}

}  // namespace

// Keys another process typed into one of our top-level windows go to the control that has the
// keyboard focus inside that window, as a person's keys would (the other process cannot see our
// child windows). Lock held.
HWND SessionWindows::typedKeyTarget(WindowManager& wm, HWND topLevel) {
  const Window* w = wm.find(topLevel);
  if (!w || !w->queue) return topLevel;
  HWND focus = w->queue->focus;
  return focus && focus != topLevel && isDescendantLocked(wm, topLevel, focus) ? focus : topLevel;
}

// Wakes a thread waiting in its message loop when a call comes to its apartment.
static void wakeQueue(DWORD thread) {
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  if (auto q = wm.queueOf(thread)) q->wake.notify_all();
}

void SessionWindows::install() {
  ipc::WindowBus::setLocalDelivery({deliver, {}, [](HWND, UINT message, WPARAM wParam) {
                                      return IsDeclaredPointerMessage(message, wParam);
                                    }});
  ipc::ThreadInbox::setPump({wakeQueue, waitForRemote});
}

void SessionWindows::sync(HWND hwnd) {
  auto& wm = WindowManager::get();
  ipc::WindowInfo info;
  bool topLevel = false;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    topLevel = w && w->handle != wm.desktop() && w->parent == wm.desktop() && !w->isChild() && !w->destroying;
    if (topLevel) {
      info = {hwnd,
              w->threadId,
              (w->style & WS_VISIBLE) != 0,
              !(w->style & WS_DISABLED),
              (w->style & WS_MAXIMIZE) != 0,
              w->cls ? w->cls->name : std::string(),
              w->text};
      info.iconic = (w->style & WS_MINIMIZE) != 0;
      info.popup = (w->style & WS_POPUP) != 0;
      info.owner = w->owner;
      info.process = GetCurrentProcessId();
    }
  }
  auto old = ipc::WindowDirectory::local(hwnd);
  if (!topLevel) {
    if (old) ipc::WindowDirectory::withdraw(hwnd);
    return;
  }
  if (old && *old == info) return;
  ipc::WindowDirectory::publish(info);
}

void SessionWindows::forget(HWND hwnd) {
  ipc::WindowDirectory::withdraw(hwnd);
}

void SessionWindows::postToLocalTopLevels(UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& wm = WindowManager::get();
  std::vector<HWND> tops;
  {
    UiLock lock(wm.mutex());
    tops = wm.find(wm.desktop())->children;
  }
  for (HWND h : tops) PostMessage(h, msg, wParam, lParam);
}

bool SessionWindows::isForeign(HWND hwnd) {
  if (!hwnd || ipc::WindowDirectory::slotOf(hwnd) == 0) return false;
  bool listed;
  {
    auto& wm = WindowManager::get();
    UiLock lock(wm.mutex());
    listed = wm.find(hwnd) != nullptr;
  }
  return isForeign(hwnd, listed);
}

bool SessionWindows::isForeign(HWND hwnd, bool listed) {
  // The common case, a window of ours made under the slot we have now, is told without the bus.
  if (listed && ipc::WindowDirectory::slotOf(hwnd) == ipc::WindowDirectory::handleSlot()) return false;
  // Our present slot, not the one older windows of ours may carry: a handle of our slot is ours
  // (or no window), never sent through the bus, so a call can never come back here.
  if (!hwnd || ipc::WindowDirectory::slotOf(hwnd) == 0 || ipc::WindowDirectory::isLocal(hwnd)) return false;
  if (!listed) return true;
  // Made under an earlier slot, which another process may hold now. Only then is the directory
  // read, so an ordinary call on our own window never touches it.
  return ipc::WindowDirectory::lookup(hwnd).has_value();
}

}  // namespace skarn
