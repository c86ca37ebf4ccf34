/*
 * Turns LOGFONT requests into Pango fonts from a fixed set of DejaVu families, then measures and
 * draws text with them through one shared Pango context. The singleton constructor builds the font
 * map and the context that every later call uses. realise creates each distinct font once and
 * caches its description and metrics; runFor and advances keep caches of laid-out text on top of
 * it, keyed by the font's bytes plus the text. The public measuring and drawing calls hold g_mutex
 * around all of these caches, while familyFor and sanitise touch no shared state.
 */
#include "platform/base/WinText.h"
#include "platform/ui/FontEngine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <unordered_map>

namespace skarn {

namespace {

std::mutex g_mutex;
PangoFontMap* g_map = nullptr;
PangoContext* g_context = nullptr;

struct FaceMap {
  const char* windowsName;
  const char* family;
};
// familyFor compares these face names case-insensitively; any non-empty face not listed maps to
// DejaVu Sans.
constexpr FaceMap kFaces[] = {
    {"Courier New", "DejaVu Sans Mono"},    {"Courier", "DejaVu Sans Mono"},
    {"Lucida Console", "DejaVu Sans Mono"}, {"Fixedsys", "DejaVu Sans Mono"},
    {"Terminal", "DejaVu Sans Mono"},       {"Consolas", "DejaVu Sans Mono"},
    {"Times New Roman", "DejaVu Serif"},    {"Times", "DejaVu Serif"},
    {"MS Serif", "DejaVu Serif"},           {"Georgia", "DejaVu Serif"},
    {"Garamond", "DejaVu Serif"},           {"Book Antiqua", "DejaVu Serif"},
    {"Bookman Old Style", "DejaVu Serif"},  {"Century Schoolbook", "DejaVu Serif"},
};

// A negative lfHeight is the em size in pixels; a positive one is the whole cell and is divided by
// the family's cell-to-em ratio, so with a ratio of 1.25, lfHeight 20 gives em 16. Zero gives 11,
// and results below 1 become 1.
int emPixels(const LOGFONT& lf, double cellPerEm) {
  if (lf.lfHeight < 0) return std::max<int>(1, -lf.lfHeight);
  if (lf.lfHeight > 0) return std::max(1, static_cast<int>(std::lround(lf.lfHeight / cellPerEm)));
  return 11;
}

PangoFontDescription* describe(const LOGFONT& lf, int em) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, FontEngine::familyFor(lf).c_str());
  pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
  // An lfWeight of 0 or less means 400; other values clamp to 100..1000, so 50 becomes 100 and
  // 1200 becomes 1000.
  int weight = lf.lfWeight <= 0 ? 400 : std::clamp<int>(lf.lfWeight, 100, 1000);
  pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
  return d;
}

using FontKey = std::tuple<std::string, LONG, LONG, BYTE, BYTE, BYTE>;
// Keyed by family rather than face name, so "Courier" and "Courier New" at the same size share one
// realised font; fields outside the tuple, such as lfWidth, do not split entries.
FontKey keyOf(const LOGFONT& lf) {
  return {FontEngine::familyFor(lf), lf.lfHeight, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut};
}

struct Realised {
  PangoFontDescription* desc = nullptr;
  FontMetrics metrics;
};
// Entries are never removed, and std::map keeps references valid across inserts, so references
// returned by realise stay usable.
std::map<FontKey, Realised> g_fonts;

// Ratio of cell height (ascent + descent) to em size, per family, from a large sample size.
double cellPerEm(const std::string& family) {
  // Reached only through realise under g_mutex, which also guards this cache.
  static std::map<std::string, double> cache;
  auto it = cache.find(family);
  if (it != cache.end()) return it->second;
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family.c_str());
  // Measuring at 1000 pixels keeps rounding in the metrics from skewing the ratio.
  pango_font_description_set_absolute_size(d, 1000 * PANGO_SCALE);
  PangoFontMetrics* m = pango_context_get_metrics(g_context, d, nullptr);
  double ratio =
      (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / (1000.0 * PANGO_SCALE);
  pango_font_metrics_unref(m);
  pango_font_description_free(d);
  // A family that yields no metrics falls back to a fixed ratio.
  if (ratio <= 0) ratio = 1.164;
  cache[family] = ratio;
  return ratio;
}

