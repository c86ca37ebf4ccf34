#include "platform/ipc/Bus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/Frame.h"
#include "platform/ipc/ProcessSlot.h"
#include "platform/ipc/tests/PeerProcess.h"
#include "platform/base/Roots.h"
#include "platform/base/WakeEvent.h"

using namespace skarn::ipc;
using skarn::ipc::testing::PeerProcess;

namespace {

constexpr auto kOpHang = static_cast<Op>(100);
constexpr auto kOpExit = static_cast<Op>(101);
constexpr uid_t kOtherUser = 65534;

std::vector<uint8_t> bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

class BusTest : public ::testing::Test {
 protected:
  void TearDown() override { Bus::shutdown(); }
};

TEST_F(BusTest, RequestsReachAnotherProcessAndComeBack) {
  PeerProcess peer("serve");
  ASSERT_NE(peer.slot(), 0u);
  Bus& bus = Bus::get();
  EXPECT_NE(bus.slot(), peer.slot());
  std::string big(3 << 20, 'x');  // larger than any socket buffer: written in pieces
  for (const std::string& text : {std::string("hello"), std::string(), big}) {
    auto r = bus.call(peer.slot(), Op::Echo, bytes(text), 5000);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_EQ(std::string(r.payload.begin(), r.payload.end()), text);
  }
  EXPECT_EQ(bus.call(peer.slot(), static_cast<Op>(999), {}, 5000).status, Status::NoHandler);
}

TEST_F(BusTest, FailuresComeBackAsErrorsNotHangs) {
  PeerProcess peer("serve");
  ASSERT_NE(peer.slot(), 0u);
  Bus& bus = Bus::get();
  // A peer that does not answer: the time-out, and the connection stays usable.
  EXPECT_EQ(bus.call(peer.slot(), kOpHang, {}, 100).status, Status::Timeout);
  EXPECT_EQ(bus.call(peer.slot(), Op::Echo, bytes("still"), 5000).status, Status::Ok);
  // Too big to send.
  std::vector<uint8_t> huge(FrameHeader::kMaxPayload + 1);
  EXPECT_EQ(bus.call(peer.slot(), Op::Echo, huge, 5000).status, Status::BadRequest);
  // A peer dying in the middle of a call: an error at once, long before the time-out.
  auto waiting = bus.start(peer.slot(), kOpHang, {});
  EXPECT_EQ(bus.call(peer.slot(), kOpExit, {}, 60000).status, Status::PeerGone);
  ASSERT_TRUE(waiting->waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  EXPECT_EQ(waiting->status(), Status::PeerGone);
  EXPECT_EQ(peer.exitCode(5000), 7u);
  // Nobody listens for that slot any more, nor for one never used.
  EXPECT_EQ(bus.call(peer.slot(), Op::Echo, {}, 5000).status, Status::NoPeer);
  EXPECT_EQ(bus.call(1999, Op::Echo, {}, 5000).status, Status::NoPeer);
}

// A thread waiting for its answer takes in what arrives on its connection itself, and the bus's
// own thread leaves that connection to it meanwhile: answers must still reach every caller, whether
// it looks for its answer, only waits for it, or takes in others' answers with its own.
TEST_F(BusTest, AnswersReachTheirCallersWhicheverThreadTakesThemIn) {
  PeerProcess peer("serve");
  ASSERT_NE(peer.slot(), 0u);
  Bus& bus = Bus::get();
  auto waitFor = [&](const std::string& text) {
    auto call = bus.start(peer.slot(), Op::Echo, bytes(text));
    if (!call->waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(5)))
      return std::string("(none)");
    return std::string(call->payload().begin(), call->payload().end());
  };
  // Right after a caller took its answer in, an answer nobody looks for.
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(bus.call(peer.slot(), Op::Echo, bytes("look"), 5000).status, Status::Ok);
    ASSERT_EQ(waitFor("wait " + std::to_string(i)), "wait " + std::to_string(i));
  }
  // Callers of both kinds at once on the one connection.
  std::atomic<int> wrong{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        std::string text = std::to_string(t) + "/" + std::to_string(i);
        if (t == 0) {
          if (waitFor(text) != text) ++wrong;
          continue;
        }
        auto r = bus.call(peer.slot(), Op::Echo, bytes(text), 5000);
        if (r.status != Status::Ok || std::string(r.payload.begin(), r.payload.end()) != text) ++wrong;
      }
    });
  }
  for (auto& c : callers) c.join();
  EXPECT_EQ(wrong, 0);
}

