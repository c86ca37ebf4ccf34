/*
 * Carries window messages between processes over the bus, both ways. The sending side checks that
 * the handle belongs to another process's slot, turns the message into a fixed-order payload
 * (WM_COPYDATA and WM_DDE_EXECUTE data copied by value, their lParam zeroed), and starts or posts
 * it on the bus. The receiving side, registered as a bus handler while the library loads, decodes
 * the same fields, refuses pointer messages and hung targets, and hands an IncomingMessage to the
 * installed LocalDelivery. Messages whose answer someone waits for are timestamped in a shared
 * multimap until answered, which is what age-based hung detection reads. Every answer payload is a
 * 32-bit error followed by a 64-bit result.
 */
#include "platform/ipc/WindowBus.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/GlobalMemory.h"
#include "platform/base/LastError.h"
#include "platform/ipc/Frame.h"
#include "platform/ipc/LocalWindows.h"
#include "platform/ipc/WindowDirectory.h"

namespace skarn::ipc {
namespace {

// Values of the request's data-kind field; serveIncoming refuses anything above kDdeCommand as a
// bad request.
enum DataKind : uint32_t { kNoData = 0, kCopyData = 1, kDdeCommand = 2 };
// The request's kind: IncomingMessage::Kind's numbers, and this one.
constexpr uint32_t kWireNotification = 5;

// Guards delivery(); currentDelivery copies it under this lock, so the receiver thread calls the
// hooks without holding it.
std::mutex g_busMutex;
LocalDelivery& delivery() {
  static LocalDelivery d;
  return d;
}
// Read by each hungByAge check; setHungThreshold changes it with no other lock.
std::atomic<uint32_t> g_hungMs{WindowBus::kHungMs};

// Sent messages handed over and not yet answered, by the thread (or window) they wait for.
std::mutex g_waitingMutex;
// One entry per handed-over message still awaiting an answer, with the time it was handed over; a
// key can hold several entries when several callers wait on the same thread.
std::multimap<uintptr_t, std::chrono::steady_clock::time_point>& waiting() {
  static std::multimap<uintptr_t, std::chrono::steady_clock::time_point> m;
  return m;
}

// A window published by this process keys to its thread, so one stuck message makes every window
// of that thread look hung; any other handle keys to its own value.
uintptr_t waitKey(HWND hwnd) {
  auto info = WindowDirectory::local(hwnd);
  return info ? info->thread : reinterpret_cast<uintptr_t>(hwnd);
}

// True when any entry under the same key is at least g_hungMs old; with 5000 ms, a message waiting
// since 6 s ago makes the window hung, one waiting 2 s does not.
bool hungByAge(HWND hwnd) {
  auto limit = std::chrono::steady_clock::now() - std::chrono::milliseconds(g_hungMs.load());
  std::lock_guard lock(g_waitingMutex);
  auto [from, to] = waiting().equal_range(waitKey(hwnd));
  for (auto it = from; it != to; ++it)
    if (it->second <= limit) return true;
  return false;
}

// The layout resultOf and errorOf read back: error word first, then the result.
std::vector<uint8_t> answer(DWORD error, LRESULT result) {
  return PayloadWriter().u32(error).u64(static_cast<uint64_t>(result)).take();
}

// Returns a copy of the installed delivery, or, while none has a deliver function, one that uses
// LocalWindows::deliver and leaves the isHung and carriesPointer hooks unset.
LocalDelivery currentDelivery() {
  std::lock_guard lock(g_busMutex);
  if (delivery().deliver) return delivery();
  LocalDelivery fallback;
  fallback.deliver = LocalWindows::deliver;
  return fallback;
}

// Reads the fields in the exact order encode writes them; data longer than kMaxCopyData fails the
// read.
void serveIncoming(uint32_t from, std::vector<uint8_t> payload, Bus::Reply reply) {
  PayloadReader r(payload);
  uint32_t wireKind = r.u32();
  HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(r.u32()));
  UINT message = r.u32();
  WPARAM wParam = static_cast<WPARAM>(r.u64());
  LPARAM lParam = static_cast<LPARAM>(r.u64());
  UINT flags = r.u32();
  uint32_t dataKind = r.u32();
  ULONG_PTR dwData = static_cast<ULONG_PTR>(r.u64());
  std::string data = r.bytes(kMaxCopyData);
  // A short read, trailing bytes, a kind above the notification number or an unknown data kind are
  // answered BadRequest with an empty payload, so errorOf reports ERROR_INVALID_PARAMETER.
  if (r.failed() || !r.atEnd() || wireKind > kWireNotification || dataKind > kDdeCommand) {
    reply(Status::BadRequest, {});
    return;
  }
  // A notification is served as a sent message whose answer nobody waits for.
  bool notification = wireKind == kWireNotification;
  // Past the range check, a wire kind below 5 maps straight onto the Kind enumerators in
  // declaration order.
  auto kind = notification ? IncomingMessage::Kind::Sent : static_cast<IncomingMessage::Kind>(wireKind);
  LocalDelivery d = currentDelivery();
  // Only sent and posted messages face the pointer checks; the call kinds carry nothing but an
  // argument in wParam.
  bool windowMessage = kind == IncomingMessage::Kind::Sent || kind == IncomingMessage::Kind::Posted;
  if (windowMessage) {
    // Copied data counts only when it belongs to its message: WM_COPYDATA with kCopyData passes
    // even when a pointer table lists it, while WM_COPYDATA with kDdeCommand, or data on any other
    // message, is refused.
    bool copied = (message == kWmCopyData && dataKind == kCopyData) ||
                  (message == kWmDdeExecute && dataKind == kDdeCommand);
    bool pointer =
        WindowBus::carriesPointer(message) || (d.carriesPointer && d.carriesPointer(hwnd, message, wParam));
    if ((pointer && !copied) || (dataKind != kNoData && !copied)) {
      reply(Status::Refused, answer(ERROR_INVALID_PARAMETER, 0));
      return;
    }
  }
  // Checked for every kind, and only when the sender asked for it; the installed isHung hook wins
  // over the age check.
  if ((flags & kSmtoAbortIfHung) && (d.isHung ? d.isHung(hwnd) : hungByAge(hwnd))) {
    reply(Status::Hung, answer(ERROR_TIMEOUT, 0));
    return;
  }
  // Posted messages and notifications never enter the waiting map, since nobody waits for them and
  // they must not make a window look hung.
  bool tracked = kind != IncomingMessage::Kind::Posted && !notification;
  uintptr_t key = waitKey(hwnd);
  // Set only when tracked; removed again by the first answer that passes through done.
  std::multimap<uintptr_t, std::chrono::steady_clock::time_point>::iterator slot;
  if (tracked) {
    std::lock_guard lock(g_waitingMutex);
    slot = waiting().emplace(key, std::chrono::steady_clock::now());
  }
  // For tracked messages, done removes the waiting entry on its first call only, through a shared
  // flag, and forwards every call to reply.
  Bus::Reply done = reply;
  if (tracked) {
    auto once = std::make_shared<std::atomic<bool>>(false);
    done = [reply, slot, once](Status s, std::vector<uint8_t> out) {
      if (!once->exchange(true)) {
        std::lock_guard lock(g_waitingMutex);
        waiting().erase(slot);
      }
      reply(s, std::move(out));
    };
  }
  auto msg = std::make_shared<IncomingMessage>(kind, hwnd, message, wParam, lParam, from, done);
  // Each attach points lParam at a copy owned by msg, which is why msg must outlive the handling
  // of the message.
  if (dataKind == kCopyData) msg->attachCopyData(dwData, std::move(data));
  if (dataKind == kDdeCommand) msg->attachDdeCommand(data);
  // The refusal goes through done rather than reply, so the waiting entry is removed as well.
  if (!d.deliver(msg)) {
    done(Status::Refused, answer(ERROR_INVALID_WINDOW_HANDLE, 0));
    msg->reply(0);  // already answered: ignored
  }
}

// One handler serves both ops: startRequest sends sent messages as WindowMessage and the call
// kinds as WindowCall, and sendOneWay uses WindowMessage.
struct HandlerSetup {
  HandlerSetup() {
    auto handler = [](uint32_t from, std::vector<uint8_t> payload, Bus::Reply reply) {
      serveIncoming(from, std::move(payload), std::move(reply));
    };
    Bus::setHandler(Op::WindowMessage, handler);
    Bus::setHandler(Op::WindowCall, handler);
  }
};

// Registered as the library loads, so any process of ours answers window messages.
const HandlerSetup g_handlerSetup;

// Builds the request; false (with *error) when the message cannot cross.
bool encode(uint32_t kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
            std::vector<uint8_t>* out, DWORD* error) {
  using Kind = IncomingMessage::Kind;
  // Only sent, posted and notified messages get their data copied; the call kinds pass lParam as a
  // plain number.
  uint32_t dataKind = kNoData;
  ULONG_PTR dwData = 0;
  std::string data;
  if (kind == static_cast<uint32_t>(Kind::Sent) || kind == static_cast<uint32_t>(Kind::Posted) ||
      kind == kWireNotification) {
    // The pointer in lParam means nothing in the other process, so the bytes go by value and
    // lParam goes out as 0.
    if (message == kWmCopyData && lParam) {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      // Zero bytes with a null pointer passes and sends empty data; more than kMaxCopyData bytes,
      // or bytes with no pointer, is ERROR_INVALID_PARAMETER.
      if (cds->cbData > kMaxCopyData || (cds->cbData && !cds->lpData)) {
        *error = ERROR_INVALID_PARAMETER;
        return false;
      }
      dataKind = kCopyData;
      dwData = cds->dwData;
      data.assign(static_cast<const char*>(cds->lpData), cds->cbData);
      lParam = 0;
    } else if (message == kWmDdeExecute && lParam) {
      // The block stays with the caller: it is only locked, read and unlocked here.
      HGLOBAL block = reinterpret_cast<HGLOBAL>(lParam);
      SIZE_T size = GlobalSize(block);
      const char* text = static_cast<const char*>(GlobalLock(block));
      if (!text || size > kMaxCopyData) {
        if (text) GlobalUnlock(block);
        *error = ERROR_INVALID_PARAMETER;
        return false;
      }
      // The text ends at the first NUL within the block; a 16-byte block holding a 6-character
      // command sends 6 bytes.
      data.assign(text, strnlen(text, size));
      GlobalUnlock(block);
      dataKind = kDdeCommand;
      lParam = 0;
    }
  }
  // Must match serveIncoming's reads field for field; the 32-bit handle loses nothing, because
  // slotOf gives slot 0 above 0x7FFFFFFF and startRequest refuses slot 0.
  PayloadWriter w;
  w.u32(kind)
      .u32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)))
      .u32(message)
      .u64(static_cast<uint64_t>(wParam))
      .u64(static_cast<uint64_t>(lParam))
      .u32(flags)
      .u32(dataKind)
      .u64(dwData)
      .bytes(data);
  *out = w.take();
  return true;
}

