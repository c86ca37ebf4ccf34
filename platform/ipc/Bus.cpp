#include "platform/ipc/Bus.h"

#include <errno.h>
#include <poll.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/base/Roots.h"
#include "platform/base/WakeEvent.h"
#include "platform/ipc/BusConnection.h"
#include "platform/ipc/BusImpl.h"
#include "platform/ipc/Frame.h"
#include "platform/ipc/ProcessSlot.h"

namespace fs = std::filesystem;

namespace skarn::ipc {

// ---- the endpoint ----

namespace {

constexpr uint32_t kIn = EPOLLIN;
constexpr uint32_t kOut = EPOLLOUT;

std::mutex g_handlersMutex;
std::unordered_map<uint16_t, Bus::Handler>& handlers() {
  static std::unordered_map<uint16_t, Bus::Handler> h;
  return h;
}
std::function<void(uint32_t)>& peerGoneHandler() {
  static std::function<void(uint32_t)> h;
  return h;
}

// The peer's process when it runs as this user, else 0.
pid_t sameUserPeer(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return 0;
  return cred.uid == ::getuid() && cred.pid > 0 ? cred.pid : 0;
}

void setNonBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// What the runtime folder follows; the endpoint restarts when one of them changes.
constexpr const char* kKeyVariables[] = {"SKARN_HOME", "XDG_RUNTIME_DIR"};

std::string runtimeKey() {
  std::string key;
  for (const char* v : kKeyVariables) {
    const char* s = std::getenv(v);
    key += s ? s : "";
    key += '\n';
  }
  return key;
}

// Whether `key` is still the runtime key, compared in place (get() runs on every message).
bool isRuntimeKey(const std::string& key) {
  size_t at = 0;
  for (const char* v : kKeyVariables) {
    const char* s = std::getenv(v);
    size_t n = s ? std::strlen(s) : 0;
    if (key.size() < at + n + 1 || key.compare(at, n, s ? s : "", n) != 0 || key[at + n] != '\n')
      return false;
    at += n + 1;
  }
  return at == key.size();
}

}  // namespace

Bus::Impl::Impl(const fs::path& folder) : m_folder(folder) {
  m_slot.acquire(folder);
  m_socketPath = Bus::socketPath(folder, m_slot.number());
  if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("cannot create the bus wake pipe");
  m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_listen < 0) throw std::runtime_error("cannot create the bus socket");
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, m_socketPath.c_str());
  // What the slot's previous owner and other processes killed before left behind.
  ::unlink(m_socketPath.c_str());
  ::unlink((folder / ("windows." + std::to_string(m_slot.number()))).c_str());
  ProcessSlot::removeDead(folder);
  mode_t old = ::umask(077);
  int rc = ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  if (rc != 0 || ::listen(m_listen, 64) != 0)
    throw std::runtime_error("cannot listen on " + m_socketPath.string() + ": " + std::strerror(errno));
  m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event wakeEvent{EPOLLIN, {.u64 = kWakeTag}};
  epoll_event listenEvent{EPOLLIN, {.u64 = kListenTag}};
  if (m_epoll < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake[0], &wakeEvent) != 0 ||
      ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &listenEvent) != 0)
    throw std::runtime_error("cannot watch the bus socket");
  m_thread = std::thread([this] { run(); });
}

