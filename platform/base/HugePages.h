// Large arrays that a program fills at once (a table's rows), in blocks of their own backed by the
// kernel's 2 MB pages where it offers them: filling such a block costs one page fault for each
// 2 MB instead of one for each 4 KB. Being mapped apart from the heap, such a block also leaves
// the heap's memory to the small blocks that were there before it: the heap would otherwise take
// a freed large array's place for the next one and push the small blocks onto fresh pages.
#pragma once

#include <cstddef>

namespace skarn {

class HugePages {
 public:
  // Blocks from this size on (one 2 MB page) are worth a mapping of their own.
  static constexpr size_t kWorthFrom = size_t(2) << 20;
  // A zeroed block of at least `bytes` on a 2 MB boundary, or nullptr when none can be mapped.
  static void* map(size_t bytes) noexcept;
  // Gives back a block from map with the same size.
  static void unmap(void* block, size_t bytes) noexcept;
};

}  // namespace skarn