// Local failures come back as an already-completed call, so callers read them through errorOf
// exactly like remote refusals.
std::shared_ptr<PendingCall> failed(DWORD error) {
  auto call = std::make_shared<PendingCall>();
  call->complete(Status::Refused, answer(error, 0));
  return call;
}

// The slot of the process that owns `hwnd`, or 0 when no other process can: a null slot, or our
// own (this process's windows are served here, never through the bus).
uint32_t peerSlotOf(HWND hwnd) {
  uint32_t slot = WindowDirectory::slotOf(hwnd);
  return slot == 0 || slot == Bus::get().slot() ? 0 : slot;
}

// Returns a PendingCall in every case; no bus traffic happens when the slot or the encoding fails.
std::shared_ptr<PendingCall> startRequest(IncomingMessage::Kind kind, HWND hwnd, UINT message, WPARAM wParam,
                                          LPARAM lParam, UINT flags, std::function<void()> onDone) {
  uint32_t slot = peerSlotOf(hwnd);
  std::vector<uint8_t> payload;
  DWORD error = ERROR_SUCCESS;
  if (slot == 0) error = ERROR_INVALID_WINDOW_HANDLE;
  if (!error) encode(static_cast<uint32_t>(kind), hwnd, message, wParam, lParam, flags, &payload, &error);
  if (error) {
    auto call = failed(error);
    if (onDone) call->onDone(std::move(onDone));
    return call;
  }
  Op op = kind == IncomingMessage::Kind::Sent ? Op::WindowMessage : Op::WindowCall;
  return Bus::get().start(slot, op, std::move(payload), std::move(onDone));
}

}  // namespace

