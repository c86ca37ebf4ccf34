// Windows of a process that runs without the UI layer (helper programs, servers): each belongs to
// the thread that made it and has a procedure. Messages from other processes wait in that thread's
// inbox until it serves them: in serveUntil(), or while it waits in send() for an answer of its
// own, so two processes that send to each other do not deadlock. This is the bus's delivery until
// the UI layer installs its own (WindowBus::setLocalDelivery).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/WinTypes.h"
#include "platform/ipc/WindowBus.h"

namespace skarn::ipc {

class LocalWindows {
 public:
  using Proc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

  // A top-level window of the calling thread, published in the session's directory.
  static HWND create(const std::string& className, const std::string& title, Proc proc);
  static void destroy(HWND hwnd);

  // Serves the calling thread's inbox until `done()` holds or `deadline` passes; returns done().
  static bool serveUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);
  // SendMessageTimeout to a window of another process (timeoutMs 0: no limit), serving the
  // calling thread's inbox while it waits. FALSE with *error on failure.
  static BOOL send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, uint32_t timeoutMs,
                   LRESULT* result, DWORD* error);

  // ReplyMessage: answers the message from another process the calling thread is handling now
  // (its procedure's result is then ignored). FALSE when it handles none, or it was answered.
  static BOOL replyMessage(LRESULT result);

  // The delivery WindowBus uses until the UI layer installs its own.
  static bool deliver(std::shared_ptr<IncomingMessage> message);
};

}  // namespace skarn::ipc
