// An allocator for std::vector whose large blocks are advised for huge pages (see HugePages).
#pragma once

#include <cstddef>
#include <memory>

#include "platform/base/HugePages.h"

namespace skarn {

template <class T>
class HugePageAllocator {
 public:
  using value_type = T;

  HugePageAllocator() noexcept = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    T* block = std::allocator<T>().allocate(n);
    if (n * sizeof(T) >= HugePages::kWorthFrom) HugePages::advise(block, n * sizeof(T));
    return block;
  }
  void deallocate(T* block, size_t n) noexcept { std::allocator<T>().deallocate(block, n); }

  template <class U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace skarn