// ---- IncomingMessage ----

IncomingMessage::IncomingMessage(Kind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                 uint32_t fromSlot, Bus::Reply reply)
    : m_kind(kind),
      m_hwnd(hwnd),
      m_message(message),
      m_wParam(wParam),
      m_lParam(lParam),
      m_from(fromSlot),
      m_reply(std::move(reply)) {}

// m_block is freed here, so the DDE lParam stays valid only as long as this object.
IncomingMessage::~IncomingMessage() {
  reply(0);
  if (m_block) GlobalFree(m_block);
}

// A posted message still becomes replied, so later reply or fail calls stay silent.
void IncomingMessage::reply(LRESULT result) {
  if (m_replied) return;
  m_replied = true;
  if (m_reply && m_kind != Kind::Posted) m_reply(Status::Ok, answer(ERROR_SUCCESS, result));
}

void IncomingMessage::fail(DWORD error) {
  if (m_replied) return;
  m_replied = true;
  if (m_reply && m_kind != Kind::Posted) m_reply(Status::Refused, answer(error, 0));
}

// m_copyData points into m_data and lParam points at m_copyData; the class is non-copyable, so
// these addresses stay valid. Empty data gives a null lpData.
void IncomingMessage::attachCopyData(ULONG_PTR dwData, std::string data) {
  m_data = std::move(data);
  m_copyData = {dwData, static_cast<DWORD>(m_data.size()), m_data.empty() ? nullptr : m_data.data()};
  m_lParam = reinterpret_cast<LPARAM>(&m_copyData);
}

