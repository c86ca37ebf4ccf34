#include "platform/base/FaultInjection.h"

#include <array>
#include <mutex>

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

Arm& armFor(FaultInjection::Op op) {
  return g_arms[static_cast<size_t>(op)];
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
  if (g_counting) ++g_calls[static_cast<size_t>(op)];
  if (!g_armed) return false;
  Arm& arm = armFor(op);
  if (arm.always) return true;
  if (arm.countdown > 0 && --arm.countdown == 0) return true;
  return false;
}

}  // namespace skarn
