#include "platform/base/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace skarn {

namespace {
constexpr size_t kHuge = size_t(2) << 20;
size_t roundUp(size_t bytes) {
  return (bytes + kHuge - 1) & ~(kHuge - 1);
}
}  // namespace

void* HugePages::map(size_t bytes) noexcept {
  const size_t size = roundUp(bytes);
  // Map 2 MB more than needed and give back what lies before and after the aligned block.
  void* raw = ::mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const auto aligned = (start + kHuge - 1) & ~uintptr_t(kHuge - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const size_t after = kHuge - (aligned - start);
  if (after) ::munmap(reinterpret_cast<void*>(aligned + size), after);
  // Only advice: a kernel without huge pages answers EINVAL and the block has ordinary pages.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void HugePages::unmap(void* block, size_t bytes) noexcept {
  if (block) ::munmap(block, roundUp(bytes));
}

}  // namespace skarn
