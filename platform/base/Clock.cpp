#include "platform/base/Clock.h"

#include "platform/base/CivilDate.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace skarn {
namespace {

// SKARN_CLOCK_OFFSET=<ms> moves the real wall clock by that many milliseconds (ticks unchanged), so
// that a program, and the programs it starts, run at real speed at another time of day (the tests'
// SKARN_TEST_LOCAL_TIME sets it).
constexpr const char* kOffsetVariable = "SKARN_CLOCK_OFFSET";

struct VirtualTime {
  int64_t epochMs = 0;
  int64_t tickMs = 0;
};

// The environment entry is a buffer of ours handed to putenv, rewritten in place, so that frequent
// changes (Sleep under a virtual clock) neither leak nor reallocate the environment.
// It has static storage of its own, so it stays valid in the environment until the process ends.
constexpr size_t kEnvBufferSize = 96;
char g_envBuffer[kEnvBufferSize];

class ClockState {
 public:
  static ClockState& instance() {
    static ClockState state;
    return state;
  }

  bool current(VirtualTime& out) {
    std::lock_guard lock(m_mutex);
    if (!m_virtual) return false;
    out = m_time;
    return true;
  }

  uint64_t changes() const { return m_changes.load(); }

  void set(const VirtualTime& t) {
    {
      std::lock_guard lock(m_mutex);
      ++m_changes;
      m_virtual = true;
      m_time = t;
      writeEnvironment();
    }
  }

  VirtualTime advance(int64_t ms) {
    std::lock_guard lock(m_mutex);
    if (!m_virtual) throw std::logic_error("Clock::advance needs a virtual clock (SKARN_CLOCK)");
    m_time.epochMs += ms;
    m_time.tickMs += ms;
    ++m_changes;
    writeEnvironment();
    return m_time;
  }

  // Returns whether the clock was virtual.
  bool useReal() {
    std::lock_guard lock(m_mutex);
    bool was = m_virtual;
    m_virtual = false;
    ++m_changes;
    ::unsetenv(Clock::kEnvironmentVariable);
    return was;
  }

  void reload() {
    std::lock_guard lock(m_mutex);
    ++m_changes;
    readEnvironment();
    m_offsetMs = readOffset();
  }

  int64_t offsetMs() const { return m_offsetMs.load(); }

  int addListener(Clock::Listener l) {
    std::lock_guard lock(m_listenerMutex);
    int id = ++m_lastListenerId;
    m_listeners.emplace(id, std::move(l));
    return id;
  }

  void removeListener(int id) {
    std::lock_guard lock(m_listenerMutex);
    m_listeners.erase(id);
  }

  void notify(Clock::Change change) {
    std::vector<Clock::Listener> copy;
    {
      std::lock_guard lock(m_listenerMutex);
      for (auto& [id, l] : m_listeners) copy.push_back(l);
    }
    for (auto& l : copy) l(change);
  }

 private:
  ClockState() : m_offsetMs(readOffset()) { readEnvironment(); }

  static int64_t readOffset() {
    const char* v = std::getenv(kOffsetVariable);
    if (!v || !*v) return 0;
    char* end = nullptr;
    errno = 0;
    const long long offset = std::strtoll(v, &end, 10);
    if (errno == 0 && end != v && *end == 0) return offset;
    std::fprintf(stderr, "skarn: ignoring malformed %s=%s\n", kOffsetVariable, v);
    return 0;
  }

  void readEnvironment() {
    m_virtual = false;
    const char* v = std::getenv(Clock::kEnvironmentVariable);
    if (!v || !*v) return;
    char* end = nullptr;
    errno = 0;
    long long epoch = std::strtoll(v, &end, 10);
    if (errno != 0 || end == v) {
      std::fprintf(stderr, "skarn: ignoring malformed %s=%s\n", Clock::kEnvironmentVariable, v);
      return;
    }
    long long tick = Clock::kDefaultVirtualTickMs;
    if (*end == ',') {
      const char* t = end + 1;
      tick = std::strtoll(t, &end, 10);
      if (errno != 0 || end == t || tick < 0) {
        std::fprintf(stderr, "skarn: ignoring malformed %s=%s\n", Clock::kEnvironmentVariable, v);
        return;
      }
    }
    m_virtual = true;
    m_time = {epoch, tick};
  }

