/*
 * Keeps process-wide fault state behind one mutex: a per-op arm set by failNth or failAlways,
 * per-op call counters switched on by countCalls, and an optional normalized file limit. Both
 * shouldFail forms take the lock and then call decide, which counts the call and tells whether it
 * fails. reset clears all of it at once.
 */
#include "platform/base/FaultInjection.h"

#include <array>
#include <mutex>
#include <optional>

namespace skarn {
namespace {

struct Arm {
  int countdown = 0;  // > 0: fail when it reaches zero
  bool always = false;
};

std::mutex g_mutex;
std::array<Arm, 5> g_arms;
std::array<int, 5> g_calls{};
bool g_armed = false;
bool g_counting = false;
std::optional<std::filesystem::path> g_limit;  // the one file faults are limited to

Arm& armFor(FaultInjection::Op op) {
  return g_arms[static_cast<size_t>(op)];
}

// Counts op and tells whether it fails; the caller holds g_mutex.
bool decide(FaultInjection::Op op) {
  if (g_counting) ++g_calls[static_cast<size_t>(op)];
  if (!g_armed) return false;
  Arm& arm = armFor(op);
  if (arm.always) return true;
  // A countdown of n fails the nth call. For example, failNth(Read, 3) stores 3, which drops to 2
  // and then 1, and reaches 0 on the third call, which returns true. After that the countdown
  // stays 0, so later calls pass.
  return arm.countdown > 0 && --arm.countdown == 0;
}

}  // namespace

void FaultInjection::failNth(Op op, int n) {
  std::lock_guard lock(g_mutex);
  armFor(op) = Arm{n, false};
  g_armed = true;
}

void FaultInjection::failAlways(Op op) {
  std::lock_guard lock(g_mutex);
  armFor(op) = Arm{0, true};
  g_armed = true;
}

void FaultInjection::reset() {
  std::lock_guard lock(g_mutex);
  g_arms = {};
  g_calls = {};
  g_armed = false;
  g_counting = false;
  g_limit.reset();
}

void FaultInjection::limitTo(const std::filesystem::path& file) {
  std::lock_guard lock(g_mutex);
  g_limit = file.lexically_normal();
}

void FaultInjection::countCalls() {
  std::lock_guard lock(g_mutex);
  g_calls = {};
  g_counting = true;
}

int FaultInjection::calls(Op op) {
  std::lock_guard lock(g_mutex);
  return g_calls[static_cast<size_t>(op)];
}

bool FaultInjection::shouldFail(Op op) {
  std::lock_guard lock(g_mutex);
  // With a limit set, this form returns false without calling decide, so the call is neither
  // counted nor failed.
  return !g_limit && decide(op);
}

bool FaultInjection::shouldFail(Op op, const std::filesystem::path& file) {
  std::lock_guard lock(g_mutex);
  return (!g_limit || file.lexically_normal() == *g_limit) && decide(op);
}

}  // namespace skarn
