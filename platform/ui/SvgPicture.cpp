/*
 * Turns SVG resources into straight-alpha pixel arrays. A resource is split at NUL bytes into
 * drawings. render looks up the content key in this process's map, then in the shared
 * PictureCache, and only then chooses a drawing and draws it through librsvg into a cairo image.
 * It converts that image from premultiplied to plain alpha and tags it with the hot spot and key
 * colour read from the first drawing. Results are stored in both caches, and writePng reverses the
 * alpha conversion to save a result.
 */
#include "platform/ui/SvgPicture.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <type_traits>

#include "platform/base/SystemLibrary.h"
#include "platform/ui/PictureCache.h"

namespace skarn {

namespace {

// This is the largest width or height draw accepts; anything beyond it returns null.
constexpr int kLargest = 1024;

// The SVG library, loaded when a picture is first drawn: a start whose pictures are all kept in the
// picture cache never maps it (nor the XML and Unicode libraries it brings).
struct Rsvg {
  decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
  decltype(&rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions = nullptr;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels = nullptr;
  decltype(&rsvg_handle_render_document) renderDocument = nullptr;

  // Null when the library or one of its functions is missing.
  static const Rsvg* get() {
    // The lookup runs once, thread-safely, on the first call. A missing library or function gives
    // null for the whole process and is not retried, and the && chain stops at the first function
    // not found.
    static const Rsvg* loaded = [] {
      static Rsvg rsvg;
      void* library = SystemLibrary::open("librsvg-2.so.2");
      if (!library) return static_cast<const Rsvg*>(nullptr);
      auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            SystemLibrary::symbol(library, name));
        return function != nullptr;
      };
      const bool complete = find(rsvg.newFromData, "rsvg_handle_new_from_data") &&
                            find(rsvg.intrinsicDimensions, "rsvg_handle_get_intrinsic_dimensions") &&
                            find(rsvg.intrinsicSizeInPixels, "rsvg_handle_get_intrinsic_size_in_pixels") &&
                            find(rsvg.renderDocument, "rsvg_handle_render_document");
      return complete ? static_cast<const Rsvg*>(&rsvg) : nullptr;
    }();
    return loaded;
  }
};

// The drawings of a picture: the parts of its data between NUL bytes.
std::vector<std::string_view> drawingsOf(const unsigned char* data, size_t size) {
  // Empty parts are dropped, so leading, trailing or doubled NULs add no drawing: "A\0\0B\0" gives
  // "A" and "B".
  std::vector<std::string_view> drawings;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  while (!all.empty()) {
    size_t end = all.find('\0');
    std::string_view one = all.substr(0, end);
    if (!one.empty()) drawings.push_back(one);
    if (end == std::string_view::npos) break;
    all.remove_prefix(end + 1);
  }
  return drawings;
}

struct Handle {
  // A null rsvg leaves handle null, so a check of handle alone covers both a missing library and
  // data librsvg could not read.
  const Rsvg* rsvg = Rsvg::get();
  RsvgHandle* handle = nullptr;
  explicit Handle(std::string_view text) {
    if (rsvg) handle = rsvg->newFromData(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr);
  }
  ~Handle() {
    if (handle) g_object_unref(handle);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

// The drawing's width and height in pixels and the width of its view box (its own units).
bool measure(const Handle& h, double& width, double& height, double& unitsWide) {
  if (!h.handle) return false;
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength w{}, hh{};
  RsvgRectangle box{};
  h.rsvg->intrinsicDimensions(h.handle, &hasWidth, &w, &hasHeight, &hh, &hasViewBox, &box);
  // The pixel size is used when librsvg can give one; otherwise the view box's width and height
  // stand in, and without a view box the drawing cannot be measured.
  if (!h.rsvg->intrinsicSizeInPixels(h.handle, &width, &height)) {
    if (!hasViewBox) return false;
    width = box.width;
    height = box.height;
  }
  // For example, width="16" with viewBox="0 0 32 32" gives 16 pixels and 32 units, which draw uses
  // to scale the hot spot.
  unitsWide = hasViewBox && box.width > 0 ? box.width : width;
  return width > 0 && height > 0;
}

bool measure(std::string_view text, int& width, int& height) {
  Handle h(text);
  double w = 0, hh = 0, units = 0;
  if (!measure(h, w, hh, units)) return false;
  width = static_cast<int>(std::lround(w));
  height = static_cast<int>(std::lround(hh));
  return true;
}

// The value of attribute `name` of the drawing's root element, empty when it has none.
std::string_view attribute(std::string_view text, std::string_view name) {
  // Only the first <svg tag, up to its first '>', is searched, and only double-quoted values are
  // found: <svg data-hotspot="3 5"> gives "3 5".
  size_t root = text.find("<svg");
  if (root == std::string_view::npos) return {};
  size_t close = text.find('>', root);
  std::string_view tag = text.substr(root, close == std::string_view::npos ? text.npos : close - root);
  size_t at = tag.find(std::string(name) + "=\"");
  if (at == std::string_view::npos) return {};
  at += name.size() + 2;
  size_t end = tag.find('"', at);
  return end == std::string_view::npos ? std::string_view{} : tag.substr(at, end - at);
}

// Reads one number from the front of text and consumes it, skipping spaces and commas first, so
// two calls on "3 5" give 3 and then 5. A start that does not parse consumes nothing and gives 0.
double number(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == ',')) text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return error == std::errc() ? value : 0;
}

bool keyOf(std::string_view text, uint32_t& value) {
  std::string_view key = attribute(text, "data-key");
  // Only the exact form #rrggbb is accepted, so "#ff8000" sets value to 0xFF8000; any other
  // length, or a missing #, gives false.
  return key.size() == 7 && key.front() == '#' &&
         std::from_chars(key.data() + 1, key.data() + 7, value, 16).ec == std::errc();
}

std::shared_ptr<SvgPicture::Rendered> draw(std::string_view drawing, std::string_view first, int width,
                                           int height) {
  Handle h(drawing);
  double naturalW = 0, naturalH = 0, units = 0;
  if (!measure(h, naturalW, naturalH, units)) return nullptr;
  // A zero or negative side follows the other in proportion, so a 16 × 16 drawing asked for at 32
  // × 0 becomes 32 × 32; both zero give the natural size.
  if (width <= 0 && height <= 0) {
    width = static_cast<int>(std::lround(naturalW));
    height = static_cast<int>(std::lround(naturalH));
  } else if (width <= 0) {
    width = static_cast<int>(std::lround(naturalW * height / naturalH));
  } else if (height <= 0) {
    height = static_cast<int>(std::lround(naturalH * width / naturalW));
  }
  if (width <= 0 || height <= 0 || width > kLargest || height > kLargest) return nullptr;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // The viewport covers the whole surface, so librsvg fits the document to the asked size.
  RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  bool drawn = h.rsvg->renderDocument(h.handle, cr, &viewport, nullptr);
  cairo_destroy(cr);
  // The flush makes pending drawing land in the pixel data read below.
  cairo_surface_flush(surface);
  std::shared_ptr<SvgPicture::Rendered> out;
  if (drawn) {
    out = std::make_shared<SvgPicture::Rendered>();
    out->width = width;
    out->height = height;
    out->pixels.reserve(static_cast<size_t>(width) * height);
    const unsigned char* bytes = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(bytes + y * cairo_image_surface_get_stride(surface));
      for (int x = 0; x < width; ++x) {
        uint32_t v = row[x], a = v >> 24;
        auto channel = [&](int shift) {
          // Cairo stores premultiplied colour, and dividing by alpha undoes it, capped at 255:
          // alpha 128 with a stored red of 64 gives 64 × 255 / 128 = 127. Fully transparent pixels
          // become 0.
          return a ? std::min<uint32_t>(255, ((v >> shift) & 0xFF) * 255 / a) : 0;
        };
        out->pixels.push_back((a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0));
      }
    }
    // The hot spot and the key belong to the picture: they are read from its first drawing.
    std::string_view hot = attribute(first, "data-hotspot");
    double firstW = 0, firstH = 0, firstUnits = 0;
    Handle f(first);
    if (!hot.empty() && measure(f, firstW, firstH, firstUnits)) {
      // The hot spot is in the first drawing's units, and the rendered width over that drawing's
      // view-box width converts both coordinates. For example, "10 6" in a 32-unit drawing drawn
      // 16 wide gives 5, 3, clamped to the picture.
      const double scale = width / firstUnits;
      out->hotX = std::clamp(static_cast<int>(std::floor(number(hot) * scale)), 0, width - 1);
      out->hotY = std::clamp(static_cast<int>(std::floor(number(hot) * scale)), 0, height - 1);
    }
    out->keyed = keyOf(first, out->key);
  }
  cairo_surface_destroy(surface);
  return out;
}

