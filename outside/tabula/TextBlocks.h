// The blocks a table reads its records' field strings into (see RowData): one block per read of
// the file, sized from it. A large block is mapped on its own (HugePages), so filling it costs a
// page fault per 2 MB rather than one per 4 KB. The blocks go with the table's records: a copy of
// a table copies its records into blocks of their own and starts with no text blocks.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace skarn::tabula {

class TextBlocks {
 public:
  TextBlocks() = default;
  TextBlocks(const TextBlocks&) {}
  TextBlocks(TextBlocks&& other) noexcept : m_blocks(std::move(other.m_blocks)) { other.m_blocks.clear(); }
  TextBlocks& operator=(const TextBlocks& other);
  TextBlocks& operator=(TextBlocks&& other) noexcept;
  ~TextBlocks() { clear(); }

  // A new block of at least bytes bytes, kept until clear(); nullptr for none.
  char* add(size_t bytes);
  // Gives every block back: only when no record lies in them any more.
  void clear() noexcept;
  // Bytes held in blocks mapped apart from the heap.
  size_t mappedBytes() const;

 private:
  struct Block {
    char* at;
    size_t size;
  };
  std::vector<Block> m_blocks;
};

}  // namespace skarn::tabula