// A caller may sleep on its call's connection together with a wake descriptor: whichever thread
// takes an answer in, each sleeper wakes for its own answer (never returns for another's), one
// whose answer does not come wakes when its descriptor is set, and once they all woke the
// connection is the receiver thread's again.
TEST_F(BusTest, CallersSleepingOnTheirConnectionWakeForTheirOwnAnswers) {
  constexpr auto kOpLater = static_cast<Op>(102);
  PeerProcess peer("serve");
  ASSERT_NE(peer.slot(), 0u);
  Bus& bus = Bus::get();
  ASSERT_EQ(bus.call(peer.slot(), Op::Echo, bytes("connect"), 5000).status, Status::Ok);
  struct Sleeper {
    Op op;
    uint8_t delayMs;
    bool answered;  // else woken by its descriptor
  };
  const Sleeper sleepers[] = {{kOpLater, 20, true},
                              {kOpLater, 60, true},
                              {kOpLater, 0, true},
                              {kOpLater, 120, true},
                              {kOpHang, 0, false}};
  constexpr size_t kCount = std::size(sleepers);
  skarn::WakeEvent events[kCount];
  std::atomic<int> answeredDone{0};
  std::string outcome[kCount];
  std::vector<std::thread> threads;
  for (size_t i = 0; i < kCount; ++i) {
    threads.emplace_back([&, i] {
      std::vector<uint8_t> payload{sleepers[i].delayMs, static_cast<uint8_t>('a' + i)};
      // Another sleeper may take this answer in: its completion sets the descriptor then.
      auto call = bus.start(peer.slot(), sleepers[i].op, payload, [&events, i] { events[i].set(); });
      Bus::Sleep sleep{&events[i], std::chrono::steady_clock::now() + std::chrono::seconds(30)};
      // No look first: straight to sleep on the connection.
      bool done = bus.lookFor(call.get(), std::chrono::steady_clock::now(), {}, &sleep);
      if (std::chrono::steady_clock::now() >= sleep.until) {
        outcome[i] = "slept to the end";
      } else if (!done) {
        outcome[i] = call->done() ? "done, yet not said" : "woken";
        bus.abandon(call);
      } else {
        outcome[i] = call->payload() == payload ? "answered" : "another's answer";
      }
      if (!done) return;
      ++answeredDone;
    });
  }
  for (int i = 0; i < 1000 && answeredDone < 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  events[kCount - 1].set();
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < kCount; ++i)
    EXPECT_EQ(outcome[i], sleepers[i].answered ? "answered" : "woken") << "sleeper " << i;
  // An answer nobody looks for or sleeps on: the receiver thread reads the connection again.
  auto call = bus.start(peer.slot(), kOpLater, {5, 'z'});
  ASSERT_TRUE(call->waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(5)));
  EXPECT_EQ(call->payload(), (std::vector<uint8_t>{5, 'z'}));
}

TEST_F(BusTest, MalformedFramesDropTheConnection) {
  Bus& bus = Bus::get();
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, Bus::socketPath(bus.folder(), bus.slot()).c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  FrameHeader h;
  h.length = FrameHeader::kMaxPayload + 1;  // more than allowed
  uint8_t raw[FrameHeader::kSize];
  h.encode(raw);
  ASSERT_EQ(::write(fd, raw, sizeof raw), static_cast<ssize_t>(sizeof raw));
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  char c;
  EXPECT_EQ(::read(fd, &c, 1), 0);  // closed by the bus
  ::close(fd);
  EXPECT_EQ(bus.call(bus.slot(), Op::Echo, bytes("ok"), 5000).status, Status::Ok);
}

TEST_F(BusTest, RefusesARuntimeFolderOthersCanEnterOrOwn) {
  Bus::shutdown();
  auto folder = skarn::Roots::runtime();
  ::chmod(folder.c_str(), 0755);
  EXPECT_THROW(Bus::get(), std::runtime_error);
  ::chmod(folder.c_str(), 0700);
  if (::getuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_THROW(Bus::get(), std::runtime_error);
    ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
  }
  EXPECT_NO_THROW(Bus::get());
}

