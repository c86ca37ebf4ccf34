#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/base/HugePageAllocator.h"

// The advice must leave a block's contents alone: blocks below and above the size worth it, odd
// sizes and offsets, and a vector that grows through several blocks keeps every element.
TEST(HugePages, AdvisedBlocksKeepTheirContents) {
  std::vector<uint64_t, skarn::HugePageAllocator<uint64_t>> values;
  const size_t count = 3 * skarn::HugePages::kWorthFrom / sizeof(uint64_t) + 12345;
  for (size_t i = 0; i < count; ++i) values.push_back(i * 2654435761u);
  for (size_t i = 0; i < count; ++i) ASSERT_EQ(values[i], i * 2654435761u) << i;

  std::vector<char> plain(skarn::HugePages::kWorthFrom + 4097, 'x');
  skarn::HugePages::advise(plain.data() + 3, plain.size() - 3);
  skarn::HugePages::advise(plain.data(), 100);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), 'x'), long(plain.size()));
}
