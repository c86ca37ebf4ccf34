/*
 * Copies a record's field bytes into a fresh heap block of its own, either whole (assign) or with
 * one span swapped out (replace). Both build the new block before releasing the old one, so the
 * source bytes may lie in the block being given up. An empty result keeps no block and leaves m_at
 * null.
 */
#include "outside/tabula/RowData.h"

#include <algorithm>
#include <cstring>

namespace skarn::tabula {

void RowData::assign(std::string_view bytes) {
  std::unique_ptr<char[]> own;
  if (!bytes.empty()) {
    own = std::make_unique_for_overwrite<char[]>(bytes.size());
    std::memcpy(own.get(), bytes.data(), bytes.size());
  }
  m_at = own.get();
  m_size = bytes.size();
  m_own = std::move(own);
}

void RowData::replace(size_t pos, size_t count, std::string_view bytes) {
  const std::string_view old = view();
  const std::string_view before = old.substr(0, pos);
  // A span reaching past the end keeps nothing after it; e.g. replacing 5 bytes at 8 in a 10-byte
  // string keeps only the first 8.
  const std::string_view after = old.substr(std::min(old.size(), pos + count));
  const size_t size = before.size() + bytes.size() + after.size();
  std::unique_ptr<char[]> own;
  if (size) {
    own = std::make_unique_for_overwrite<char[]>(size);
    char* out = own.get();
    if (!before.empty()) std::memcpy(out, before.data(), before.size());
    if (!bytes.empty()) std::memcpy(out + before.size(), bytes.data(), bytes.size());
    if (!after.empty()) std::memcpy(out + before.size() + bytes.size(), after.data(), after.size());
  }
  // The old block is freed only here, after everything has been copied out of it.
  m_at = own.get();
  m_size = size;
  m_own = std::move(own);
}

}  // namespace skarn::tabula