TEST_F(BusTest, RefusesASocketPathTooLongForAUnixSocket) {
  std::filesystem::path longFolder = std::string("/tmp/") + std::string(110, 'a');
  EXPECT_THROW(Bus::socketPath(longFolder, 1), std::runtime_error);
  EXPECT_NO_THROW(Bus::socketPath("/tmp/short", 2047));
}

// ---- peers of another user ----

// Becomes `uid` while keeping the right to pass file permissions, so the only thing standing
// between this process and the bus is the bus's own check of the peer's user. Child side only.
bool becomeOtherUser(uid_t uid) {
  if (::prctl(PR_SET_KEEPCAPS, 1) != 0) return false;
  if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) return false;
  __user_cap_header_struct hdr{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  unsigned caps = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective = data[0].permitted = caps;
  return ::syscall(SYS_capset, &hdr, data) == 0;
}

int waitChild(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 1000; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -2;
}

TEST_F(BusTest, APeerOfAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  Bus& bus = Bus::get();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, Bus::socketPath(bus.folder(), bus.slot()).c_str());
  FrameHeader h;
  h.op = static_cast<uint16_t>(Op::Echo);
  h.id = 1;
  uint8_t request[FrameHeader::kSize];
  h.encode(request);

  // A client of another user: connected, then closed without an answer.
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!becomeOtherUser(kOtherUser)) ::_exit(10);
    ::signal(SIGPIPE, SIG_IGN);  // the bus may close the connection before the request is written
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(11);
    if (::write(fd, request, sizeof request) != static_cast<ssize_t>(sizeof request))
      ::_exit(errno == EPIPE || errno == ECONNRESET ? 0 : 12);
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1) ::_exit(13);
    char c;
    ::_exit(::read(fd, &c, 1) <= 0 ? 0 : 14);  // closed (or reset) without a reply
  }
  EXPECT_EQ(waitChild(pid), 0);

  // A server of another user posing as a process slot: the bus will not talk to it.
  uint32_t fakeSlot = 2000;
  auto fakePath = Bus::socketPath(bus.folder(), fakeSlot);
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid = ::fork();
  if (pid == 0) {
    ::close(go[0]);
    if (!becomeOtherUser(kOtherUser)) ::_exit(10);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un fake{};
    fake.sun_family = AF_UNIX;
    std::strcpy(fake.sun_path, fakePath.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&fake), sizeof fake) != 0 || ::listen(fd, 4) != 0) ::_exit(11);
    char b = 1;
    if (::write(go[1], &b, 1) != 1) ::_exit(12);
    ::sleep(5);
    ::_exit(0);
  }
  ::close(go[1]);
  char b = 0;
  ASSERT_EQ(::read(go[0], &b, 1), 1);
  ::close(go[0]);
  EXPECT_EQ(bus.call(fakeSlot, Op::Echo, bytes("secret"), 2000).status, Status::Refused);
  ::kill(pid, SIGKILL);
  waitChild(pid);
  ::unlink(fakePath.c_str());
}

// ---- peers that lie or do not read ----

