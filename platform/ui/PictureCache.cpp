/*
 * Keeps rendered SVG pictures in a map and in an append-only file of records, each a fixed 72-byte
 * head followed by 32-bit pixels. shared() hands out one instance tied to the current cache
 * folder, with the maker value computed once per process. find and keep both load the file lazily
 * under m_mutex, so an instance parses it at most once. keep then updates the map and appends its
 * record with one unbuffered write.
 */
#include "platform/ui/PictureCache.h"

#include <librsvg/rsvg.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/base/ModuleTable.h"
#include "platform/base/Roots.h"
#include "platform/base/WholeFile.h"

namespace skarn {

namespace {

// Every record starts with these four bytes; load stops at the first record that does not.
constexpr char kMagic[4] = {'S', 'P', 'I', 'C'};
// Checked on both sides when loading and when keeping; 1024 x 1024 x 4 bytes fits easily in
// pixelBytes' 32 bits.
constexpr int kLargestSide = 1024;

// 64-bit FNV-1a; passing an earlier result as h continues the same hash, which lets checkOf cover
// the head and the pixels as one stream.
uint64_t fnv(const void* data, size_t size, uint64_t h = 14695981039346656037ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// A record: this head, then width x height pixels.
struct Head {
  char magic[4];
  // Always width x height x 4. Records from other builds are skipped by this count, so the head
  // layout must match in every build sharing the file.
  uint32_t pixelBytes;
  uint64_t maker;
  uint64_t hash;
  uint64_t size;
  int32_t askedWidth, askedHeight;
  int32_t width, height, hotX, hotY;
  uint32_t key;
  uint32_t keyed;
  uint64_t check;  // of the head before it and of the pixels
};
// The fields leave no padding, so the head is copied as raw bytes and the checksum covers no unset
// bytes.
static_assert(sizeof(Head) == 72);

uint64_t checkOf(const Head& head, const void* pixels) {
  // Covers every head byte before check, then the pixels.
  return fnv(pixels, head.pixelBytes, fnv(&head, offsetof(Head, check)));
}

// The program's picture code (this library's file) and the SVG library it was built against.
uint64_t thisMaker() {
  // Adds this module's path, size and write time in nanoseconds, so replacing the module file
  // changes the maker; when no module file is found, only the version counts.
  std::string maker = LIBRSVG_VERSION;
  if (auto file = ModuleTable::file(ModuleTable::fromAddress(reinterpret_cast<const void*>(&thisMaker)))) {
    std::error_code ignored;
    const auto size = std::filesystem::file_size(*file, ignored);
    const auto written = std::filesystem::last_write_time(*file, ignored).time_since_epoch();
    maker += "|" + file->string() + "|" + std::to_string(size) + "|" +
             std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(written).count());
  }
  return fnv(maker.data(), maker.size());
}

}  // namespace

PictureCache::Key PictureCache::keyOf(const unsigned char* data, size_t size, int width, int height) {
  return Key{fnv(data, size), size, width, height};
}

PictureCache::PictureCache(std::filesystem::path file, uint64_t maker)
    : m_file(std::move(file)), m_maker(maker) {}

PictureCache& PictureCache::shared() {
  static std::mutex mutex;
  static std::unique_ptr<PictureCache> cache;
  static const uint64_t maker = thisMaker();
  std::filesystem::path file = Roots::cache() / "pictures";
  std::lock_guard lock(mutex);
  // The folder is looked up on every call; a different folder replaces the instance with a fresh,
  // unloaded cache.
  if (!cache || cache->file() != file) cache = std::make_unique<PictureCache>(file, maker);
  return *cache;
}

void PictureCache::load() {
  // Set first, so a file that fails to read is not tried again by this instance.
  m_loaded = true;
  std::error_code ignored;
  if (std::filesystem::file_size(m_file, ignored) > kLargestFile) {
    std::filesystem::remove(m_file, ignored);  // grown too large: started afresh
    return;
  }
  const std::optional<std::string> bytes = WholeFile::read(m_file);
  if (!bytes) return;
  size_t at = 0;
  // The loop runs while a whole head remains, which also keeps the subtraction in the size check
  // from wrapping.
  while (bytes->size() - at >= sizeof(Head)) {
    Head head;
    std::memcpy(&head, bytes->data() + at, sizeof head);
    const bool sane = std::memcmp(head.magic, kMagic, 4) == 0 && head.width > 0 && head.height > 0 &&
                      head.width <= kLargestSide && head.height <= kLargestSide &&
                      head.pixelBytes == uint32_t(head.width) * uint32_t(head.height) * 4 &&
                      bytes->size() - at - sizeof head >= head.pixelBytes;
    if (!sane) break;
    const auto* pixels = reinterpret_cast<const unsigned char*>(bytes->data()) + at + sizeof head;
    if (head.maker != m_maker) {  // another build's: passed over unchecked
      at += sizeof head + head.pixelBytes;
      continue;
    }
    // A damaged record from this build ends the reading, and the file is then removed below.
    if (checkOf(head, pixels) != head.check) break;
    at += sizeof head + head.pixelBytes;
    auto picture = std::make_shared<SvgPicture::Rendered>();
    picture->width = head.width;
    picture->height = head.height;
    picture->hotX = head.hotX;
    picture->hotY = head.hotY;
    picture->key = head.key;
    picture->keyed = head.keyed != 0;
    picture->pixels.resize(head.pixelBytes / 4);
    std::memcpy(picture->pixels.data(), pixels, head.pixelBytes);
    // A later record with the same key replaces an earlier one.
    m_pictures[Key{head.hash, head.size, head.askedWidth, head.askedHeight}] = std::move(picture);
  }
  // A record cut short (a write that failed) would hide every record after it: started afresh.
  if (at != bytes->size()) {
    // Pictures already read stay in memory for this run.
    std::filesystem::remove(m_file, ignored);
  }
}

// The shared_ptr keeps the picture alive even if keep later replaces it in the map.
std::shared_ptr<const SvgPicture::Rendered> PictureCache::find(const Key& key) {
  std::lock_guard lock(m_mutex);
  if (!m_loaded) load();
  auto it = m_pictures.find(key);
  return it == m_pictures.end() ? nullptr : it->second;
}

bool PictureCache::keep(const Key& key, const SvgPicture::Rendered& picture) {
  // Same limits as load, so every record written can be read back.
  if (picture.width <= 0 || picture.height <= 0 || picture.width > kLargestSide ||
      picture.height > kLargestSide ||
      picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
    return false;
  Head head{};
  std::memcpy(head.magic, kMagic, 4);
  head.pixelBytes = uint32_t(picture.pixels.size() * 4);
  head.maker = m_maker;
  head.hash = key.hash;
  head.size = key.size;
  head.askedWidth = key.width;
  head.askedHeight = key.height;
  head.width = picture.width;
  head.height = picture.height;
  head.hotX = picture.hotX;
  head.hotY = picture.hotY;
  head.key = picture.key;
  head.keyed = picture.keyed ? 1 : 0;
  head.check = checkOf(head, picture.pixels.data());
  // Built before taking the lock so the locked part stays short.
  std::string record(sizeof head + head.pixelBytes, '\0');
  std::memcpy(record.data(), &head, sizeof head);
  std::memcpy(record.data() + sizeof head, picture.pixels.data(), head.pixelBytes);

  std::lock_guard lock(m_mutex);
  if (!m_loaded) load();
  // Kept in memory even when the file cannot be written.
  m_pictures[key] = std::make_shared<SvgPicture::Rendered>(picture);
  if (!Roots::createPrivateFolders(m_file.parent_path())) return false;
  // Unbuffered, one write: a record another process adds at the same time goes before or after it
  // whole. Not flushed to disk: a record lost in a crash is only drawn again.
  std::ofstream out;
  out.rdbuf()->pubsetbuf(nullptr, 0);
  out.open(m_file, std::ios::binary | std::ios::app);
  // The pictures are the user's: the file is as private as its folder.
  std::error_code ignored;
  // Set after open has created the file and before anything is written to it.
  std::filesystem::permissions(
      m_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
  out.write(record.data(), static_cast<std::streamsize>(record.size()));
  out.close();
  return !out.fail();
}

}  // namespace skarn
