// One connection of the bus endpoint (Bus.cpp) and the bounds the endpoint keeps; private to it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ipc/Frame.h"

namespace skarn::ipc {

struct BusConnection : std::enable_shared_from_this<BusConnection> {
  int fd = -1;
  std::mutex readMutex;  // held while reading and taking frames apart (guards `in`)
  std::mutex writeMutex;
  std::vector<uint8_t> out;  // bytes not yet written
  // Whether `out` holds bytes, for the receiver thread's poll: read without writeMutex, so that
  // thread never waits on (and then has to be woken by) a thread that is writing.
  std::atomic<bool> queued{false};
  std::vector<uint8_t> in;  // the frame being read: its header, then as much of it as has come
  size_t held = 0;          // what `in` holds allocated, as counted in the bus's total (readMutex)
  std::atomic<bool> closed{false};
  std::atomic<uint32_t> peer{0};  // the peer's slot, once known (and checked)
  int pid = 0;                    // the peer's process, from its credentials
  // When another thread last looked for frames here (Bus::lookFor; steady clock in nanoseconds, 0
  // once it gave up). While a thread looks, the receiver thread stops watching the connection for
  // bytes (parks it), so frames that thread takes in wake nobody else.
  std::atomic<int64_t> lookedAt{0};
  std::atomic<bool> parked{false};
  // On the receiver thread's list of parked connections it takes back in time (Bus.cpp handBack).
  std::atomic<bool> listed{false};
  // Threads sleeping in poll on the connection (Bus::lookFor with a sleep): while there are any it
  // stays parked, and the last one to wake hands it back.
  std::atomic<int> sleepers{0};
  // A sleeping thread found the stream's end: nobody sleeps on it again, the receiver thread
  // closes it.
  std::atomic<bool> ended{false};
  std::mutex interestMutex;  // held while the epoll set's entry changes (guards `interest`)
  uint32_t interest = 0;     // the events the receiver thread's epoll set holds for it
};

inline int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How long after a thread's last look the receiver thread takes a parked connection back. A thread
// that gives up looking hands it back at once; one that got what it looked for usually looks again
// soon (its next call), so the receiver thread checks only this often while threads keep looking.
inline constexpr int64_t kHandBackNs = 1'000'000;

// What one connection may have waiting to be written: two frames of the largest size. A peer that
// does not read its answers is dropped rather than queued for without end.
inline constexpr size_t kMaxFrame = FrameHeader::kSize + FrameHeader::kMaxPayload;
inline constexpr size_t kMaxQueued = 2 * kMaxFrame;

// What the frames being read may hold. One connection holds at most the one frame it is reading,
// never more than that frame's size. The connections of one peer process hold at most four frames
// of the largest size together: a connection whose frame would pass its peer's budget is dropped,
// so a peer that starts frames and never finishes them is refused itself while every other peer
// keeps a budget of its own. All peers together hold at most sixteen such frames: when several
// peers that each keep to their budget reach that, the greediest are dropped to make room for
// another (Bus::Impl::makeRoom).
inline constexpr size_t kMaxPartialPerPeer = 4 * kMaxFrame;
inline constexpr size_t kMaxPartialTotal = 16 * kMaxFrame;

// How many connections one peer process may hold to this one at a time: a process keeps one to
// each peer, and briefly another while a connection it replaced is still closing. One that opens more
// has each new one ended at once, so it cannot take every descriptor and shut other peers out.
inline constexpr size_t kMaxConnectionsPerPeer = 8;

// What the receiver thread's epoll set tells apart from connections (whose events carry their
// address).
inline constexpr uint64_t kWakeTag = 0;
inline constexpr uint64_t kListenTag = 1;

// After a frame the receiver thread keeps looking (without sleeping) for a while: frames tend to
// come in bursts (a program sending many messages in a row), and a sleeping thread costs a wake-up
// each.
inline constexpr auto kKeepLooking = std::chrono::microseconds(50);

}  // namespace skarn::ipc