Bus::Impl::~Impl() {
  m_stop = true;
  wake();
  if (m_thread.joinable()) m_thread.join();
  std::vector<std::shared_ptr<BusConnection>> all;
  {
    std::lock_guard lock(m_mutex);
    all = m_connections;
  }
  flushBeforeEnd(all);
  // Threads asleep on a connection wake at its end; they hand it back before this endpoint goes.
  for (auto& c : all) ::shutdown(c->fd, SHUT_RDWR);
  auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (m_sleeping.load() > 0 && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
  for (auto& c : all) close(c);
  ::unlink(m_socketPath.c_str());
  ::close(m_listen);
  if (m_spare >= 0) ::close(m_spare);
  ::close(m_wake[0]);
  ::close(m_wake[1]);
  ::close(m_epoll);
}

// What a connection still has queued (a post to a peer whose socket was full, taken as sent) is
// written before the endpoint ends, within a bound shared by all of them.
void Bus::Impl::flushBeforeEnd(const std::vector<std::shared_ptr<BusConnection>>& all) {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (const auto& c : all) {
    std::lock_guard w(c->writeMutex);
    while (!c->closed && flush(*c) && !c->out.empty()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(bound - std::chrono::steady_clock::now())
              .count();
      pollfd p{c->fd, POLLOUT, 0};
      if (left <= 0 || (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR)) break;
    }
  }
}

// The other end of the connection has closed (its process ended).
bool otherEndClosed(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  int n;
  do n = ::poll(&p, 1, 0);
  while (n < 0 && errno == EINTR);
  return n > 0 && (p.revents & (POLLRDHUP | POLLHUP)) != 0;
}

void Bus::Impl::wake() {
  char b = 1;
  [[maybe_unused]] ssize_t n = ::write(m_wake[1], &b, 1);
}

// The receiver thread waits on one epoll set that holds the wake pipe, the listening socket and
// every connection; a connection is added once and changed only when what it waits for changes.
namespace {

// epoll_pwait2 where the kernel, or a tool the program runs under, has it; else epoll_wait with the
// time rounded up to whole milliseconds.
int waitForEvents(int epoll, epoll_event* events, int count, const timespec* wait) {
  static std::atomic<bool> precise{true};
  if (precise.load(std::memory_order_relaxed)) {
    const int ready = ::epoll_pwait2(epoll, events, count, wait, nullptr);
    if (ready >= 0 || errno != ENOSYS) return ready;
    precise.store(false, std::memory_order_relaxed);
  }
  int ms = -1;
  if (wait) {
    const int64_t ns = int64_t(wait->tv_sec) * 1'000'000'000 + wait->tv_nsec;
    ms = static_cast<int>(std::min<int64_t>((ns + 999'999) / 1'000'000, INT32_MAX));
  }
  return ::epoll_wait(epoll, events, count, ms);
}

}  // namespace

void Bus::Impl::run() {
  auto lookUntil = std::chrono::steady_clock::time_point::min();
  epoll_event events[32];
  while (!m_stop) {
    int64_t due = handBack();
    if (due == INT64_MAX) {
      // Said before looking once more, so a thread that leaves a connection parked either sees it
      // and hands it back itself, or left it where this look finds it (Impl::sleepOn).
      m_timed = false;
      due = handBack();
    }
    if (due != INT64_MAX) m_timed = true;
    bool looking = std::chrono::steady_clock::now() < lookUntil;
    timespec wait{};
    if (!looking && due != INT64_MAX) {
      int64_t ns = std::max<int64_t>(due - nowNs(), 0);
      wait = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    }
    bool forever = !looking && due == INT64_MAX;
    int ready = waitForEvents(m_epoll, events, std::size(events), forever ? nullptr : &wait);
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < ready; ++i) serveEvent(events[i], &lookUntil);
    if (ready <= 0 && looking) std::this_thread::yield();
  }
}

void Bus::Impl::serveEvent(const epoll_event& e, std::chrono::steady_clock::time_point* lookUntil) {
  if (e.data.u64 == kWakeTag) {
    char buf[64];
    while (::read(m_wake[0], buf, sizeof buf) > 0) {
    }
    std::vector<std::shared_ptr<BusConnection>> fresh;
    {
      std::lock_guard lock(m_mutex);
      fresh.swap(m_fresh);
    }
    for (auto& c : fresh) watch(c);
    // Woken too when a connection has bytes left to write.
    for (auto& [raw, c] : m_watched) updateInterest(*c);
    return;
  }
  if (e.data.u64 == kListenTag) {
    accept();
    return;
  }
  auto it = m_watched.find(static_cast<const BusConnection*>(e.data.ptr));
  if (it == m_watched.end()) return;  // closed while this batch of events was served
  std::shared_ptr<BusConnection> c = it->second;
  if (e.events & EPOLLOUT) {
    std::unique_lock w(c->writeMutex);
    bool ok = flush(*c);
    w.unlock();
    if (!ok) {
      std::lock_guard r(c->readMutex);  // nobody is reading it while it closes
      close(c);
      return;
    }
  }
  if (e.events & (EPOLLHUP | EPOLLERR)) {
    readFrom(c);  // reads what is left and closes it
  } else if (e.events & EPOLLIN) {
    if (c->sleepers.load() > 0 || nowNs() - c->lookedAt.load() < kHandBackNs) {
      // Another thread is looking for these bytes: leave them and the connection to it.
      c->parked = true;
      if (!c->listed.exchange(true)) m_parked.push_back(c);
    } else if (readFrom(c)) {
      *lookUntil = std::chrono::steady_clock::now() + kKeepLooking;
    }
  }
  if (!c->closed) updateInterest(*c);
}

void Bus::Impl::watch(const std::shared_ptr<BusConnection>& c) {
  m_watched[c.get()] = c;
  bool added;
  {
    std::lock_guard lock(c->interestMutex);
    c->interest = kIn | (c->queued ? kOut : 0);
    epoll_event e{c->interest, {.ptr = c.get()}};
    added = !c->closed && ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, c->fd, &e) == 0;
  }
  if (!added) close(c);  // its calls end as PeerGone
}

// Any thread may call it: the receiver thread, or one that ends its look at the connection.
void Bus::Impl::updateInterest(BusConnection& c) {
  std::lock_guard lock(c.interestMutex);
  if (c.closed) return;  // its descriptor may already be another connection's
  uint32_t want = (c.parked ? 0 : kIn) | (c.queued.load(std::memory_order_acquire) ? kOut : 0);
  if (want == c.interest) return;
  epoll_event e{want, {.ptr = &c}};
  if (::epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &e) == 0) c.interest = want;
}

// Watches again the parked connections no thread has looked at for a while (a thread that gives up
// looking hands its connection back itself); returns when the next one is due (INT64_MAX when
// none is parked).
int64_t Bus::Impl::handBack() {
  {
    std::lock_guard lock(m_leftMutex);
    for (auto& c : m_left) m_parked.push_back(std::move(c));
    m_left.clear();
  }
  int64_t due = INT64_MAX;
  int64_t now = nowNs();
  for (size_t i = 0; i < m_parked.size();) {
    BusConnection& c = *m_parked[i];
    int64_t at = c.lookedAt.load();
    if (c.parked && now - at < kHandBackNs && !c.closed) {
      due = std::min(due, at + kHandBackNs);
      ++i;
      continue;
    }
    if (c.parked && c.sleepers.load() > 0 && !c.closed) {
      ++i;  // the last thread sleeping on it hands it back, or leaves it here again
      continue;
    }
    c.listed = false;
    if (c.parked.exchange(false)) updateInterest(c);
    m_parked[i] = std::move(m_parked.back());
    m_parked.pop_back();
  }
  return due;
}

// Ends the connections of a peer dropped for holding too much; their ends release what they held.
void Bus::Impl::drop(int pid) {
  std::vector<std::shared_ptr<BusConnection>> victims;
  {
    std::lock_guard lock(m_mutex);
    for (const auto& c : m_connections)
      if (c->pid == pid) victims.push_back(c);
  }
  for (const auto& c : victims) {
    std::lock_guard w(c->writeMutex);
    if (!c->closed) ::shutdown(c->fd, SHUT_RDWR);
  }
}

void Bus::Impl::accept() {
  for (;;) {
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && m_spare >= 0) {
      // Out of descriptors: the waiting connection is taken in with the spare one and ended at
      // once, or the listening socket would report it again and again.
      ::close(m_spare);
      fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) ::close(fd);
      m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (fd >= 0) continue;
    }
    if (fd < 0) return;
    pid_t pid = sameUserPeer(fd);
    if (!pid) {  // another user: refused without a word
      ::close(fd);
      continue;
    }
    auto c = std::make_shared<BusConnection>();
    c->fd = fd;
    c->pid = pid;
    {
      std::lock_guard lock(m_mutex);
      const auto held = std::count_if(m_connections.begin(), m_connections.end(),
                                      [pid](const auto& other) { return other->pid == pid; });
      if (static_cast<size_t>(held) >= kMaxConnectionsPerPeer) {
        ::close(fd);  // past its share: the peer sees the end at once
        continue;
      }
      m_connections.push_back(c);
    }
    watch(c);
  }
}

