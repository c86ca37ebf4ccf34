#include "platform/base/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace skarn {

void HugePages::advise(void* block, size_t bytes) noexcept {
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  const auto begin = (reinterpret_cast<uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHuge - 1);
  // Only advice: a kernel without huge pages answers EINVAL and the block stays as it is.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace skarn
