// An allocator for std::vector whose large blocks are mapped on their own (see HugePages).
#pragma once

#include <cstddef>
#include <memory>
#include <new>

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
    if (!mapped(n)) return std::allocator<T>().allocate(n);
    void* block = HugePages::map(n * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t n) noexcept {
    if (mapped(n))
      HugePages::unmap(block, n * sizeof(T));
    else
      std::allocator<T>().deallocate(block, n);
  }
  // Whether a block of n elements is mapped on its own rather than taken from the heap.
  static bool mapped(size_t n) { return n >= HugePages::kWorthFrom / sizeof(T); }

  template <class U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace skarn
