// The bus endpoint's machinery (Bus::Impl), private to Bus.cpp and BusImpl.cpp: Bus.cpp holds its
// sockets, its receiver thread and the waiting on connections, BusImpl.cpp the frames and calls.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ipc/Bus.h"
#include "platform/ipc/BusConnection.h"
#include "platform/ipc/Frame.h"
#include "platform/ipc/ProcessSlot.h"

struct epoll_event;

namespace skarn::ipc {

struct PendingEntry {
  std::shared_ptr<PendingCall> call;
  std::shared_ptr<BusConnection> conn;
};

// A frame's bytes: its header, then its payload.
std::vector<uint8_t> frameBytes(const FrameHeader& h, const std::vector<uint8_t>& payload);

class Bus::Impl {
 public:
  explicit Impl(const std::filesystem::path& folder);
  ~Impl();

  uint32_t slot() const { return m_slot.number(); }
  std::shared_ptr<PendingCall> start(uint32_t slot, Op op, std::vector<uint8_t> payload,
                                     std::function<void()> onDone, FrameKind kind,
                                     std::shared_ptr<BusConnection>* used = nullptr);
  void abandon(const std::shared_ptr<PendingCall>& call);
  bool lookFor(std::shared_ptr<BusConnection> c, const PendingCall* call,
               std::chrono::steady_clock::time_point until, const std::function<bool()>& stop,
               const Bus::Sleep* sleep);

 private:
  void run();
  void serveEvent(const epoll_event& e, std::chrono::steady_clock::time_point* lookUntil);
  void watch(const std::shared_ptr<BusConnection>& c);
  void updateInterest(BusConnection& c);
  int64_t handBack();
  enum class Taken { Frames, Nothing, End };
  Taken receiveOn(const std::shared_ptr<BusConnection>& c);
  void sleepOn(const std::shared_ptr<BusConnection>& c, const PendingCall* call, const Bus::Sleep& sleep,
               const std::function<bool()>& stop);
  void handBackAfterSleep(BusConnection& c, bool took);
  std::shared_ptr<BusConnection> latestRequest();
  void wake();
  void accept();
  bool readFrom(const std::shared_ptr<BusConnection>& c);
  // Appends read bytes and dispatches the whole frames; false when the bytes are not frames or a
  // frame names a slot the peer does not own. `answered` is set when a request was answered
  // while it was dispatched (served on the reading thread).
  bool takeFrames(const std::shared_ptr<BusConnection>& c, const uint8_t* bytes, size_t n,
                  bool* answered = nullptr);
  // Makes room in `c.in` for `need` bytes of a frame of `frameSize` bytes; false when that would
  // pass the budget of the connection's peer, or the bound on all partial frames when no greedier
  // peer can be dropped for it.
  bool holdPartial(BusConnection& c, size_t need, size_t frameSize);
  bool makeRoom(int asking, size_t holding, size_t more, std::vector<int>& victims);
  void drop(int pid);
  void releasePartial(BusConnection& c);
  bool flush(BusConnection& c);  // writeMutex held; false on a write error
  void send(const std::shared_ptr<BusConnection>& c, std::vector<uint8_t> bytes);
  void close(const std::shared_ptr<BusConnection>& c);
  void flushBeforeEnd(const std::vector<std::shared_ptr<BusConnection>>& all);
  bool dispatch(const std::shared_ptr<BusConnection>& c, const FrameHeader& h, std::vector<uint8_t> payload,
                bool* answered);
  bool acceptSender(BusConnection& c, uint32_t from);
  std::shared_ptr<BusConnection> connectTo(uint32_t slot, Status* error);

  std::filesystem::path m_folder;
  std::filesystem::path m_socketPath;
  ProcessSlot m_slot;
  int m_listen = -1;
  int m_spare = -1;  // a descriptor given up to take in and end a connection when none is left
  int m_wake[2] = {-1, -1};
  int m_epoll = -1;
  std::atomic<bool> m_stop{false};
  std::atomic<uint32_t> m_nextId{1};
  // Bytes held for partial frames: all connections, and by peer process (connections' pids).
  std::mutex m_partialMutex;
  size_t m_partial = 0;
  std::unordered_map<int, size_t> m_partialByPeer;
  // Peers dropped for holding too much, until their connections' ends released it, and what they
  // hold (no longer counted against the bound).
  std::unordered_set<int> m_droppedPeers;
  size_t m_droppedBytes = 0;

  std::mutex m_mutex;  // guards the maps below
  std::vector<std::shared_ptr<BusConnection>> m_connections;
  std::map<uint32_t, std::shared_ptr<BusConnection>> m_outgoing;  // by peer slot
  std::unordered_map<uint32_t, PendingEntry> m_pending;           // by call id
  std::vector<std::shared_ptr<BusConnection>> m_fresh;  // connected by other threads, not yet watched
  // The connection the latest request came on (the raw pointer spares the lock when it is the
  // same one as before).
  std::mutex m_latestMutex;
  std::weak_ptr<BusConnection> m_latestRequest;
  std::atomic<const BusConnection*> m_latestRaw{nullptr};
  // The receiver thread's own: the connections in its epoll set, and those it leaves to threads
  // looking at them.
  std::unordered_map<const BusConnection*, std::shared_ptr<BusConnection>> m_watched;
  std::vector<std::shared_ptr<BusConnection>> m_parked;
  // Whether the receiver thread's wait is timed (it comes back to its parked connections soon).
  std::atomic<bool> m_timed{false};
  // Connections a sleeping thread left parked for the receiver thread to take back in time.
  std::mutex m_leftMutex;
  std::vector<std::shared_ptr<BusConnection>> m_left;
  std::atomic<int> m_sleeping{0};  // threads asleep on a connection (they use this endpoint on waking)
  std::thread m_thread;
};

// The other end of the connection has closed (its process ended).
bool otherEndClosed(int fd);

}  // namespace skarn::ipc
