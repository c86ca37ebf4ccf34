#include "platform/base/KernelObject.h"

#include <chrono>
#include <condition_variable>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/LastError.h"

namespace skarn {
namespace {

// Objects another process may signal are re-checked this often while a wait includes them.
constexpr auto kSharedPollInterval = std::chrono::milliseconds(10);
// Handle values: multiples of 4 above the range of small integers, never handed out twice.
constexpr uintptr_t kFirstHandle = 0x10000;

struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = kFirstHandle;
};

Table& table() {
  static Table t;
  return t;
}

std::condition_variable& waitCondition() {
  static std::condition_variable cv;
  return cv;
}

// Tries to satisfy the wait once; returns the index of the object that satisfied a wait-any, 0
// for a satisfied wait-all, or nothing.
std::optional<DWORD> trySatisfy(const std::vector<std::shared_ptr<KernelObject>>& objects, bool all) {
  if (!all) {
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i]->signalled() && objects[i]->consume()) return static_cast<DWORD>(i);
    return std::nullopt;
  }
  for (const auto& o : objects)
    if (!o->signalled()) return std::nullopt;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]->consume()) {
      for (size_t j = 0; j < i; ++j) objects[j]->restore();
      return std::nullopt;
    }
  }
  return 0;
}

// Wakes the waiters whenever the clock changes, so time-outs on a virtual clock are noticed.
void listenToTheClock() {
  static const int id = Clock::addListener([](Clock::Change) {
    { std::lock_guard lock(WaitLock::mutex()); }
    WaitLock::notifyAll();
  });
  (void)id;
}

DWORD waitFor(const HANDLE* handles, DWORD count, bool all, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  bool shared = false;
  for (DWORD i = 0; i < count; ++i) {
    auto o = HandleTable::get(handles[i]);
    if (!o || !o->waitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    shared = shared || o->sharedAcrossProcesses();
    objects.push_back(std::move(o));
  }
  using SteadyClock = std::chrono::steady_clock;
  const bool forever = milliseconds == INFINITE;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
  // Under a virtual clock the time-out also ends when the virtual ticks pass it.
  std::optional<uint64_t> virtualDeadline;
  if (!forever && Clock::isVirtual()) {
    listenToTheClock();
    virtualDeadline = Clock::tickMs() + milliseconds;
  }
  std::unique_lock lock(WaitLock::mutex());
  for (;;) {
    if (auto index = trySatisfy(objects, all)) return WAIT_OBJECT_0 + *index;
    const auto now = SteadyClock::now();
    if (!forever && now >= deadline) return WAIT_TIMEOUT;
    if (virtualDeadline && Clock::isVirtual() && Clock::tickMs() >= *virtualDeadline) return WAIT_TIMEOUT;
    if (shared) {
      auto until = now + kSharedPollInterval;
      if (!forever && deadline < until) until = deadline;
      waitCondition().wait_until(lock, until);
    } else if (forever) {
      waitCondition().wait(lock);
    } else {
      waitCondition().wait_until(lock, deadline);
    }
  }
}

}  // namespace

HANDLE HandleTable::add(std::shared_ptr<KernelObject> object) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::get(HANDLE handle) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool HandleTable::remove(HANDLE handle) {
  std::shared_ptr<KernelObject> last;  // destroyed after the table lock is released
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  last = std::move(it->second);
  t.objects.erase(it);
  return true;
}

std::mutex& WaitLock::mutex() {
  static std::mutex m;
  return m;
}

void WaitLock::notifyAll() {
  waitCondition().notify_all();
}

}  // namespace skarn

BOOL CloseHandle(HANDLE handle) {
  if (!skarn::HandleTable::remove(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return skarn::waitFor(&handle, 1, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  return skarn::waitFor(handles, count, waitAll != FALSE, milliseconds);
}
