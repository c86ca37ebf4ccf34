// Large arrays that a program fills at once (a table's rows) asked to be backed by the kernel's
// 2 MB pages where it offers them: filling such a block then costs one page fault for each 2 MB
// instead of one for each 4 KB. The heap maps a block of that size on its own and unmaps it when
// it is freed, so without this every fill of a fresh block pays those faults again.
#pragma once

#include <cstddef>

namespace skarn {

class HugePages {
 public:
  // Blocks from this size on are worth the advice.
  static constexpr size_t kWorthFrom = size_t(4) << 20;
  // Advises the whole 2 MB pages inside the block (the block's own memory, not yet touched);
  // nothing happens where the system does not offer them.
  static void advise(void* block, size_t bytes) noexcept;
};

}  // namespace skarn
