// A seam for I/O-error tests: CI runs as root, where permission tricks test nothing, so the file
// layer asks here before each operation whether to fail it. Off unless a test arms it.
#pragma once

namespace skarn {

class FaultInjection {
 public:
  enum class Op { Open, Read, Write, Flush, Rename };

  // The nth call (1-based, counted from now) of op fails; later calls succeed again.
  static void failNth(Op op, int n);
  // Every call of op fails until reset().
  static void failAlways(Op op);
  static void reset();
  // Counts the calls of every op from now until reset(), failing none: a test learns how many
  // fault points an operation passes, then fails each in turn.
  static void countCalls();
  static int calls(Op op);

  // Asked by the file layer before it performs op: true means "report a failure".
  static bool shouldFail(Op op);
};

// Arms nothing itself; disarms every fault when it goes out of scope.
class ScopedFaultReset {
 public:
  ScopedFaultReset() = default;
  ~ScopedFaultReset() { FaultInjection::reset(); }
  ScopedFaultReset(const ScopedFaultReset&) = delete;
  ScopedFaultReset& operator=(const ScopedFaultReset&) = delete;
};

}  // namespace skarn
