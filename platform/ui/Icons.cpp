// Icons: a colour picture with a transparency mask. The system's icons are drawn here; module
// icons are PNG pictures in the resources (RT_GROUP_ICON or RT_ICON).
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <string>
#include <tuple>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/Resources.h"
#include "platform/base/WholeFile.h"
#include "platform/ui/IconStore.h"
#include "platform/ui/Raster.h"
#include "platform/ui/SvgPicture.h"

namespace {

// pixels and opaque run in parallel, width * height entries each, top row first.
struct Icon {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  std::vector<uint8_t> opaque;
  POINT hotSpot{0, 0};
  // A shared icon stays registered when DestroyIcon is called on it.
  bool shared = false;
};

// Guards g_icons, g_system, g_loaded and g_next.
std::mutex g_mutex;
std::map<HICON, std::shared_ptr<Icon>> g_icons;
std::map<ULONG_PTR, HICON> g_system;
// Each new handle is 4 above the last, so handles are never reused.
uintptr_t g_next = 0x60200000;

HICON add(std::shared_ptr<Icon> icon) {
  std::lock_guard lock(g_mutex);
  HICON h = reinterpret_cast<HICON>(g_next += 4);
  g_icons[h] = std::move(icon);
  return h;
}

// The returned pointer keeps the icon alive for a caller even if DestroyIcon erases it meanwhile.
std::shared_ptr<Icon> find(HICON h) {
  std::lock_guard lock(g_mutex);
  auto it = g_icons.find(h);
  return it == g_icons.end() ? nullptr : it->second;
}

// Takes the pixels of an ARGB surface: colour without premultiplication, opaque where alpha >= 1/2.
std::shared_ptr<Icon> fromSurface(cairo_surface_t* s) {
  cairo_surface_flush(s);
  auto icon = std::make_shared<Icon>();
  icon->width = cairo_image_surface_get_width(s);
  icon->height = cairo_image_surface_get_height(s);
  for (int y = 0; y < icon->height; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                  y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < icon->width; ++x) {
      uint32_t v = row[x];
      uint32_t a = v >> 24;
      auto channel = [&](int shift) {
        // Divides out alpha to undo cairo's premultiplied storage: alpha 128 with stored red 64
        // gives 64 * 255 / 128 = 127. min keeps rounding at or below 255, and a fully transparent
        // pixel becomes black.
        return a ? std::min<uint32_t>(255, ((v >> shift) & 0xFF) * 255 / a) : 0;
      };
      icon->pixels.push_back((channel(16) << 16) | (channel(8) << 8) | channel(0));
      // The mask is opaque only where alpha is 128 or more.
      icon->opaque.push_back(a >= 128);
    }
  }
  return icon;
}

// Centres the text on (16,16), the middle of the 32x32 icon, using its extents and bearings.
void symbol(cairo_t* cr, const char* text, double r, double g, double b) {
  cairo_set_source_rgb(cr, r, g, b);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 20);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_move_to(cr, 16 - e.width / 2 - e.x_bearing, 16 - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text);
}

// Draws a 32x32 system icon. Any id without its own case gets the application picture, and every
// result is shared.
std::shared_ptr<Icon> drawSystemIcon(ULONG_PTR id) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(s);
  switch (id) {
    case 32513:  // hand (error)
      cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
      cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
      cairo_fill(cr);
      symbol(cr, "\xC3\x97", 1, 1, 1);
      break;
    case 32515:  // exclamation
      cairo_move_to(cr, 16, 2);
      cairo_line_to(cr, 30, 29);
      cairo_line_to(cr, 2, 29);
      cairo_close_path(cr);
      cairo_set_source_rgb(cr, 0.95, 0.8, 0.1);
      cairo_fill(cr);
      symbol(cr, "!", 0, 0, 0);
      break;
    case 32514:  // question
    case 32516:  // asterisk (information)
      cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
      cairo_set_source_rgb(cr, 0.1, 0.35, 0.8);
      cairo_fill(cr);
      symbol(cr, id == 32514 ? "?" : "i", 1, 1, 1);
      break;
    default:  // application
      cairo_rectangle(cr, 3, 5, 26, 22);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_rectangle(cr, 3, 5, 26, 5);
      cairo_set_source_rgb(cr, 0.1, 0.35, 0.8);
      cairo_fill(cr);
      break;
  }
  cairo_destroy(cr);
  auto icon = fromSurface(s);
  cairo_surface_destroy(s);
  icon->shared = true;
  return icon;
}