// A connection to the process of `slot` (this one's when 0) that speaks no bus protocol itself.
int connectRaw(const Bus& bus, uint32_t slot = 0) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, Bus::socketPath(bus.folder(), slot ? slot : bus.slot()).c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool sendAll(int fd, const uint8_t* data, size_t size) {
  size_t sent = 0;
  while (sent < size) {
    ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool sendFrame(int fd, FrameKind kind, Op op, uint32_t id, uint32_t from,
               const std::vector<uint8_t>& payload = {}) {
  FrameHeader h;
  h.kind = kind;
  h.op = static_cast<uint16_t>(op);
  h.id = id;
  h.from = from;
  h.length = static_cast<uint32_t>(payload.size());
  std::vector<uint8_t> frame(FrameHeader::kSize);
  h.encode(frame.data());
  frame.insert(frame.end(), payload.begin(), payload.end());
  return sendAll(fd, frame.data(), frame.size());
}

// The same without allocating, for a child forked from a process with threads (another thread
// may have held the allocator's lock at the fork).
bool sendFrameForked(int fd, Op op, uint32_t id, const uint8_t* payload, size_t size) {
  FrameHeader h;
  h.kind = FrameKind::Request;
  h.op = static_cast<uint16_t>(op);
  h.id = id;
  h.length = static_cast<uint32_t>(size);
  uint8_t head[FrameHeader::kSize];
  h.encode(head);
  return sendAll(fd, head, sizeof head) && (size == 0 || sendAll(fd, payload, size));
}

// Reads one frame within 5 seconds; empty when the connection ended first.
std::optional<FrameHeader> readFrame(int fd) {
  uint8_t raw[FrameHeader::kSize];
  size_t got = 0;
  while (got < sizeof raw) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1) return std::nullopt;
    ssize_t n = ::read(fd, raw + got, sizeof raw - got);
    if (n <= 0) return std::nullopt;
    got += static_cast<size_t>(n);
  }
  return FrameHeader::decode(raw);
}

