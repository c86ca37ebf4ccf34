#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/base/HugePageAllocator.h"

// A vector that grows from heap blocks into mapped ones, and shrinks back, keeps every element.
TEST(HugePages, VectorsKeepTheirElementsAcrossHeapAndMappedBlocks) {
  std::vector<uint64_t, skarn::HugePageAllocator<uint64_t>> values;
  const size_t count = 3 * skarn::HugePages::kWorthFrom / sizeof(uint64_t) + 12345;
  ASSERT_TRUE(skarn::HugePageAllocator<uint64_t>::mapped(count));
  for (size_t i = 0; i < count; ++i) values.push_back(i * 2654435761u);
  for (size_t i = 0; i < count; ++i) ASSERT_EQ(values[i], i * 2654435761u) << i;
  values.resize(1000);
  values.shrink_to_fit();
  ASSERT_FALSE(skarn::HugePageAllocator<uint64_t>::mapped(values.capacity()));
  for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], i * 2654435761u) << i;
}

// Mapped blocks start on a 2 MB boundary, come zeroed and can be written to their last byte.
TEST(HugePages, MappedBlocksAreAlignedZeroedAndWholelyUsable) {
  const size_t bytes = skarn::HugePages::kWorthFrom + 4097;
  auto* block = static_cast<unsigned char*>(skarn::HugePages::map(bytes));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (2u << 20), 0u);
  EXPECT_EQ(block[0], 0);
  EXPECT_EQ(block[bytes - 1], 0);
  block[0] = 1;
  block[bytes - 1] = 2;
  EXPECT_EQ(block[bytes - 1], 2);
  skarn::HugePages::unmap(block, bytes);
}