struct Reader {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

// Cairo's read callback. It fails rather than return a short read; pos never passes size, so the
// subtraction cannot wrap.
cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (r->size - r->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

// An icon from PNG data; none for anything else.
std::shared_ptr<Icon> fromPng(const unsigned char* data, size_t size) {
  Reader reader{data, size, 0};
  // Null or fewer than 8 bytes is refused before cairo sees it.
  if (!reader.data || reader.size < 8) return nullptr;
  cairo_surface_t* png = cairo_image_surface_create_from_png_stream(readPng, &reader);
  std::shared_ptr<Icon> icon;
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    // Repaints the decoded image onto a fresh ARGB32 surface so fromSurface always reads one
    // format, whatever format cairo decoded into.
    cairo_surface_t* argb = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    icon = fromSurface(argb);
    cairo_surface_destroy(argb);
  }
  // Destroyed on both paths, since the create call returns a surface even when it fails.
  cairo_surface_destroy(png);
  return icon;
}

std::shared_ptr<Icon> fromSvg(const unsigned char* data, size_t size, int width, int height) {
  auto picture = skarn::SvgPicture::render(data, size, width, height);
  if (!picture) return nullptr;
  auto icon = std::make_shared<Icon>();
  icon->width = picture->width;
  icon->height = picture->height;
  // The top byte is alpha; the low 24 bits keep the colour.
  for (uint32_t v : picture->pixels) {
    icon->pixels.push_back(v & 0xFFFFFF);
    icon->opaque.push_back((v >> 24) >= 128);
  }
  icon->hotSpot = POINT{picture->hotX, picture->hotY};
  return icon;
}

// Group resources are looked up first, then single ones. SVG data is rendered at the requested
// size, and PNG data keeps its own size.
std::shared_ptr<Icon> fromResource(HINSTANCE instance, LPCSTR name, bool cursor, int width, int height) {
  HRSRC found = FindResource(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
  if (!found) found = FindResource(instance, name, cursor ? RT_CURSOR : RT_ICON);
  if (!found) return nullptr;
  auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
  DWORD size = SizeofResource(instance, found);
  if (skarn::SvgPicture::is(data, size)) return fromSvg(data, size, width, height);
  return fromPng(data, size);
}

// Module icons already loaded: module, cursor or icon, resource name ("#id" or upper case), size.
std::map<std::tuple<HINSTANCE, bool, std::string, int, int>, HICON> g_loaded;

// Integer ids become "#" plus their decimal value, 101 giving "#101". String names are
// upper-cased, so "app" and "App" share one cache entry.
std::string keyOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  // A null module with an integer id means a system icon. Only ids 32512 to 32517 are accepted,
  // each drawn once and then cached.
  if (!instance && IS_INTRESOURCE(name)) {
    auto id = reinterpret_cast<ULONG_PTR>(name);
    if (id < 32512 || id > 32517) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    {
      std::lock_guard lock(g_mutex);
      if (auto it = g_system.find(id); it != g_system.end()) return it->second;
    }
    // Drawing happens outside the lock. If two threads race, emplace keeps the handle stored
    // first, and both callers return that one.
    HICON h = add(drawSystemIcon(id));
    std::lock_guard lock(g_mutex);
    return g_system.emplace(id, h).first->second;
  }
  return skarn::IconStore::fromModule(instance, name, false);
}

namespace skarn {

HICON IconStore::fromModule(HINSTANCE instance, LPCSTR name, bool cursor, int width, int height) {
  if (!instance || !name) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The cache key holds module, cursor or icon, name and size, so the same resource asked at
  // another size loads again.
  auto key = std::make_tuple(instance, cursor, keyOf(name), width, height);
  {
    std::lock_guard lock(g_mutex);
    if (auto it = g_loaded.find(key); it != g_loaded.end()) return it->second;
  }
  auto icon = fromResource(instance, name, cursor, width, height);
  if (!icon) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  icon->shared = true;  // loaded icons belong to the module, as LoadIcon's do
  HICON h = add(std::move(icon));
  std::lock_guard lock(g_mutex);
  return g_loaded.emplace(key, h).first->second;
}

// A handle not in the table gives a hot spot of (0,0).
POINT IconStore::hotSpot(HICON cursor) {
  auto icon = find(cursor);
  return icon ? icon->hotSpot : POINT{0, 0};
}

bool IconStore::size(HICON handle, int& width, int& height) {
  auto icon = find(handle);
  if (!icon) return false;
  width = icon->width;
  height = icon->height;
  return true;
}

// Transparent pixels come out as 0; opaque ones get full alpha on top of their colour.
std::vector<uint32_t> IconStore::pixels(HICON handle, int& width, int& height) {
  auto icon = find(handle);
  if (!icon) return {};
  width = icon->width;
  height = icon->height;
  std::vector<uint32_t> out(icon->pixels.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = icon->opaque[i] ? 0xFF000000u | icon->pixels[i] : 0;
  return out;
}

HICON IconStore::fromPngFile(const std::string& path) {
  bool missing = false;
  const std::optional<std::string> read = WholeFile::read(path, nullptr, &missing);
  // ERROR_FILE_NOT_FOUND is set only when the read failed and reported the file missing. Every
  // other failure, including bad PNG data, gives ERROR_INVALID_DATA.
  const bool opened = read || !missing;
  const std::string bytes = read.value_or(std::string());
  auto icon = fromPng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (!icon) {
    SetLastError(opened ? ERROR_INVALID_DATA : ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // Not marked shared, so DestroyIcon removes it.
  return add(std::move(icon));
}

}  // namespace skarn

BOOL DestroyIcon(HICON icon) {
  std::lock_guard lock(g_mutex);
  auto it = g_icons.find(icon);
  if (it == g_icons.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A shared icon is kept, yet the call still reports success.
  if (!it->second->shared) g_icons.erase(it);
  return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH background, UINT flags) {
  auto* dc = skarn::GdiTable::get().findDC(hdc);
  auto icon = find(handle);
  if (!dc || !icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A size of 0 or less uses the icon's own dimension.
  if (cx <= 0) cx = icon->width;
  if (cy <= 0) cy = icon->height;
  if (background) {
    RECT r{x, y, x + cx, y + cy};
    FillRect(hdc, &r, background);
  }
  POINT at = dc->toTarget(x, y);
  bool image = flags & DI_IMAGE, mask = flags & DI_MASK;
  skarn::raster::forEachPixel(*dc, RECT{at.x, at.y, at.x + cx, at.y + cy}, [&](int px, int py, uint32_t& v) {
    // Nearest-neighbour scaling maps each target pixel back to the icon: drawing 32 pixels across
    // 64, target offset 10 reads source column 10 * 32 / 64 = 5.
    size_t i =
        static_cast<size_t>((py - at.y) * icon->height / cy) * icon->width + (px - at.x) * icon->width / cx;
    bool opaque = icon->opaque[i];
    // DI_MASK alone paints the mask itself, black where opaque and white elsewhere. Otherwise
    // transparent pixels are skipped only when DI_MASK is set, so without it every pixel is drawn.
    // On a monochrome target colours go through pixelFor.
    if (mask && !image)
      v = opaque ? 0 : 0xFFFFFF;
    else if (opaque || !mask)
      v = dc->monochrome() ? dc->pixelFor(skarn::PixelBuffer::toColorRef(icon->pixels[i])) : icon->pixels[i];
  });
  return TRUE;
}

// Draws at the icon's own size with no background.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