  void writeEnvironment() {
    std::snprintf(g_envBuffer, sizeof g_envBuffer, "%s=%lld,%lld", Clock::kEnvironmentVariable,
                  static_cast<long long>(m_time.epochMs), static_cast<long long>(m_time.tickMs));
    const char* inEnv = std::getenv(Clock::kEnvironmentVariable);
    const char* ours = g_envBuffer + std::strlen(Clock::kEnvironmentVariable) + 1;
    if (inEnv != ours) ::putenv(g_envBuffer);
  }

  std::mutex m_mutex;
  std::atomic<uint64_t> m_changes{0};  // every set, advance, reload and switch to real time
  std::atomic<int64_t> m_offsetMs{0};  // added to the real wall clock
  bool m_virtual = false;
  VirtualTime m_time;

  std::mutex m_listenerMutex;
  int m_lastListenerId = 0;
  std::map<int, Clock::Listener> m_listeners;
};

int64_t realMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000 + ClockState::instance().offsetMs();
}

uint64_t monotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

using skarn::civil::floorDiv;

// The ticks as GetTickCount reports them: under a virtual clock a thread that keeps reading the
// same value with no change of the clock in between is waiting for time to pass, so from the
// kBusyWaitReads-th repeat on each read moves the clock by 1 ms first (see Clock.h).
uint64_t polledTickMs() {
  auto& state = ClockState::instance();
  VirtualTime t;
  if (!state.current(t)) return Clock::tickMs();
  thread_local uint64_t seenChanges = UINT64_MAX;
  thread_local int repeats = 0;
  if (state.changes() != seenChanges) {
    seenChanges = state.changes();
    repeats = 0;
    return static_cast<uint64_t>(t.tickMs);
  }
  if (++repeats < Clock::kBusyWaitReads) return static_cast<uint64_t>(t.tickMs);
  repeats = Clock::kBusyWaitReads;
  try {
    Clock::advance(1);
  } catch (const std::logic_error&) {
    // Switched back to real time meanwhile: real ticks move by themselves.
  }
  seenChanges = state.changes();
  return Clock::tickMs();
}

}  // namespace

int64_t Clock::nowMs() {
  VirtualTime t;
  return ClockState::instance().current(t) ? t.epochMs : realMs();
}

int64_t Clock::nowSeconds() {
  return floorDiv(nowMs(), 1000);
}

uint64_t Clock::tickMs() {
  VirtualTime t;
  return ClockState::instance().current(t) ? static_cast<uint64_t>(t.tickMs) : monotonicMs();
}

bool Clock::isVirtual() {
  VirtualTime t;
  return ClockState::instance().current(t);
}

void Clock::setVirtual(int64_t epochMs) {
  auto& state = ClockState::instance();
  VirtualTime t;
  int64_t tick = state.current(t) ? t.tickMs : kDefaultVirtualTickMs;
  state.set({epochMs, tick});
  state.notify(Change::Set);
}

void Clock::advance(int64_t ms) {
  if (ms < 0) throw std::invalid_argument("Clock::advance: time only moves forward");
  auto& state = ClockState::instance();
  state.advance(ms);
  state.notify(Change::Advanced);
}

void Clock::useRealTime() {
  auto& state = ClockState::instance();
  if (state.useReal()) state.notify(Change::Real);
}

void Clock::reload() {
  ClockState::instance().reload();
}

int Clock::addListener(Listener listener) {
  return ClockState::instance().addListener(std::move(listener));
}

void Clock::removeListener(int id) {
  ClockState::instance().removeListener(id);
}

}  // namespace skarn

DWORD GetTickCount() {
  return static_cast<DWORD>(skarn::polledTickMs());
}

ULONGLONG GetTickCount64() {
  return skarn::polledTickMs();
}

void Sleep(DWORD ms) {
  if (skarn::Clock::isVirtual()) {
    try {
      if (ms != 0) skarn::Clock::advance(ms);
      std::this_thread::yield();
      return;
    } catch (const std::logic_error&) {
      // Switched back to real time meanwhile: sleep for real.
    }
  }
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  timespec rem{};
  while (::nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}
