// A seam for I/O-error tests: CI runs as root, where permission tricks test nothing, so the file
// layer asks here before each operation whether to fail it. Off unless a test arms it.
#pragma once

#include <filesystem>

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

  // From now until reset(), only the operations on this one file count and fail (a save's
  // temporary file beside it included); operations on other files pass uncounted. A test fails
  // one file of an operation that reads and writes several.
  static void limitTo(const std::filesystem::path& file);

  // Asked by the file layer before it performs op: true means "report a failure". The second
  // form names the file (the file a save replaces, for the save's temporary file); the first
  // never fails a limited fault.
  static bool shouldFail(Op op);
  static bool shouldFail(Op op, const std::filesystem::path& file);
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