PangoLayout* layoutFor(const Realised& f, std::string_view text) {
  PangoLayout* layout = pango_layout_new(g_context);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_font_description(layout, f.desc);
  std::string clean = FontEngine::sanitise(text);
  pango_layout_set_text(layout, clean.data(), static_cast<int>(clean.size()));
  // Underline and strike-out are added as layout attributes from the realised metrics; the
  // description does not carry them.
  if (f.metrics.underline || f.metrics.strikeOut) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (f.metrics.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (f.metrics.strikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  return layout;
}

int pixelWidth(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  // Pango units are divided by PANGO_SCALE and rounded to whole pixels.
  return static_cast<int>(std::lround(static_cast<double>(logical.width) / PANGO_SCALE));
}

}  // namespace

FontEngine& FontEngine::get() {
  static FontEngine engine;
  return engine;
}

FontEngine::FontEngine() {
  g_map = pango_cairo_font_map_new();
  // At 96 dpi the absolute sizes set in describe are pixel sizes; no antialiasing, full hinting,
  // hinted metrics and rounded glyph positions keep advances on whole pixels.
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(g_map), 96.0);
  g_context = pango_font_map_create_context(g_map);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(g_context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(g_context, TRUE);
}

// The face table wins over pitch and family bits, which are read only for an empty face name:
// fixed pitch in the low two bits or FF_MODERN gives mono, and FF_ROMAN gives serif.
std::string FontEngine::familyFor(const LOGFONT& font) {
  for (const FaceMap& f : kFaces)
    if (_strnicmp(font.lfFaceName, f.windowsName, LF_FACESIZE) == 0) return f.family;
  if (!font.lfFaceName[0]) {
    if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH || (font.lfPitchAndFamily & 0xF0) == FF_MODERN)
      return "DejaVu Sans Mono";
    if ((font.lfPitchAndFamily & 0xF0) == FF_ROMAN) return "DejaVu Serif";
  }
  return "DejaVu Sans";
}

static Realised& realise(const LOGFONT& lf) {
  FontKey key = keyOf(lf);
  auto it = g_fonts.find(key);
  if (it != g_fonts.end()) return it->second;
  Realised r;
  std::string family = FontEngine::familyFor(lf);
  int em = emPixels(lf, cellPerEm(family));
  r.desc = describe(lf, em);
  // If loading fails, the extents stay zero, so ascent, descent and height are all 0.
  PangoFont* font = pango_font_map_load_font(g_map, g_context, r.desc);
  cairo_scaled_font_t* scaled = font ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
  cairo_font_extents_t ext{};
  if (scaled) cairo_scaled_font_extents(scaled, &ext);
  FontMetrics& m = r.metrics;
  m.ascent = static_cast<int>(std::lround(ext.ascent));
  m.descent = static_cast<int>(std::lround(ext.descent));
  m.height = m.ascent + m.descent;
  // Internal leading is the part of the cell above the em: cell 19 with em 16 gives 3; it is never
  // negative.
  m.internalLeading = std::max(0, m.height - em);
  m.weight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
  m.italic = lf.lfItalic != 0;
  m.underline = lf.lfUnderline != 0;
  m.strikeOut = lf.lfStrikeOut != 0;
  m.family = family;
  m.fixedPitch = family == "DejaVu Sans Mono";
  if (font) g_object_unref(font);
  it = g_fonts.emplace(key, r).first;
  // Widths need the entry in place.
  PangoLayout* sample = layoutFor(it->second, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // Average width of the 52 letters, rounded to the nearest pixel: a 390-pixel sample gives (390 +
  // 26) / 52 = 8.
  it->second.metrics.aveCharWidth = (pixelWidth(sample) + 26) / 52;
  g_object_unref(sample);
  PangoLayout* wide = layoutFor(it->second, "W");
  // The widest character is taken to be "W".
  it->second.metrics.maxCharWidth = pixelWidth(wide);
  g_object_unref(wide);
  return it->second;
}

FontMetrics FontEngine::metrics(const LOGFONT& font) {
  std::lock_guard lock(g_mutex);
  // Returns a copy made while the lock is held.
  return realise(font).metrics;
}

namespace {

// Laid-out runs of text are asked for again and again while drawing and measuring; they are kept
// (a bounded number of them) so each is shaped once.
std::string runKey(const LOGFONT& font, std::string_view text) {
  // Raw bytes of the numeric LOGFONT fields, so any difference there, even in fields the font key
  // ignores, makes a separate entry; a face name cannot contain the NUL after it, so face and text
  // cannot run together.
  std::string key(reinterpret_cast<const char*>(&font), offsetof(LOGFONT, lfFaceName));
  key.append(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)).push_back('\0');
  key.append(text);
  return key;
}

struct Run {
  PangoLayout* layout;
  int width;
};
std::unordered_map<std::string, Run> g_runs;

// Lock held.
const Run& runFor(const LOGFONT& font, std::string_view text) {
  std::string key = runKey(font, text);
  if (auto it = g_runs.find(key); it != g_runs.end()) return it->second;
  // At 4096 entries the whole cache is released and emptied before the new run goes in; a
  // reference returned earlier is invalid after a later call, so callers use it only under the
  // same lock.
  if (g_runs.size() >= 4096) {
    for (auto& [k, run] : g_runs) g_object_unref(run.layout);
    g_runs.clear();
  }
  PangoLayout* layout = layoutFor(realise(font), text);
  return g_runs.emplace(std::move(key), Run{layout, pixelWidth(layout)}).first->second;
}

}  // namespace

