// A record's field string. It owns its bytes (a heap block of its own), or, for the records a
// table read from its file, lies in one of the table's text blocks (TextBlocks), which the table
// keeps as long as it keeps those records: an open then needs a few large blocks instead of one
// heap block per record. A copy always owns its bytes, and so does a record changed after the
// read (replace, assignment), so only the table's own rows ever lie in its blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace skarn::tabula {

class RowData {
 public:
  RowData() = default;
  RowData(std::string_view bytes) { assign(bytes); }  // NOLINT(google-explicit-constructor)
  RowData(const RowData& other) { assign(other.view()); }
  RowData(RowData&& other) noexcept
      : m_own(std::move(other.m_own)),
        m_at(std::exchange(other.m_at, nullptr)),
        m_size(std::exchange(other.m_size, 0)) {}
  RowData& operator=(const RowData& other) {
    assign(other.view());
    return *this;
  }
  RowData& operator=(RowData&& other) noexcept {
    if (this != &other) {
      m_own = std::move(other.m_own);
      m_at = std::exchange(other.m_at, nullptr);
      m_size = std::exchange(other.m_size, 0);
    }
    return *this;
  }
  RowData& operator=(std::string_view bytes) {
    assign(bytes);
    return *this;
  }
  ~RowData() = default;

  // Bytes that lie in a block their table keeps longer than this record: not copied.
  static RowData inBlock(const char* at, size_t size) {
    RowData d;
    d.m_at = size ? at : nullptr;
    d.m_size = size;
    return d;
  }
  // Whether the bytes lie in a table's block rather than in a block of their own.
  bool inBlock() const { return m_size && !m_own; }
  // Copies bytes that lie in a table's block into a block of their own.
  void makeOwn() {
    if (inBlock()) assign(view());
  }

  std::string_view view() const { return {m_at, m_size}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  std::string str() const { return std::string(view()); }
  const char* data() const { return m_at; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const char* begin() const { return m_at; }
  const char* end() const { return m_at + m_size; }

  // Replaces count bytes from pos with bytes; the result owns its bytes.
  void replace(size_t pos, size_t count, std::string_view bytes);

  friend bool operator==(const RowData& a, const RowData& b) { return a.view() == b.view(); }
  friend bool operator==(const RowData& a, std::string_view b) { return a.view() == b; }

 private:
  // Copies bytes into a block of its own (bytes may lie in the one this record gives up).
  void assign(std::string_view bytes);

  std::unique_ptr<char[]> m_own;
  const char* m_at = nullptr;
  size_t m_size = 0;
};

}  // namespace skarn::tabula