TEST_F(BusTest, AConnectionIsBelievedOnlyForTheSlotItsProcessOwns) {
  PeerProcess peer("serve");
  ASSERT_NE(peer.slot(), 0u);
  Bus& bus = Bus::get();
  std::vector<uint32_t> gone;
  std::mutex goneMutex;
  Bus::setPeerGoneHandler([&](uint32_t slot) {
    std::lock_guard lock(goneMutex);
    gone.push_back(slot);
  });
  struct Case {
    const char* what;
    uint32_t claimed;
    bool believed;
  };
  const Case cases[] = {
      {"another process's slot", peer.slot(), false},
      {"a slot nobody holds", 1999, false},
      {"its own process's slot", bus.slot(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = connectRaw(bus);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendFrame(fd, FrameKind::Request, Op::Echo, 9, c.claimed));
    auto answer = readFrame(fd);
    EXPECT_EQ(answer.has_value(), c.believed) << "a false claim is closed without an answer";
    ::close(fd);
    // A call of our own makes sure the bus has seen the connection end.
    ASSERT_EQ(bus.call(peer.slot(), Op::Echo, bytes("x"), 5000).status, Status::Ok);
    for (int i = 0; i < 100 && c.believed; ++i) {
      {
        std::lock_guard lock(goneMutex);
        if (!gone.empty()) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard lock(goneMutex);
    EXPECT_EQ(gone, c.believed ? std::vector<uint32_t>{c.claimed} : std::vector<uint32_t>{});
    gone.clear();
  }

  // Once believed, a connection keeps its slot: naming another one ends it.
  int fd = connectRaw(bus);
  ASSERT_TRUE(sendFrame(fd, FrameKind::Request, Op::Echo, 1, bus.slot()));
  ASSERT_TRUE(readFrame(fd).has_value());
  ASSERT_TRUE(sendFrame(fd, FrameKind::Request, Op::Echo, 2, peer.slot()));
  EXPECT_FALSE(readFrame(fd).has_value());
  ::close(fd);
  Bus::setPeerGoneHandler({});
}

TEST_F(BusTest, AReplyCountsOnlyFromTheConnectionTheCallWentTo) {
  PeerProcess peer("serve");
  ASSERT_NE(peer.slot(), 0u);
  Bus& bus = Bus::get();
  auto waiting = bus.start(peer.slot(), kOpHang, {});
  int fd = connectRaw(bus);
  ASSERT_GE(fd, 0);
  // Answers for every call id this process can have used so far.
  for (uint32_t id = 1; id <= 1000; ++id) ASSERT_TRUE(sendFrame(fd, FrameKind::Reply, Op::Echo, id, 0));
  ASSERT_TRUE(sendFrame(fd, FrameKind::Request, Op::Echo, 1, 0));
  ASSERT_TRUE(readFrame(fd).has_value()) << "every reply before the echo was taken in";
  EXPECT_FALSE(waiting->done());
  ::close(fd);
  bus.abandon(waiting);
  EXPECT_EQ(waiting->status(), Status::Timeout);
}

TEST_F(BusTest, APeerThatNeverReadsIsDroppedAndOthersStayServed) {
  PeerProcess peer("serve");
  ASSERT_NE(peer.slot(), 0u);
  Bus& bus = Bus::get();
  std::string socket = Bus::socketPath(bus.folder(), bus.slot()).string();
  // The child asks for echoes of 1 MiB, 64 times, and never reads an answer: 0 when the bus
  // dropped it, 1 when it took everything in. It allocates nothing after the fork.
  const std::vector<uint8_t> payload(1 << 20, 'q');
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, socket.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(10);
    for (uint32_t id = 1; id <= 64; ++id)
      if (!sendFrameForked(fd, Op::Echo, id, payload.data(), payload.size())) ::_exit(0);
    ::sleep(2);  // the bus may still drop it after the last request
    ::_exit(sendFrameForked(fd, Op::Echo, 65, nullptr, 0) ? 1 : 0);
  }
  std::vector<uint8_t> big(2 << 20, 'b');
  for (int i = 0; i < 8; ++i) {
    auto r = bus.call(peer.slot(), Op::Echo, big, 5000);
    ASSERT_EQ(r.status, Status::Ok);
    ASSERT_EQ(r.payload, big);
  }
  EXPECT_EQ(waitChild(pid), 0) << "the bus must drop a peer that leaves its answers unread";
  EXPECT_EQ(bus.call(bus.slot(), Op::Echo, big, 5000).status, Status::Ok) << "and go on serving the others";
  EXPECT_EQ(bus.call(peer.slot(), Op::Echo, big, 5000).status, Status::Ok);
}

// An echo request of the largest size, whole: the last byte sent finishes it.
std::vector<uint8_t> largestEchoFrame() {
  std::vector<uint8_t> frame(FrameHeader::kSize + FrameHeader::kMaxPayload, 'p');
  FrameHeader h;
  h.op = static_cast<uint16_t>(Op::Echo);
  h.id = 1;
  h.length = FrameHeader::kMaxPayload;
  h.encode(frame.data());
  return frame;
}

TEST_F(BusTest, PartialFramesHoldBoundedMemoryAndPeersPastTheBoundAreDropped) {
  Bus& bus = Bus::get();
  // Eight connections of one peer each send all of an echo request of the largest size but its
  // last byte: together 64 MiB the bus would hold for frames that may never end. It holds at most
  // four of them.
  const std::vector<uint8_t> frame = largestEchoFrame();
  std::vector<int> fds;
  for (int i = 0; i < 8; ++i) {
    int fd = connectRaw(bus);
    ASSERT_GE(fd, 0);
    sendAll(fd, frame.data(), frame.size() - 1);  // fails once the bus has dropped the peer
    fds.push_back(fd);
  }
  // Finishing the frames: the peers the bus kept get their echo, the others find their end closed.
  int answered = 0;
  for (int fd : fds) {
    if (sendAll(fd, &frame.back(), 1) && readFrame(fd).has_value()) ++answered;
    ::close(fd);
  }
  EXPECT_GE(answered, 1);
  EXPECT_LE(answered, 4) << "the bus must drop peers past its bound on partial frames";
  std::vector<uint8_t> big(FrameHeader::kMaxPayload, 'b');
  auto r = bus.call(bus.slot(), Op::Echo, big, 10000);
  EXPECT_EQ(r.status, Status::Ok) << "and go on serving the others";
  EXPECT_EQ(r.payload, big);
}

// The budget for unfinished frames is the peer's own: a peer that starts six frames of the largest
// size and finishes none is refused past its budget, while another peer's large requests, which
// are read in pieces, are still served.
TEST_F(BusTest, APeerHoldingUnfinishedFramesIsRefusedItselfAndOthersStayServed) {
  PeerProcess server("serve");
  ASSERT_NE(server.slot(), 0u);
  Bus& bus = Bus::get();
  const std::vector<uint8_t> frame = largestEchoFrame();
  int held[2], go[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(go), 0);
  // The hostile peer: its exit code is the number of its frames the server answered in the end.
  const pid_t hostile = ::fork();
  if (hostile == 0) {
    ::close(held[0]);
    ::close(go[1]);
    int fds[6];
    for (int& fd : fds) {
      fd = connectRaw(bus, server.slot());
      if (fd < 0) ::_exit(100);
      sendAll(fd, frame.data(), frame.size() - 1);  // fails once the server dropped the connection
    }
    char b = 1;
    if (::write(held[1], &b, 1) != 1 || ::read(go[0], &b, 1) != 1) ::_exit(101);
    int answered = 0;
    for (int fd : fds)
      if (sendAll(fd, &frame.back(), 1) && readFrame(fd).has_value()) ++answered;
    ::_exit(answered);
  }
  ::close(held[1]);
  ::close(go[0]);
  char b = 0;
  ASSERT_EQ(::read(held[0], &b, 1), 1);
  // The honest peer (this process), while the hostile one holds its frames.
  const std::vector<uint8_t> big(1 << 20, 'h');
  for (int i = 0; i < 3; ++i) {
    auto r = bus.call(server.slot(), Op::Echo, big, 10000);
    EXPECT_EQ(r.status, Status::Ok) << "an honest request of 1 MiB must be read";
    EXPECT_EQ(r.payload, big);
  }
  ASSERT_EQ(::write(go[1], &b, 1), 1);
  ::close(held[0]);
  ::close(go[1]);
  const int answered = waitChild(hostile);
  EXPECT_GE(answered, 1);
  EXPECT_LE(answered, 4) << "the hostile peer must be refused past its own budget";
}

// Four peers that each keep to their own budget, four unfinished frames of the largest size, fill
// what all peers together may hold: the greediest is dropped to make room, so another peer's
// requests of 1 MiB (read in pieces) are still served.
TEST_F(BusTest, PeersWithinTheirBudgetsDoNotCrowdOutAnotherPeer) {
  PeerProcess server("serve");
  ASSERT_NE(server.slot(), 0u);
  Bus& bus = Bus::get();
  const std::vector<uint8_t> frame = largestEchoFrame();
  constexpr int kHolders = 4;
  int held[2], go[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(go), 0);
  // Each holder's exit code: the number of its frames the server answered in the end.
  std::vector<pid_t> holders;
  for (int h = 0; h < kHolders; ++h) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(held[0]);
      ::close(go[1]);
      int fds[4];
      for (int& fd : fds) {
        fd = connectRaw(bus, server.slot());
        if (fd < 0) ::_exit(100);
        sendAll(fd, frame.data(), frame.size() - 1);
      }
      char b = 1;
      if (::write(held[1], &b, 1) != 1 || ::read(go[0], &b, 1) != 1) ::_exit(101);
      int answered = 0;
      for (int fd : fds)
        if (sendAll(fd, &frame.back(), 1) && readFrame(fd).has_value()) ++answered;
      ::_exit(answered);
    }
    holders.push_back(pid);
  }
  ::close(held[1]);
  ::close(go[0]);
  char b = 0;
  for (int h = 0; h < kHolders; ++h) ASSERT_EQ(::read(held[0], &b, 1), 1);
  const std::vector<uint8_t> big(1 << 20, 'h');
  for (int i = 0; i < 3; ++i) {
    auto r = bus.call(server.slot(), Op::Echo, big, 10000);
    EXPECT_EQ(r.status, Status::Ok) << "a request of 1 MiB must be read while the others hold their budgets";
    EXPECT_EQ(r.payload, big);
  }
  for (int h = 0; h < kHolders; ++h) ASSERT_EQ(::write(go[1], &b, 1), 1);
  ::close(held[0]);
  ::close(go[1]);
  int answered = 0;
  for (pid_t pid : holders) answered += waitChild(pid);
  EXPECT_LE(answered, 3 * 4) << "one holder at least was dropped to make room";
}

