// Window messages between processes.
//
// Sending side (the UI layer calls these for a window whose handle is not its own, see
// WindowDirectory::isLocal): startSend() sends and returns at once with a PendingCall the caller
// waits on while it keeps serving messages sent to its own thread; post() queues and returns.
// A handle of this process's own slot never goes out: a window of ours is handled here, so such a
// handle is no window and the call fails with ERROR_INVALID_WINDOW_HANDLE (a call can never come
// back to the process that made it). Only numbers cross: WM_COPYDATA (its COPYDATASTRUCT and data) and
// WM_DDE_EXECUTE (the command text in the global block lParam names) are copied by value, at most
// kMaxCopyData bytes.
//
// Receiving side: the receiver thread checks each message and hands it to the LocalDelivery the
// UI layer installed, which puts it on the queue of the thread owning the window. A message whose
// wParam or lParam is a pointer (carriesPointer) is refused. Until the UI layer installs its own
// delivery, messages go to windows made with LocalWindows (LocalWindows.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/ipc/Bus.h"
#include "platform/ipc/CopyData.h"

namespace skarn::ipc {

constexpr UINT kWmCopyData = 0x004A;
constexpr UINT kWmDdeExecute = 0x03E8;
constexpr UINT kSmtoAbortIfHung = 0x0002;
constexpr size_t kMaxCopyData = 4u << 20;
// SendNotifyMessage of a message whose wParam or lParam is a pointer, to another thread.
constexpr DWORD kErrorMessageSyncOnly = 1159;

// A message that came from another process, owning the copies made for it. Keep it alive until
// the message has been handled: lParam of WM_COPYDATA / WM_DDE_EXECUTE points into it.
class IncomingMessage {
 public:
  // Sent includes notifications (SendNotifyMessage), whose answer nobody waits for.
  enum class Kind { Sent, Posted, ShowWindow, SetForeground, EnableWindow };
  IncomingMessage(Kind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t fromSlot,
                  Bus::Reply reply);
  ~IncomingMessage();  // a sent message never answered is answered 0, so the sender never hangs
  IncomingMessage(const IncomingMessage&) = delete;
  IncomingMessage& operator=(const IncomingMessage&) = delete;

  Kind kind() const { return m_kind; }
  HWND hwnd() const { return m_hwnd; }
  UINT message() const { return m_message; }
  WPARAM wParam() const { return m_wParam; }
  LPARAM lParam() const { return m_lParam; }
  uint32_t fromSlot() const { return m_from; }
  // Answers the sender (ReplyMessage, or the window procedure's result); later answers are
  // ignored. Does nothing for posted messages.
  void reply(LRESULT result);
  // Answers the sender with a failure instead (it gets `error`, e.g. ERROR_INVALID_WINDOW_HANDLE
  // when the window is not this process's); like reply, only the first answer counts.
  void fail(DWORD error);
  bool replied() const { return m_replied; }

  // Receiving side: attach the copied data (used while decoding).
  void attachCopyData(ULONG_PTR dwData, std::string data);
  void attachDdeCommand(const std::string& text);

 private:
  Kind m_kind;
  HWND m_hwnd;
  UINT m_message;
  WPARAM m_wParam;
  LPARAM m_lParam;
  uint32_t m_from;
  Bus::Reply m_reply;
  bool m_replied = false;
  std::string m_data;
  COPYDATASTRUCT m_copyData{};
  HGLOBAL m_block = nullptr;
};

// What the UI layer installs to receive messages from other processes. Called on the receiver
// thread: hand the message over, never block.
struct LocalDelivery {
  // Queue the message for the thread owning its window. False when the window does not exist
  // here (the sender gets ERROR_INVALID_WINDOW_HANDLE).
  std::function<bool(std::shared_ptr<IncomingMessage>)> deliver;
  // True when the thread owning `hwnd` has not taken messages for a while (SMTO_ABORTIFHUNG).
  // When unset, a window is hung while a message sent to it has waited unanswered kHungMs.
  std::function<bool(HWND)> isHung;
  // More messages that carry pointers (beyond the built-in table): those the application
  // declared, some only for certain wParam codes. Checked before the message is queued.
  std::function<bool(HWND, UINT, WPARAM)> carriesPointer;
};

class WindowBus {
 public:
  static constexpr uint32_t kHungMs = 5000;

  // Replaces the delivery (the UI layer calls this once at start-up).
  static void setLocalDelivery(LocalDelivery delivery);
  // The built-in table of messages whose wParam or lParam is a pointer.
  static bool carriesPointer(UINT message);
  // How long an unanswered message makes its window hung (helper programs in tests shorten it).
  static void setHungThreshold(uint32_t ms);

  // Sends to a window of another process. The pending call completes with Status::Ok and the
  // result (resultOf), or an error: NoPeer / PeerGone (the process is gone), Refused (a pointer
  // message, or no such window: see lastError), Hung (with kSmtoAbortIfHung), Timeout is left to
  // the waiting caller (abandon the call with Bus::abandon).
  static std::shared_ptr<PendingCall> startSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                UINT flags, std::function<void()> onDone = {});
  static LRESULT resultOf(const PendingCall& call);
  // The Win32 error a failed call stands for.
  static DWORD errorOf(const PendingCall& call);
  static BOOL post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // SendNotifyMessage to a window of another process: handled there as a sent message, its answer
  // dropped; returns once the message is on its way. Pointer messages fail (kErrorMessageSyncOnly).
  static BOOL notify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // ShowWindow / SetForegroundWindow / EnableWindow on a window of another process: the owner does
  // it on the window's thread; the answer is its result.
  static std::shared_ptr<PendingCall> startCall(HWND hwnd, IncomingMessage::Kind kind, int argument);
};

}  // namespace skarn::ipc