// Another thread taking in its answer or next request may be reading the connection: then it is
// left to that thread (epoll reports it again if bytes or its end remain), so the receiver thread
// never sleeps on the lock and is never woken for it. True when it answered a request itself:
// the peer waits for that answer and its next request is likely to follow soon. (A request handed
// to another thread is answered there, and that thread looks for the next one itself.)
bool Bus::Impl::readFrom(const std::shared_ptr<BusConnection>& c) {
  std::unique_lock r(c->readMutex, std::try_to_lock);
  if (!r || c->closed) return false;
  uint8_t buf[65536];
  bool answered = false;
  for (;;) {
    ssize_t n = ::recv(c->fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      if (!takeFrames(c, buf, static_cast<size_t>(n), &answered)) {
        close(c);  // not our protocol, or past the bound on partial frames: drop the connection
        return answered;
      }
      // A short read emptied the socket: epoll says when more comes, without another recv now.
      if (static_cast<size_t>(n) < sizeof buf) return answered;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return answered;
    close(c);  // end of stream or error
    return answered;
  }
}

// Only the receiver thread closes connections (another thread may be looking at one); here a
// broken stream is shut down and left to it.
Bus::Impl::Taken Bus::Impl::receiveOn(const std::shared_ptr<BusConnection>& c) {
  std::unique_lock r(c->readMutex, std::try_to_lock);
  if (!r) return Taken::Nothing;
  if (c->closed) return Taken::End;
  uint8_t buf[4096];
  ssize_t n = ::recv(c->fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return Taken::Nothing;
  if (n <= 0) return Taken::End;
  if (!takeFrames(c, buf, static_cast<size_t>(n))) {
    releasePartial(*c);
    ::shutdown(c->fd, SHUT_RDWR);
    return Taken::End;
  }
  return Taken::Frames;
}

std::shared_ptr<BusConnection> Bus::Impl::latestRequest() {
  std::lock_guard lock(m_latestMutex);
  return m_latestRequest.lock();
}

bool Bus::Impl::lookFor(std::shared_ptr<BusConnection> c, const PendingCall* call,
                        std::chrono::steady_clock::time_point until, const std::function<bool()>& stop,
                        const Bus::Sleep* sleep) {
  const BusConnection* latest = nullptr;
  if (!call) {
    latest = m_latestRaw.load(std::memory_order_relaxed);
    c = latestRequest();
  }
  for (;;) {
    if (call && call->done()) return true;
    if (stop && stop()) return false;
    auto now = std::chrono::steady_clock::now();
    if (now >= until) break;
    if (!call && m_latestRaw.load(std::memory_order_relaxed) != latest) {
      latest = m_latestRaw.load(std::memory_order_relaxed);
      c = latestRequest();
    }
    if (c)
      c->lookedAt.store(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count());
    if (!c || receiveOn(c) != Taken::Frames) std::this_thread::yield();
  }
  if (sleep && sleep->wake && !(call && call->done()) && !(stop && stop())) {
    if (c && (c->ended || c->closed)) c = nullptr;  // the receiver thread closes it, failing its calls
    sleepOn(c, call, *sleep, stop);
    return call && call->done();
  }
  // This thread goes to sleep elsewhere or works: the receiver thread watches the connection again
  // from now on (told by the epoll set itself, which reports what is already there).
  if (c) {
    c->lookedAt.store(0);
    if (c->sleepers.load() == 0 && c->parked.exchange(false)) updateInterest(*c);
  }
  return call && call->done();
}

// Sleeps in poll on the connection (when there is one) and the wake descriptor. The connection is
// parked all the while, so the frames that come wake this thread rather than the receiver thread.
void Bus::Impl::sleepOn(const std::shared_ptr<BusConnection>& c, const PendingCall* call,
                        const Bus::Sleep& sleep, const std::function<bool()>& stop) {
  if (c) {
    m_sleeping.fetch_add(1);
    c->sleepers.fetch_add(1);
    if (!c->parked.exchange(true)) updateInterest(*c);
  }
  bool took = false;
  for (;;) {
    if ((call && call->done()) || (c && c->closed)) break;
    WakeEvent::Woken woken = sleep.wake->waitWith(c ? c->fd : -1, sleep.until);
    if (woken == WakeEvent::Woken::Set || woken == WakeEvent::Woken::Time) break;
    Taken taken = woken == WakeEvent::Woken::Ended ? Taken::End : receiveOn(c);
    if (taken == Taken::End) {
      c->ended = true;  // handed back below: the receiver thread closes it
      break;
    }
    if (taken == Taken::Nothing) std::this_thread::yield();  // another thread is reading it
    took = took || taken == Taken::Frames;
    if (stop && stop()) break;
  }
  if (c) {
    handBackAfterSleep(*c, took);
    m_sleeping.fetch_sub(1);
  }
}

// The last thread to wake hands the connection back. One that took frames in is likely to look
// again soon (its next call, or its next request): while the receiver thread's wait is timed, the
// connection is left parked for it to take back a while after this last look, which spares both a
// change of the epoll set and the receiver thread a wake-up for the next frame.
void Bus::Impl::handBackAfterSleep(BusConnection& c, bool took) {
  if (took && !c.ended) c.lookedAt.store(nowNs());
  if (c.sleepers.fetch_sub(1) != 1) return;
  if (took && !c.ended) {
    if (!c.listed.exchange(true)) {
      std::lock_guard lock(m_leftMutex);
      m_left.push_back(c.shared_from_this());
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_timed.load()) return;
  }
  if (c.parked.exchange(false)) updateInterest(c);
}

bool Bus::Impl::flush(BusConnection& c) {
  size_t done = 0;
  while (done < c.out.size()) {
    ssize_t n = ::send(c.fd, c.out.data() + done, c.out.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    c.out.clear();
    c.queued.store(false, std::memory_order_release);
    return false;
  }
  c.out.erase(c.out.begin(), c.out.begin() + done);
  c.queued.store(!c.out.empty(), std::memory_order_release);
  return true;
}

void Bus::Impl::send(const std::shared_ptr<BusConnection>& c, std::vector<uint8_t> bytes) {
  bool failed = false;
  bool rest = false;
  {
    std::lock_guard w(c->writeMutex);
    if (c->closed) return;
    bool idle = c->out.empty();
    if (c->out.size() + bytes.size() > kMaxQueued) {
      failed = true;  // the peer leaves its answers unread: it is dropped
      c->out.clear();
      c->queued.store(false, std::memory_order_release);
    } else {
      c->out.insert(c->out.end(), bytes.begin(), bytes.end());
      if (idle) failed = !flush(*c);
    }
    rest = !c->out.empty();
    if (failed) ::shutdown(c->fd, SHUT_RDWR);  // the receiver thread sees the end and fails the calls
  }
  if (failed || rest) wake();  // the receiver thread also writes the rest when the socket has room
}

void Bus::Impl::close(const std::shared_ptr<BusConnection>& c) {
  std::vector<std::shared_ptr<PendingCall>> failed;
  {
    std::lock_guard lock(m_mutex);
    std::erase(m_connections, c);
    for (auto it = m_outgoing.begin(); it != m_outgoing.end();)
      it = it->second == c ? m_outgoing.erase(it) : std::next(it);
    for (auto it = m_pending.begin(); it != m_pending.end();) {
      if (it->second.conn == c) {
        failed.push_back(it->second.call);
        it = m_pending.erase(it);
      } else {
        ++it;
      }
    }
  }
  {
    std::lock_guard w(c->writeMutex);
    std::lock_guard i(c->interestMutex);
    if (!c->closed) {
      c->closed = true;
      // Explicitly: a child process between fork and exec may hold a copy of the descriptor.
      ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, c->fd, nullptr);
      ::close(c->fd);
    }
  }
  m_watched.erase(c.get());
  releasePartial(*c);
  for (auto& call : failed) call->complete(Status::PeerGone, {});
  uint32_t peer = c->peer.exchange(0);
  if (peer == 0 || m_stop) return;
  std::function<void(uint32_t)> gone;
  {
    std::lock_guard lock(g_handlersMutex);
    gone = peerGoneHandler();
  }
  if (gone) gone(peer);
}

bool Bus::Impl::dispatch(const std::shared_ptr<BusConnection>& c, const FrameHeader& h,
                         std::vector<uint8_t> payload, bool* answered) {
  if (!acceptSender(*c, h.from)) return false;
  if (h.kind == FrameKind::Reply) {
    std::shared_ptr<PendingCall> call;
    {
      std::lock_guard lock(m_mutex);
      auto it = m_pending.find(h.id);
      // Abandoned after a time-out, or an answer from a connection the call did not go to.
      if (it == m_pending.end() || it->second.conn != c) return true;
      call = it->second.call;
      m_pending.erase(it);
    }
    call->complete(static_cast<Status>(h.status), std::move(payload));
    return true;
  }
  if (m_latestRaw.load(std::memory_order_relaxed) != c.get()) {
    std::lock_guard lock(m_latestMutex);
    m_latestRequest = c;
    m_latestRaw.store(c.get(), std::memory_order_relaxed);
  }
  Reply reply = [](Status, std::vector<uint8_t>) {};
  std::shared_ptr<std::atomic<bool>> replied;
  if (h.kind == FrameKind::Request) {
    auto answered = replied = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<BusConnection> weak = c;
    uint32_t id = h.id;
    uint32_t me = slot();
    reply = [this, weak, id, me, answered](Status status, std::vector<uint8_t> out) {
      if (answered->exchange(true)) return;
      auto conn = weak.lock();
      if (!conn) return;
      if (out.size() > FrameHeader::kMaxPayload) {
        status = Status::BadRequest;
        out.clear();
      }
      FrameHeader r;
      r.kind = FrameKind::Reply;
      r.id = id;
      r.status = static_cast<uint32_t>(status);
      r.from = me;
      r.length = static_cast<uint32_t>(out.size());
      send(conn, frameBytes(r, out));
    };
  }
  Handler handler;
  {
    std::lock_guard lock(g_handlersMutex);
    auto it = handlers().find(h.op);
    if (it != handlers().end()) handler = it->second;
  }
  if (h.op == static_cast<uint16_t>(Op::Echo)) {
    reply(Status::Ok, std::move(payload));
  } else if (!handler) {
    reply(Status::NoHandler, {});
  } else {
    handler(c->peer, std::move(payload), reply);
  }
  if (answered && replied && *replied) *answered = true;
  return true;
}

std::shared_ptr<BusConnection> Bus::Impl::connectTo(uint32_t slot, Status* error) {
  {
    std::lock_guard lock(m_mutex);
    auto it = m_outgoing.find(slot);
    if (it != m_outgoing.end()) return it->second;
  }
  *error = Status::NoPeer;
  if (slot < 1 || slot > ProcessSlot::kMaxSlots) return nullptr;
  fs::path path = Bus::socketPath(m_folder, slot);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  int rc;
  do rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  while (rc != 0 && errno == EINTR);  // a signal while waiting for room in the peer's queue
  if (rc != 0) {
    ::close(fd);
    return nullptr;
  }
  pid_t pid = sameUserPeer(fd);
  if (!pid) {
    ::close(fd);
    *error = Status::Refused;
    return nullptr;
  }
  setNonBlocking(fd);
  auto c = std::make_shared<BusConnection>();
  c->fd = fd;
  c->pid = pid;
  c->peer = slot;
  {
    std::lock_guard lock(m_mutex);
    auto [it, added] = m_outgoing.emplace(slot, c);
    if (!added) {  // another thread connected meanwhile
      ::close(fd);
      return it->second;
    }
    m_connections.push_back(c);
    m_fresh.push_back(c);
  }
  wake();
  return c;
}

// ---- Bus ----

namespace {
std::mutex g_busMutex;
std::unique_ptr<Bus>& busInstance() {
  static std::unique_ptr<Bus> bus;
  return bus;
}
}  // namespace

Bus::Bus(std::string key) : m_key(std::move(key)), m_folder(Roots::runtime()) {
  m_impl = std::make_unique<Impl>(m_folder);
}

Bus::~Bus() = default;

Bus& Bus::get() {
  std::lock_guard lock(g_busMutex);
  auto& bus = busInstance();
  if (!bus || !isRuntimeKey(bus->m_key)) {
    bus.reset();
    bus.reset(new Bus(runtimeKey()));
  }
  return *bus;
}

Bus* Bus::running() {
  std::lock_guard lock(g_busMutex);
  return busInstance().get();
}

void Bus::shutdown() {
  std::lock_guard lock(g_busMutex);
  busInstance().reset();
}

void Bus::setHandler(Op op, Handler handler) {
  std::lock_guard lock(g_handlersMutex);
  handlers()[static_cast<uint16_t>(op)] = std::move(handler);
}

void Bus::setPeerGoneHandler(std::function<void(uint32_t)> handler) {
  std::lock_guard lock(g_handlersMutex);
  peerGoneHandler() = std::move(handler);
}

uint32_t Bus::slot() const {
  return m_impl->slot();
}

fs::path Bus::socketPath(const fs::path& folder, uint32_t slot) {
  fs::path p = folder / ("bus." + std::to_string(slot));
  if (p.native().size() >= sizeof(sockaddr_un{}.sun_path))
    throw std::runtime_error("socket path too long: " + p.string());
  return p;
}

std::shared_ptr<PendingCall> Bus::start(uint32_t slot, Op op, std::vector<uint8_t> payload,
                                        std::function<void()> onDone) {
  std::shared_ptr<BusConnection> conn;
  auto call = m_impl->start(slot, op, std::move(payload), std::move(onDone), FrameKind::Request, &conn);
  call->m_connection = conn;
  return call;
}

bool Bus::lookFor(const PendingCall* call, std::chrono::steady_clock::time_point until,
                  const std::function<bool()>& stop, const Sleep* sleep) {
  std::shared_ptr<BusConnection> conn;
  if (call) {
    conn = std::static_pointer_cast<BusConnection>(call->m_connection.lock());
    if (!conn && !sleep) return call->done();
  }
  return m_impl->lookFor(std::move(conn), call, until, stop, sleep);
}

void Bus::abandon(const std::shared_ptr<PendingCall>& call) {
  m_impl->abandon(call);
}

Bus::Result Bus::call(uint32_t slot, Op op, std::vector<uint8_t> payload, uint32_t timeoutMs) {
  // An answer usually comes within microseconds: this thread takes it in itself, looking for it a
  // short while and then asleep on its connection. An answer another thread took in sets the
  // thread's wake event.
  thread_local WakeEvent wake;
  WakeEvent* event = &wake;
  auto caller = std::this_thread::get_id();
  auto pending = start(slot, op, std::move(payload), [event, caller] {
    if (std::this_thread::get_id() != caller) event->set();
  });
  auto now = std::chrono::steady_clock::now();
  auto deadline = now + std::chrono::milliseconds(timeoutMs);
  auto lookUntil = now + std::chrono::microseconds(50);
  Sleep sleep{event, deadline};
  if (!event->valid()) {
    lookFor(pending.get(), lookUntil);
  } else {
    while (!pending->done() && std::chrono::steady_clock::now() < deadline)
      lookFor(pending.get(), lookUntil, {}, &sleep);
  }
  if (!pending->waitUntil(deadline)) abandon(pending);
  return {pending->status(), pending->payload()};
}

Status Bus::post(uint32_t slot, Op op, std::vector<uint8_t> payload) {
  return m_impl->start(slot, op, std::move(payload), {}, FrameKind::OneWay)->status();
}

}  // namespace skarn::ipc
