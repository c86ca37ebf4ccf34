#include "platform/base/SystemTimeWatch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

// The timer is only there to be cancelled when the clock is set; it is due this far ahead.
constexpr time_t kTimerAheadSeconds = 20LL * 365 * 86400;

// What the watch's thread and the threads that read the system's zone share; the thread holds it
// for as long as it runs.
struct WatchState {
  std::mutex mutex;
  int clockTimer = -1;
  int zoneEvents = -1;
  std::map<int, std::set<std::string>> namesByFolder;  // watched folder -> names in it that count
  std::set<fs::path> zoneFiles;
  std::function<void()> changed;
};

std::shared_ptr<WatchState>& runningWatch() {
  static std::shared_ptr<WatchState> state;
  return state;
}

std::mutex& startMutex() {
  static std::mutex mutex;
  return mutex;
}

// Arms the timer to be cancelled by the next setting of the real-time clock.
void armClockTimer(int fd) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  itimerspec due{};
  due.it_value.tv_sec = now.tv_sec + kTimerAheadSeconds;
  ::timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &due, nullptr);
}

// True when the clock was set since the timer was armed (the timer is armed again either way).
bool clockWasSet(int fd) {
  uint64_t expirations = 0;
  const bool cancelled = ::read(fd, &expirations, sizeof expirations) < 0 && errno == ECANCELED;
  armClockTimer(fd);
  return cancelled;
}

void watchZoneFile(WatchState& state, const fs::path& file) {
  if (state.zoneEvents < 0 || !state.zoneFiles.insert(file).second) return;
  // The folder is watched, not the file: the file is usually a link that is replaced whole.
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const int folderWatch = ::inotify_add_watch(
      state.zoneEvents, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM);
  if (folderWatch < 0) return;
  auto& names = state.namesByFolder[folderWatch];
  names.insert(file.filename().string());
  names.insert("timezone");  // the zone's name as some systems also keep it beside the link
}

// True when one of the events read names a file that names the system's zone.
bool zoneFileChanged(WatchState& state) {
  alignas(inotify_event) char buffer[4096];
  bool changed = false;
  ssize_t n;
  while ((n = ::read(state.zoneEvents, buffer, sizeof buffer)) > 0) {
    std::lock_guard lock(state.mutex);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      auto folder = state.namesByFolder.find(event->wd);
      if (event->len > 0 && folder != state.namesByFolder.end() && folder->second.count(event->name))
        changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}

bool localZoneIsConfigured() {
  return TimeZone::configured().has_value();
}

void serveWatch(const std::shared_ptr<WatchState>& state) {
  ::pthread_setname_np(::pthread_self(), SystemTimeWatch::kThreadName);
  pollfd watched[] = {{state->clockTimer, POLLIN, 0}, {state->zoneEvents, POLLIN, 0}};
  for (;;) {
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bool changed = (watched[0].revents & POLLIN) && clockWasSet(state->clockTimer) && !Clock::isVirtual();
    if ((watched[1].revents & POLLIN) && zoneFileChanged(*state)) {
      TimeZone::refreshSystemZone();
      changed = changed || !localZoneIsConfigured();
    }
    if (changed) state->changed();
  }
}

}  // namespace

void SystemTimeWatch::start(std::function<void()> changed) {
  std::lock_guard lock(startMutex());
  if (runningWatch()) return;
  auto state = std::make_shared<WatchState>();
  state->changed = std::move(changed);
  state->clockTimer = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
  state->zoneEvents = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // What cannot be watched (the user's watches all taken ...) is left out: poll skips it.
  if (state->clockTimer < 0 && state->zoneEvents < 0) return;
  if (state->clockTimer >= 0) armClockTimer(state->clockTimer);
  watchZoneFile(*state, zoneFile());
  runningWatch() = state;
  std::thread([state] { serveWatch(state); }).detach();
}

std::string SystemTimeWatch::zoneFile() {
  const char* file = std::getenv(kZoneFileVariable);
  return file && *file ? file : kSystemZoneFile;
}

void SystemTimeWatch::follow(const fs::path& zoneFile) {
  std::shared_ptr<WatchState> state;
  {
    std::lock_guard lock(startMutex());
    state = runningWatch();
  }
  if (!state) return;
  std::lock_guard lock(state->mutex);
  watchZoneFile(*state, zoneFile);
}

}  // namespace skarn
