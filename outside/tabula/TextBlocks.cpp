/*
 * Keeps the raw blocks that hold a table's record text, each allocated and freed with
 * HugePageAllocator; a copy starts with no blocks and a move hands them over.
 */
#include "outside/tabula/TextBlocks.h"

#include <utility>

#include "platform/base/HugePageAllocator.h"

namespace skarn::tabula {

TextBlocks& TextBlocks::operator=(const TextBlocks& other) {
  // The records copied with a table own their bytes; these blocks went with the records replaced.
  if (this != &other) clear();
  return *this;
}

TextBlocks& TextBlocks::operator=(TextBlocks&& other) noexcept {
  if (this != &other) {
    clear();
    m_blocks = std::move(other.m_blocks);
    // Leaves the source empty, so its destructor frees nothing twice.
    other.m_blocks.clear();
  }
  return *this;
}

char* TextBlocks::add(size_t bytes) {
  if (bytes == 0) return nullptr;
  // Reserving first means a failed vector growth throws before a block exists that nothing would
  // free.
  m_blocks.reserve(m_blocks.size() + 1);
  char* at = HugePageAllocator<char>().allocate(bytes);
  m_blocks.push_back({at, bytes});
  return at;
}

void TextBlocks::clear() noexcept {
  for (const Block& b : m_blocks) HugePageAllocator<char>().deallocate(b.at, b.size);
  m_blocks.clear();
}

size_t TextBlocks::mappedBytes() const {
  size_t n = 0;
  for (const Block& b : m_blocks)
    if (HugePageAllocator<char>::mapped(b.size)) n += b.size;
  return n;
}

}  // namespace skarn::tabula