// Copies the text plus its NUL terminator into a new moveable block; if allocation fails, lParam
// keeps the 0 the sender put there.
void IncomingMessage::attachDdeCommand(const std::string& text) {
  m_block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!m_block) return;
  char* p = static_cast<char*>(GlobalLock(m_block));
  std::memcpy(p, text.c_str(), text.size() + 1);
  GlobalUnlock(m_block);
  m_lParam = reinterpret_cast<LPARAM>(m_block);
}

// ---- WindowBus ----

void WindowBus::setLocalDelivery(LocalDelivery d) {
  std::lock_guard lock(g_busMutex);
  delivery() = std::move(d);
}

// Affects the next hungByAge check; unused while an isHung hook is installed.
void WindowBus::setHungThreshold(uint32_t ms) {
  g_hungMs = ms;
}

// A linear scan of the fixed table, then the range check.
bool WindowBus::carriesPointer(UINT m) {
  static const UINT table[] = {
      0x0001, 0x000C, 0x000D, 0x001A, 0x001B, 0x0024, 0x002B, 0x002C, 0x002D, 0x0039,  //
      0x0046, 0x0047, 0x004A, 0x004E, 0x0053, 0x007C, 0x007D, 0x0081, 0x0083, 0x0087,  //
      0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00C2, 0x00C4, 0x00CB, 0x00D0, 0x00D1,  // edit
      0x0143, 0x0145, 0x0148, 0x014A, 0x014C, 0x014D, 0x0152, 0x0158,                  // combo box
      0x0180, 0x0181, 0x0189, 0x018C, 0x018D, 0x018F, 0x0191, 0x0192, 0x0198, 0x01A2,  // list box
      0x0213, 0x0214, 0x0216, 0x0220, 0x0229, 0x0233, 0x030B, 0x030C,                  //
      0x03E2, 0x03E5, 0x03E7, 0x03E8,                                                  // DDE with blocks
  };
  for (UINT t : table)
    if (t == m) return true;
  return m >= 0x1000 && m < 0x1400;  // list view, tree view, header and tab control messages
}

