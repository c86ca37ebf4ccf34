#include "platform/ui/PictureCache.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/Roots.h"

namespace skarn {

namespace {

constexpr char kMagic[4] = {'S', 'P', 'I', 'C'};
constexpr int kLargestSide = 1024;

uint64_t fnv(const void* data, size_t size, uint64_t h = 14695981039346656037ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// A record: this head, then width x height pixels.
struct Head {
  char magic[4];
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
static_assert(sizeof(Head) == 72);

uint64_t checkOf(const Head& head, const void* pixels) {
  return fnv(pixels, head.pixelBytes, fnv(&head, offsetof(Head, check)));
}

// The program's picture code (this library's file) and the SVG library it was built against.
uint64_t thisMaker() {
  std::string maker = LIBRSVG_VERSION;
  Dl_info info{};
  struct stat st {};
  if (::dladdr(reinterpret_cast<const void*>(&thisMaker), &info) != 0 && info.dli_fname &&
      ::stat(info.dli_fname, &st) == 0)
    maker += "|" + std::string(info.dli_fname) + "|" + std::to_string(st.st_size) + "|" +
             std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  return fnv(maker.data(), maker.size());
}

bool readAll(const std::filesystem::path& file, std::vector<unsigned char>& bytes) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uintmax_t>(st.st_size) <= PictureCache::kLargestFile;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  return ok;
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
  if (!cache || cache->file() != file) cache = std::make_unique<PictureCache>(file, maker);
  return *cache;
}

void PictureCache::load() {
  m_loaded = true;
  std::vector<unsigned char> bytes;
  if (!readAll(m_file, bytes)) {
    // Grown too large (or not a file): started afresh by the next picture kept.
    std::error_code ignored;
    if (std::filesystem::file_size(m_file, ignored) > kLargestFile) std::filesystem::remove(m_file, ignored);
    return;
  }
  size_t at = 0;
  while (bytes.size() - at >= sizeof(Head)) {
    Head head;
    std::memcpy(&head, bytes.data() + at, sizeof head);
    const bool sane = std::memcmp(head.magic, kMagic, 4) == 0 && head.width > 0 && head.height > 0 &&
                      head.width <= kLargestSide && head.height <= kLargestSide &&
                      head.pixelBytes == uint32_t(head.width) * uint32_t(head.height) * 4 &&
                      bytes.size() - at - sizeof head >= head.pixelBytes;
    const unsigned char* pixels = sane ? bytes.data() + at + sizeof head : nullptr;
    if (!sane || checkOf(head, pixels) != head.check) break;
    at += sizeof head + head.pixelBytes;
    if (head.maker != m_maker) continue;
    auto picture = std::make_shared<SvgPicture::Rendered>();
    picture->width = head.width;
    picture->height = head.height;
    picture->hotX = head.hotX;
    picture->hotY = head.hotY;
    picture->key = head.key;
    picture->keyed = head.keyed != 0;
    picture->pixels.resize(head.pixelBytes / 4);
    std::memcpy(picture->pixels.data(), pixels, head.pixelBytes);
    m_pictures[Key{head.hash, head.size, head.askedWidth, head.askedHeight}] = std::move(picture);
  }
  // A record cut short (a write that failed) would hide every record after it: started afresh.
  if (at != bytes.size()) {
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
  }
}

std::shared_ptr<const SvgPicture::Rendered> PictureCache::find(const Key& key) {
  std::lock_guard lock(m_mutex);
  if (!m_loaded) load();
  auto it = m_pictures.find(key);
  return it == m_pictures.end() ? nullptr : it->second;
}

bool PictureCache::keep(const Key& key, const SvgPicture::Rendered& picture) {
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
  std::vector<unsigned char> record(sizeof head + head.pixelBytes);
  std::memcpy(record.data(), &head, sizeof head);
  std::memcpy(record.data() + sizeof head, picture.pixels.data(), head.pixelBytes);

  std::lock_guard lock(m_mutex);
  if (!m_loaded) load();
  m_pictures[key] = std::make_shared<SvgPicture::Rendered>(picture);
  if (!Roots::createPrivateFolders(m_file.parent_path())) return false;
  int fd = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // One write: a record added by another process at the same time goes before or after it whole.
  const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  ::close(fd);
  return written;
}

}  // namespace skarn