int FontEngine::width(const LOGFONT& font, std::string_view text) {
  // Empty text returns 0 without taking the lock or touching the caches.
  if (text.empty()) return 0;
  std::lock_guard lock(g_mutex);
  return runFor(font, text).width;
}

std::vector<int> FontEngine::advances(const LOGFONT& font, std::string_view text,
                                      std::vector<size_t>* charEnds) {
  std::vector<int> out;
  // charEnds is cleared even when empty text gives an empty result.
  if (charEnds) charEnds->clear();
  if (text.empty()) return out;
  // sanitise replaces byte for byte, so offsets in charEnds match the caller's text.
  std::string clean = sanitise(text);
  std::lock_guard lock(g_mutex);
  // The same text in the same font is measured once (an ellipsis measures it on every paint).
  struct Advances {
    std::vector<int> x;
    std::vector<size_t> ends;
  };
  static std::unordered_map<std::string, Advances> measured;
  std::string key = runKey(font, clean);
  if (auto it = measured.find(key); it != measured.end()) {
    if (charEnds) *charEnds = it->second.ends;
    return it->second.x;
  }
  if (measured.size() >= 4096) measured.clear();
  std::vector<size_t> ends;
  // Without a caller vector the ends still go into a local one, so the cache entry is complete.
  if (!charEnds) charEnds = &ends;
  PangoLayout* layout = layoutFor(realise(font), clean);
  int total = pixelWidth(layout);
  const char* s = clean.c_str();
  size_t i = 0;
  // Each x is the pixel position where a character ends and each end is its byte offset: "aé"
  // gives ends 1 and 3, the first x from Pango's position at byte 1 and the last the whole layout
  // width.
  while (i < clean.size()) {
    size_t next = static_cast<size_t>(g_utf8_next_char(s + i) - s);
    if (next > clean.size()) next = clean.size();
    int x = total;
    if (next < clean.size()) {
      PangoRectangle pos;
      pango_layout_index_to_pos(layout, static_cast<int>(next), &pos);
      x = static_cast<int>(std::lround(static_cast<double>(pos.x) / PANGO_SCALE));
    }
    out.push_back(x);
    charEnds->push_back(next);
    i = next;
  }
  // This layout is not kept in g_runs; only the numbers are cached.
  g_object_unref(layout);
  measured.emplace(std::move(key), Advances{out, *charEnds});
  return out;
}

void FontEngine::draw(cairo_t* cr, const LOGFONT& font, std::string_view text, int x, int baseline,
                      uint32_t rgb) {
  if (text.empty()) return;
  std::lock_guard lock(g_mutex);
  PangoLayout* layout = runFor(font, text).layout;
  // rgb is 0xRRGGBB: 0xFF8000 gives 1.0, 128/255 (about 0.502) and 0.
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  // pango_cairo_show_layout_line puts the line's baseline at the current point, so `baseline` is
  // the y of the text baseline.
  cairo_move_to(cr, x, baseline);
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
}

std::string FontEngine::sanitise(std::string_view text) {
  std::string out(text);
  const char* end;
  size_t start = 0;
  // g_utf8_validate stops at the first bad byte; that byte becomes '?' and checking resumes after
  // it, so "a\xFFb" becomes "a?b".
  while (start < out.size() &&
         !g_utf8_validate(out.data() + start, static_cast<gssize>(out.size() - start), &end)) {
    size_t bad = static_cast<size_t>(end - out.data());
    out[bad] = '?';
    start = bad + 1;
  }
  for (char& c : out)
    if (c == 0) c = ' ';
  return out;
}

}  // namespace skarn
