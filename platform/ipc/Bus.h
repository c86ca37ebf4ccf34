// The session bus endpoint of this process.
//
// Each process that uses the bus owns a process slot (ProcessSlot.h) and listens on the Unix
// stream socket "bus.<slot>" of the runtime folder. One receiver thread per process accepts
// connections, reads frames (Frame.h) from every connection, completes the calls this process
// made and hands each incoming request to the handler registered for its operation code. Every
// peer is checked to run as the same user (SO_PEERCRED), on both ends of a connection.
//
// Calls are asynchronous underneath (start() returns a PendingCall) so that a thread waiting for a
// reply can keep serving work sent to it; call() is the plain blocking form with a time-out. A
// peer that dies or closes its end completes every call waiting on it with Status::PeerGone.
//
// The endpoint is started on first use and restarted when the runtime folder changes (tests move
// SKARN_HOME for every case).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace skarn {
class WakeEvent;
}

namespace skarn::ipc {

enum class Status : uint32_t {
  Ok = 0,
  Timeout = 1,     // no reply within the time allowed
  PeerGone = 2,    // the peer closed the connection or died before replying
  NoPeer = 3,      // nobody listens for that slot
  Refused = 4,     // the peer runs as another user, or refused the request
  BadRequest = 5,  // malformed or oversized request
  NoHandler = 6,   // the peer serves no such operation
  Hung = 7,        // the peer's receiving thread is not answering (SMTO_ABORTIFHUNG)
};

// Operation codes of the frames. Each layer that serves requests registers its own.
enum class Op : uint16_t {
  Echo = 1,           // replies with the request's payload (a liveness and speed probe)
  WindowMessage = 2,  // a sent or posted window message (RemoteWindows.h)
  WindowCall = 3,     // ShowWindow / SetForegroundWindow on a window of the peer
  ComCall = 4,        // a call on an object of one of the peer's apartments (platform/com)
  ComRefs = 5,        // reference counts of the peer's exported objects (platform/com)
  ComActivate = 6,    // creating an object of a class the peer serves (platform/com)
};

class PendingCall {
 public:
  bool done() const;
  // Waits until the reply arrives or `deadline` passes; true when done.
  bool waitUntil(std::chrono::steady_clock::time_point deadline);
  Status status() const;
  const std::vector<uint8_t>& payload() const;  // valid once done
  // Runs `f` once the call completes (at once when it is already done), on the thread that
  // completes it (usually the receiver thread): it must only wake the waiting thread.
  void onDone(std::function<void()> f);

  // Completes the call (first completion wins).
  void complete(Status status, std::vector<uint8_t> payload);

 private:
  friend class Bus;
  std::weak_ptr<void> m_connection;  // where the answer comes from (Bus::receive)
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::atomic<bool> m_done{false};  // set last, under the mutex; read without it by done()
  Status m_status = Status::Ok;
  std::vector<uint8_t> m_payload;
  std::function<void()> m_onDone;
};

class Bus {
 public:
  // Answers a request; may be called from any thread, at most once (later calls do nothing).
  // For a one-way frame it does nothing.
  using Reply = std::function<void(Status, std::vector<uint8_t>)>;
  // Serves a request on the receiver thread. It must not block: work for another thread is
  // handed over together with `reply`.
  using Handler = std::function<void(uint32_t fromSlot, std::vector<uint8_t> payload, Reply reply)>;

  // This process's endpoint, started on first use. Throws std::runtime_error when the runtime
  // folder is not private to this user or no slot is free.
  static Bus& get();
  // The endpoint already started (null when none), without looking whether the runtime folder
  // changed: for a thread that waits on a call or a request of the running endpoint.
  static Bus* running();
  // Stops the endpoint (tests; the next get() starts a new one).
  static void shutdown();
  // Handlers are process-wide and survive a restart of the endpoint.
  static void setHandler(Op op, Handler handler);
  // Called (on the receiver thread) with a peer's slot when a connection to or from it ends,
  // which is how a process learns that a client died. Process-wide, like the handlers.
  static void setPeerGoneHandler(std::function<void(uint32_t slot)> handler);

  ~Bus();
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  uint32_t slot() const;
  const std::filesystem::path& folder() const { return m_folder; }
  // The socket of a slot; throws std::runtime_error when the path does not fit a socket name.
  static std::filesystem::path socketPath(const std::filesystem::path& folder, uint32_t slot);

  // Sends a request to the process of `slot`. Never blocks for long: a failure to reach the peer
  // completes the call at once. `onDone` is installed before the request leaves.
  std::shared_ptr<PendingCall> start(uint32_t slot, Op op, std::vector<uint8_t> payload,
                                     std::function<void()> onDone = {});
  // Gives up a call (after a time-out): its reply, if one comes, is dropped.
  void abandon(const std::shared_ptr<PendingCall>& call);
  // Looks for frames on the calling thread until `call` is done, `stop()` holds or `until`
  // passes, yielding between looks: on the connection `call` waits on, so a thread that spins for
  // its answer takes it in itself instead of being woken by the receiver thread; without a call,
  // on the connection of the latest request sent to this process, so a thread that has just
  // served a request takes in the next one itself. Meanwhile the receiver thread leaves that
  // connection to this thread; a look that ends at `until` hands it straight back. True when
  // `call` is done.
  //
  // With `sleep`, a look that ends unanswered is followed by a sleep on that connection together
  // with `sleep->wake` until `sleep->until`: bytes that come wake this thread,
  // which takes them in itself (the answer, or another thread's frames, which it hands on as the
  // receiver thread would), so an answer wakes its caller without the receiver thread. It returns
  // when `call` is done, `stop()` holds after a frame, the descriptor was set (which it takes
  // back), the connection ends or `sleep->until` passes; meanwhile the receiver thread leaves the
  // connection alone, and takes it back when the last thread sleeping on it wakes. Another thread
  // may take the answer in: the caller has the call's completion set the descriptor (onDone).
  struct Sleep {
    WakeEvent* wake = nullptr;
    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max();
  };
  bool lookFor(const PendingCall* call, std::chrono::steady_clock::time_point until,
               const std::function<bool()>& stop = {}, const Sleep* sleep = nullptr);

  struct Result {
    Status status;
    std::vector<uint8_t> payload;
  };
  Result call(uint32_t slot, Op op, std::vector<uint8_t> payload, uint32_t timeoutMs);
  // A one-way frame: Ok once it is queued for the peer.
  Status post(uint32_t slot, Op op, std::vector<uint8_t> payload);

 private:
  class Impl;
  explicit Bus(std::string key);
  std::string m_key;
  std::filesystem::path m_folder;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace skarn::ipc
