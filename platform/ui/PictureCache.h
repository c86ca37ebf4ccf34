// Rendered SVG pictures kept between runs, so that a start shows its icons, bitmaps and cursors
// without drawing them again (and without loading the SVG library at all when every picture it asks
// for is kept): the file "pictures" in the user's cache folder (Roots::cache()).
//
// A picture is found by its drawing (a 64-bit hash and the size of the data), the size asked for,
// and the maker: the program's picture code and the SVG library it was built against, so a new
// build never shows pictures an older one drew. Each record is added whole by one write at the end
// of the file (several processes may add at once) and carries a checksum; reading stops at the
// first record that is cut short or damaged, and a file grown past kLargestFile is started afresh.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/ui/SvgPicture.h"

namespace skarn {

class PictureCache {
 public:
  struct Key {
    uint64_t hash = 0;  // of the drawing's data
    uint64_t size = 0;  // of the drawing's data
    int32_t width = 0;  // the size asked for
    int32_t height = 0;
    auto operator<=>(const Key&) const = default;
  };
  static constexpr uintmax_t kLargestFile = uintmax_t(8) << 20;

  static Key keyOf(const unsigned char* data, size_t size, int width, int height);

  // The cache kept in `file`, read at the first find.
  PictureCache(std::filesystem::path file, uint64_t maker);
  // The cache of the user this process runs for (the file of the cache folder at the call).
  static PictureCache& shared();

  std::shared_ptr<const SvgPicture::Rendered> find(const Key& key);
  // Keeps a picture for later runs (and this one); false when the file could not be written.
  bool keep(const Key& key, const SvgPicture::Rendered& picture);
  const std::filesystem::path& file() const { return m_file; }

 private:
  void load();

  std::filesystem::path m_file;
  uint64_t m_maker;
  std::mutex m_mutex;
  bool m_loaded = false;
  std::map<Key, std::shared_ptr<const SvgPicture::Rendered>> m_pictures;
};

}  // namespace skarn