std::mutex g_mutex;
// Results are shared within the process, nulls included, so data that fails to draw is not drawn
// again at the same key; nothing here removes entries.
std::map<PictureCache::Key, std::shared_ptr<const SvgPicture::Rendered>> g_cache;

}  // namespace

bool SvgPicture::is(const unsigned char* data, size_t size) {
  // Null data is treated as empty, and leading blanks are skipped before the check.
  std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
  while (!text.empty() &&
         (text.front() == ' ' || text.front() == '\n' || text.front() == '\r' || text.front() == '\t'))
    text.remove_prefix(1);
  return text.starts_with("<svg") || text.starts_with("<?xml");
}

void SvgPicture::naturalSize(const unsigned char* data, size_t size, int& width, int& height) {
  width = height = 0;
  if (!is(data, size)) return;
  auto drawings = drawingsOf(data, size);
  if (drawings.empty() || !measure(drawings.front(), width, height)) width = height = 0;
}

std::shared_ptr<const SvgPicture::Rendered> SvgPicture::render(const unsigned char* data, size_t size,
                                                               int width, int height) {
  if (!is(data, size)) return nullptr;
  // Keyed by content: the same picture from a file read twice is rendered once, and once for
  // every later run while the picture cache keeps it.
  const PictureCache::Key key = PictureCache::keyOf(data, size, width, height);
  {
    std::lock_guard lock(g_mutex);
    if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
  }
  PictureCache& kept = PictureCache::shared();
  // A hit from the persistent cache is copied into the in-process map, so later calls skip the
  // persistent cache.
  if (auto picture = kept.find(key)) {
    std::lock_guard lock(g_mutex);
    return g_cache.emplace(key, picture).first->second;
  }
  auto drawings = drawingsOf(data, size);
  if (drawings.empty()) return nullptr;
  std::string_view chosen = drawings.front();
  for (std::string_view drawing : drawings) {
    int w = 0, h = 0;
    // A drawing is chosen only when a size is asked for, and only if its measured size matches
    // each side that was given. With 16- and 11-pixel drawings, 11 × 11 picks the second, while 24
    // × 24 falls back to the first, scaled.
    if ((width > 0 || height > 0) && measure(drawing, w, h) && (width <= 0 || w == width) &&
        (height <= 0 || h == height)) {
      chosen = drawing;
      break;
    }
  }
  std::shared_ptr<const Rendered> out = draw(chosen, drawings.front(), width, height);
  // Only successful results go to the persistent cache.
  if (out) kept.keep(key, *out);
  std::lock_guard lock(g_mutex);
  // The lock is not held while drawing, so two threads may draw the same key; emplace keeps
  // whichever result was stored first, and both callers return that one.
  return g_cache.emplace(key, out).first->second;
}

bool SvgPicture::writePng(const Rendered& picture, const std::string& path) {
  // Cairo's PNG writer takes premultiplied pixels, so each channel is multiplied back by alpha
  // with rounding: 255 at alpha 128 gives (255 × 128 + 127) / 255 = 128.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
  unsigned char* bytes = cairo_image_surface_get_data(surface);
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bytes + y * cairo_image_surface_get_stride(surface));
    for (int x = 0; x < picture.width; ++x) {
      uint32_t v = picture.pixels[static_cast<size_t>(y) * picture.width + x], a = v >> 24;
      auto channel = [&](int shift) { return (((v >> shift) & 0xFF) * a + 127) / 255; };
      row[x] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  }
  // The surface must be marked dirty after its data is written directly, before cairo reads it.
  cairo_surface_mark_dirty(surface);
  bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace skarn
