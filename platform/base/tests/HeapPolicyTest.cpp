#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

#include "platform/base/HeapPolicy.h"

namespace {

long pageFaultsSoFar() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Allocates `bytes` in blocks of 4 KB, writes every block and frees them all; the page faults taken.
long faultsOfARound(size_t bytes) {
  constexpr size_t kBlock = 4096;
  const long before = pageFaultsSoFar();
  std::vector<std::unique_ptr<char[]>> blocks;
  blocks.reserve(bytes / kBlock);
  for (size_t i = 0; i < bytes / kBlock; ++i) {
    blocks.push_back(std::make_unique<char[]>(kBlock));
    blocks.back()[0] = 1;
  }
  blocks.clear();
  return pageFaultsSoFar() - before;
}

}  // namespace

// Memory a large piece of work freed is there for the next one without new page faults, up to the
// amount kept; without the policy the heap would hand it back and fault it in again page by page.
TEST(HeapPolicy, FreedMemoryServesTheNextAllocationsWithoutPageFaults) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer's allocator stands in for the C library's, whose policy this is";
#endif
#endif
  constexpr size_t kRound = 24u << 20;
  static_assert(kRound < skarn::HeapPolicy::kKeptBytes);
  faultsOfARound(kRound);
  EXPECT_LT(faultsOfARound(kRound), long(kRound / 4096 / 10));
}