std::shared_ptr<PendingCall> WindowBus::startSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                  UINT flags, std::function<void()> onDone) {
  return startRequest(IncomingMessage::Kind::Sent, hwnd, message, wParam, lParam, flags, std::move(onDone));
}

// The argument travels as wParam; message, lParam and flags go out as 0.
std::shared_ptr<PendingCall> WindowBus::startCall(HWND hwnd, IncomingMessage::Kind kind, int argument) {
  return startRequest(kind, hwnd, 0, static_cast<WPARAM>(argument), 0, 0, {});
}

LRESULT WindowBus::resultOf(const PendingCall& call) {
  PayloadReader r(call.payload());
  r.u32();
  return static_cast<LRESULT>(r.u64());
}

// A Refused answer with a missing or zero error word reads as ERROR_ACCESS_DENIED; any status not
// listed becomes ERROR_INVALID_WINDOW_HANDLE.
DWORD WindowBus::errorOf(const PendingCall& call) {
  switch (call.status()) {
    case Status::Ok:
      return ERROR_SUCCESS;
    case Status::Timeout:
    case Status::Hung:
      return ERROR_TIMEOUT;
    case Status::Refused: {
      PayloadReader r(call.payload());
      DWORD e = r.u32();
      return r.failed() || !e ? ERROR_ACCESS_DENIED : e;
    }
    case Status::BadRequest:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_INVALID_WINDOW_HANDLE;
  }
}

namespace {

// Posts or notifies: a one-way frame, so nobody waits for an answer.
BOOL sendOneWay(uint32_t kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD pointerError) {
  // The caller picks the pointer error: post uses ERROR_INVALID_PARAMETER, notify
  // kErrorMessageSyncOnly. On failure the last error is set and FALSE returned; a bus post that is
  // not Ok reads as ERROR_INVALID_WINDOW_HANDLE.
  uint32_t slot = peerSlotOf(hwnd);
  std::vector<uint8_t> payload;
  DWORD error = slot ? ERROR_SUCCESS : ERROR_INVALID_WINDOW_HANDLE;
  // Pointer messages are sent and waited for, never posted (WM_DDE_EXECUTE, whose text is copied,
  // excepted).
  if (!error && WindowBus::carriesPointer(message) && message != kWmDdeExecute) error = pointerError;
  if (!error) encode(kind, hwnd, message, wParam, lParam, 0, &payload, &error);
  if (!error && Bus::get().post(slot, Op::WindowMessage, std::move(payload)) != Status::Ok)
    error = ERROR_INVALID_WINDOW_HANDLE;
  if (error) SetLastError(error);
  return error == ERROR_SUCCESS;
}

}  // namespace

BOOL WindowBus::post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return sendOneWay(static_cast<uint32_t>(IncomingMessage::Kind::Posted), hwnd, message, wParam, lParam,
                    ERROR_INVALID_PARAMETER);
}

BOOL WindowBus::notify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Checked here because sendOneWay exempts WM_DDE_EXECUTE from its pointer check so that it can
  // be posted.
  if (message == kWmDdeExecute) {
    SetLastError(kErrorMessageSyncOnly);
    return FALSE;
  }
  return sendOneWay(kWireNotification, hwnd, message, wParam, lParam, kErrorMessageSyncOnly);
}

}  // namespace skarn::ipc