// With every descriptor of the process in use, a connection that comes in is taken in and ended at
// once (the client sees its end) rather than left waiting while the receiver thread spins on it;
// once descriptors are free again the bus serves as before.
TEST_F(BusTest, AConnectionWhenNoDescriptorIsLeftIsEndedAndTheBusGoesOn) {
  Bus& bus = Bus::get();
  ASSERT_EQ(bus.call(bus.slot(), Op::Echo, bytes("before"), 5000).status, Status::Ok);
  const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  low.rlim_cur = std::min<rlim_t>(before.rlim_cur, 4096);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, Bus::socketPath(bus.folder(), bus.slot()).c_str());
  const bool connected = ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  pollfd end{client, POLLIN, 0};
  const bool ended = connected && ::poll(&end, 1, 5000) == 1;
  char b = 0;
  const bool sawEnd = ended && ::recv(client, &b, 1, MSG_DONTWAIT) == 0;
  for (int fd : filler) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  ::close(client);
  EXPECT_TRUE(connected);
  EXPECT_TRUE(sawEnd) << "the connection was left waiting with no descriptor to take it";
  EXPECT_EQ(bus.call(bus.slot(), Op::Echo, bytes("after"), 5000).status, Status::Ok);
}

// One process that opens connection after connection to this one, each answered, keeps only its
// share of them (each past it is ended at once): with this process's descriptors few, another
// process is still served while the first holds all it could get.
TEST_F(BusTest, APeerOpeningConnectionsWithoutEndKeepsItsShareAndOthersStayServed) {
  Bus& bus = Bus::get();
  ASSERT_EQ(bus.call(bus.slot(), Op::Echo, bytes("before"), 5000).status, Status::Ok);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, Bus::socketPath(bus.folder(), bus.slot()).c_str());
  // A connection that gets an echo answered, else -1; it allocates nothing (for a forked child).
  auto answeredConnection = [&addr] {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
        sendFrameForked(fd, Op::Echo, 1, nullptr, 0) && readFrame(fd).has_value())
      return fd;
    if (fd >= 0) ::close(fd);
    return -1;
  };
  size_t open = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++open;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  low.rlim_cur = std::min<rlim_t>(before.rlim_cur, open + 40);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  int held[2], go[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t greedy = ::fork();
  if (greedy == 0) {
    ::close(held[0]);
    ::close(go[1]);
    int kept = 0;
    for (int i = 0; i < 64; ++i)
      if (answeredConnection() >= 0) ++kept;
    char b = 0;
    if (::write(held[1], &kept, sizeof kept) != sizeof kept || ::read(go[0], &b, 1) != 1) ::_exit(1);
    ::_exit(0);
  }
  ::close(held[1]);
  ::close(go[0]);
  int kept = -1;
  const bool counted = ::read(held[0], &kept, sizeof kept) == sizeof kept;
  const pid_t other = ::fork();
  if (other == 0) ::_exit(answeredConnection() >= 0 ? 0 : 1);
  const int otherServed = waitChild(other);
  char b = 1;
  EXPECT_EQ(::write(go[1], &b, 1), 1);
  ::close(held[0]);
  ::close(go[1]);
  EXPECT_EQ(waitChild(greedy), 0);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  ASSERT_TRUE(counted);
  EXPECT_GE(kept, 1);
  EXPECT_LE(kept, 8) << "one process kept more than its share of connections";
  EXPECT_EQ(otherServed, 0) << "another process was shut out";
  EXPECT_EQ(bus.call(bus.slot(), Op::Echo, bytes("after"), 5000).status, Status::Ok);
}

TEST_F(BusTest, WhatAKilledProcessLeftIsClearedAtTheNextStart) {
  const auto folder = skarn::Roots::runtime();
  uint32_t slot = 0;
  {
    PeerProcess peer("window", {"SkarnKilled", "Killed"});  // killed at the end of the scope
    slot = peer.slot();
    ASSERT_NE(slot, 0u);
  }
  const std::string n = std::to_string(slot);
  ASSERT_TRUE(std::filesystem::exists(folder / ("slot." + n)));
  ASSERT_TRUE(std::filesystem::exists(folder / ("bus." + n)));
  Bus::get();
  for (const std::string& left : {"bus." + n, "windows." + n, "windows." + n + ".lock"})
    EXPECT_FALSE(std::filesystem::exists(folder / left)) << left;
  // The slot file stays, naming its last owner, until the slot is handed out again; no living
  // process holds it.
  EXPECT_FALSE(ProcessSlot::isAlive(folder, slot));
  EXPECT_NE(Bus::get().slot(), slot) << "a slot freed is handed out again only after the others";
  EXPECT_EQ(Bus::get().call(Bus::get().slot(), Op::Echo, bytes("ok"), 5000).status, Status::Ok);
}

}  // namespace
