/*
 * Keeps one lazily made font per FontKind for the theme singleton. Each get compares the theme's
 * generation with the one the fonts were made for and, when they differ, deletes all of them
 * first, so handles taken before a theme change must not be used after it. kSpecs gives each kind
 * its point offset and weight.
 */
#include "outside/tuvoui/ThemeFonts.h"

#include <algorithm>
#include <iterator>

#include "outside/tuvoui/TuvoTheme.h"

namespace skarn::tuvoui {

namespace {

struct FontSpec {
  int pointDelta;  // from the theme's size
  int weight;
};

constexpr FontSpec kSpecs[] = {
    {0, FW_NORMAL},   // ui
    {0, FW_NORMAL},   // event
    {-1, FW_NORMAL},  // small
    {4, FW_NORMAL},   // rulerPlain
    {-1, FW_NORMAL},  // rulerAmPm
    {0, FW_BOLD},     // label
    {0, FW_NORMAL},   // text
    {0, FW_NORMAL},   // time
    {2, FW_BOLD},     // header
    {0, FW_NORMAL},   // standard
};
// Keeps kSpecs in step with FontKind: a new kind without a spec stops the build.
static_assert(std::size(kSpecs) == static_cast<size_t>(FontKind::count));

constexpr int kScreenDpi = 96;

}  // namespace

ThemeFonts& ThemeFonts::instance() {
  static ThemeFonts fonts;
  return fonts;
}

ThemeFonts::~ThemeFonts() {
  release();
}

void ThemeFonts::release() {
  for (HFONT& font : m_fonts) {
    if (font) ::DeleteObject(font);
    // Nulled so that the next get makes the font again.
    font = nullptr;
  }
}

HFONT ThemeFonts::get(FontKind kind) {
  const Theme& theme = Theme::instance();
  if (m_generation != theme.generation()) {
    release();
    m_generation = theme.generation();
  }
  HFONT& font = m_fonts[static_cast<size_t>(kind)];
  if (!font) {
    const FontSpec& spec = kSpecs[static_cast<size_t>(kind)];
    // Never smaller than 5 points; with a 9-point theme, the small font is 8 points.
    int points = std::max(5, theme.uiFontPoints() + spec.pointDelta);
    // A negative height asks for the character height in pixels at 96 DPI: 9 points gives
    // -MulDiv(9, 96, 72) = -12.
    font = ::CreateFont(-::MulDiv(points, kScreenDpi, 72), 0, 0, 0, spec.weight, 0, 0, 0, DEFAULT_CHARSET,
                        OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                        theme.uiFaceName());
  }
  return font;
}

}  // namespace skarn::tuvoui
