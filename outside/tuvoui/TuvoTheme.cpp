/*
 * Keeps the process's one theme as built-in defaults plus two optional layers, a scheme and a
 * theme, read from profile (INI) files. apply passes a path to readFile, stores the resulting
 * Layer in the scheme or theme slot according to the file's name, then calls rebuild. rebuild
 * recomputes the merged maps from scratch: defaults first, then the scheme, then the theme, each
 * later entry replacing an earlier one for the same element. colors, fill and item read only the
 * merged maps. readFile is all-or-nothing: one bad key or value rejects the whole file.
 */
#include "outside/tuvoui/TuvoTheme.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/PrivateProfile.h"

namespace skarn::tuvoui {

namespace {

// Highest element, fill and item number a file may use; colors() also rejects codes above it.
constexpr int kMaxElement = 99;
// A file is read only when its [Theme] Version is exactly this value.
constexpr int kFileVersion = 1;
// Buffer size, in characters, for every profile read; a longer value or key list comes back cut
// short.
constexpr DWORD kListSize = 32768;

// The default theme: light surfaces, dark grey text, one blue accent.
const std::map<int, ElementColors>& defaultColors() {
  // Elements with no entry here get ElementColors' member defaults from colors().
  static const std::map<int, ElementColors> colors = {
      {0, {RGB(243, 244, 246), RGB(208, 213, 219), RGB(31, 41, 51), RGB(47, 111, 222)}},  // component bar
      {1,
       {RGB(220, 230, 249), RGB(47, 111, 222), RGB(31, 41, 51), RGB(47, 111, 222)}},  // bar button, selected
      {13, {RGB(243, 244, 246), RGB(160, 167, 176), RGB(31, 41, 51), RGB(255, 255, 255)}},  // 3-D edges
      {21, {RGB(255, 255, 255), RGB(208, 213, 219), RGB(31, 41, 51), RGB(47, 111, 222)}},   // pane surface
      {23, {RGB(255, 255, 255), RGB(208, 213, 219), RGB(31, 41, 51), RGB(47, 111, 222)}},   // item text
      {27, {RGB(47, 111, 222), RGB(36, 88, 181), RGB(255, 255, 255), RGB(47, 111, 222)}},  // highlighted item
      {28, {RGB(255, 255, 255), RGB(198, 40, 40), RGB(198, 40, 40), RGB(198, 40, 40)}},    // overdue date
      {29, {RGB(255, 255, 255), RGB(208, 213, 219), RGB(31, 41, 51), RGB(47, 111, 222)}},  // icon background
      {40, {RGB(232, 236, 242), RGB(196, 203, 212), RGB(31, 41, 51), RGB(47, 111, 222)}},  // band
      {41, {RGB(255, 255, 255), RGB(201, 207, 214), RGB(82, 96, 109), RGB(47, 111, 222)}},  // lines
      {49,
       {RGB(255, 248, 225), RGB(230, 200, 120), RGB(31, 41, 51), RGB(230, 160, 0)}},  // highlighted column
      {50, {RGB(227, 236, 251), RGB(47, 111, 222), RGB(31, 41, 51), RGB(47, 111, 222)}},     // event shade
      {52, {RGB(227, 236, 251), RGB(47, 111, 222), RGB(31, 41, 51), RGB(47, 111, 222)}},     // event text
      {53, {RGB(255, 255, 255), RGB(226, 230, 235), RGB(31, 41, 51), RGB(243, 244, 246)}},   // day background
      {55, {RGB(243, 244, 246), RGB(208, 213, 219), RGB(31, 41, 51), RGB(47, 111, 222)}},    // day header
      {56, {RGB(255, 255, 255), RGB(208, 213, 219), RGB(31, 41, 51), RGB(47, 111, 222)}},    // column border
      {57, {RGB(243, 244, 246), RGB(208, 213, 219), RGB(47, 111, 222), RGB(47, 111, 222)}},  // today
      {60, {RGB(243, 244, 246), RGB(208, 213, 219), RGB(31, 41, 51), RGB(47, 111, 222)}},    // week header
      {61, {RGB(255, 255, 255), RGB(208, 213, 219), RGB(31, 41, 51), RGB(47, 111, 222)}},    // month day
      {62, {RGB(246, 247, 249), RGB(208, 213, 219), RGB(140, 148, 158), RGB(47, 111, 222)}},  // other month
      {63, {RGB(234, 240, 250), RGB(208, 213, 219), RGB(31, 41, 51), RGB(47, 111, 222)}},    // day strip
      {64, {RGB(240, 241, 243), RGB(208, 213, 219), RGB(140, 148, 158), RGB(47, 111, 222)}},  // other strip
      {65, {RGB(255, 255, 255), RGB(190, 197, 206), RGB(31, 41, 51), RGB(47, 111, 222)}},    // month lines
      {66, {RGB(234, 240, 250), RGB(208, 213, 219), RGB(198, 40, 40), RGB(47, 111, 222)}},   // today's number
  };
  return colors;
}

// Elements with no entry here get a solid fill in their fill colour from fill().
const std::map<int, FillDescriptor>& defaultFills() {
  static const std::map<int, FillDescriptor> fills = {
      {0, {kFillGradient, 0, RGB(248, 249, 250), RGB(233, 236, 240)}},
      {55, {kFillGradient, 0, RGB(248, 249, 250), RGB(233, 236, 240)}},
      {60, {kFillPlain, 6, RGB(243, 244, 246), RGB(233, 236, 240)}},
  };
  return fills;
}

// The empty default means a missing key or section yields an empty string.
CString profileString(const CString& path, LPCSTR section, LPCSTR key) {
  std::vector<char> buffer(kListSize);
  GetPrivateProfileString(section, key, "", buffer.data(), kListSize, path);
  return buffer.data();
}

// With a null key, GetPrivateProfileString writes every key name of the section, each
// NUL-terminated, with an extra NUL at the end; the loop walks from name to name, e.g. "1\0"
// "23\0\0" gives "1" then "23", and stops at the empty name or the returned length.
std::vector<CString> keysOf(const CString& path, LPCSTR section) {
  std::vector<char> buffer(kListSize);
  DWORD length = GetPrivateProfileString(section, nullptr, "", buffer.data(), kListSize, path);
  std::vector<CString> keys;
  for (DWORD at = 0; at < length && buffer[at];) {
    CString key = &buffer[at];
    at += static_cast<DWORD>(key.GetLength()) + 1;
    keys.push_back(key);
  }
  return keys;
}

// Splits at every comma and trims each piece, so "a, ,b" gives three fields with an empty middle
// one, and empty text gives one empty field.
std::vector<CString> splitFields(const CString& text) {
  std::vector<CString> fields;
  int start = 0;
  for (;;) {
    int comma = text.Find(',', start);
    CString field = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
    field.Trim();
    fields.push_back(field);
    if (comma < 0) return fields;
    start = comma + 1;
  }
}

// strtol must consume the whole text, so "12x" is rejected; the value must also lie in low..high,
// e.g. "7" passes for 6..24 while "30" does not.
std::optional<int> parseInt(const CString& text, int low, int high) {
  if (text.IsEmpty()) return std::nullopt;
  char* end = nullptr;
  long value = std::strtol(text.GetString(), &end, 10);
  if (*end || value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

// Needs exactly '#' and six hex digits, so "#FFF" is rejected; "#2F6FDE" gives 0x2F6FDE, split
// into red 47, green 111, blue 222.
std::optional<COLORREF> parseColour(const CString& text) {
  if (text.GetLength() != 7 || text[0] != '#') return std::nullopt;
  for (int i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  unsigned long value = std::strtoul(text.GetString() + 1, nullptr, 16);
  return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Built on first use; the constructor's rebuild makes the defaults ready before anything reads
// them.
Theme& Theme::instance() {
  static Theme theme;
  return theme;
}

Theme::Theme() {
  rebuild();
}

// Drops both layers; rebuild then yields the defaults and bumps the generation.
void Theme::reset() {
  m_scheme.reset();
  m_theme.reset();
  m_fileName.Empty();
  rebuild();
}

// Only the part after the last backslash is compared, case-insensitively; a forward slash is not
// treated as a separator.
BOOL Theme::isSchemeFile(const CString& path) {
  CString name = path;
  if (int slash = name.ReverseFind('\\'); slash >= 0) name = name.Mid(slash + 1);
  return name.CompareNoCase("TuvoScheme.ini") == 0;
}

// On failure the slot is emptied rather than keeping the earlier layer, so a failed scheme also
// drops the theme, and a failed theme drops the previous theme. A scheme always clears the theme
// and its file name. rebuild runs in both cases.
BOOL Theme::apply(const CString& path) {
  std::optional<Layer> layer = readFile(path);
  bool applied = layer.has_value();
  if (isSchemeFile(path)) {
    m_scheme = std::move(layer);
    m_theme.reset();
    m_fileName.Empty();
  } else {
    m_theme = std::move(layer);
    m_fileName = applied ? path : CString();
  }
  rebuild();
  return applied;
}

// Goes through the full readFile checks, so a file with a Name but a bad entry still gives FALSE.
BOOL Theme::readDisplayName(const CString& path, CString& name) {
  std::optional<Layer> layer = readFile(path);
  if (!layer) return FALSE;
  name = layer->displayName;
  return TRUE;
}

std::optional<Theme::Layer> Theme::readFile(const CString& path) {
  if (path.IsEmpty() || GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  if (parseInt(profileString(path, "Theme", "Version"), kFileVersion, kFileVersion) != kFileVersion)
    return std::nullopt;
  Layer layer;
  // Without a Name the file name is used, minus folder and last extension: "C:\x\Blue.theme.ini"
  // gives "Blue.theme"; dot > 0 keeps a name such as ".ini" whole.
  layer.displayName = profileString(path, "Theme", "Name");
  if (layer.displayName.IsEmpty()) {
    layer.displayName = path.Mid(path.ReverseFind('\\') + 1);
    if (int dot = layer.displayName.ReverseFind('.'); dot > 0)
      layer.displayName = layer.displayName.Left(dot);
  }
  // Each key must be an element 0..99 whose value has exactly four #RRGGBB fields, in the order
  // fill, line, text, accent.
  for (const CString& key : keysOf(path, "Colors")) {
    std::optional<int> element = parseInt(key, 0, kMaxElement);
    std::vector<CString> fields = splitFields(profileString(path, "Colors", key));
    if (!element || fields.size() != 4) return std::nullopt;
    std::array<std::optional<COLORREF>, 4> c{parseColour(fields[0]), parseColour(fields[1]),
                                             parseColour(fields[2]), parseColour(fields[3])};
    for (const auto& colour : c)
      if (!colour) return std::nullopt;
    layer.colors[*element] = ElementColors{*c[0], *c[1], *c[2], *c[3]};
  }
  for (const CString& key : keysOf(path, "Fills")) {
    std::optional<int> element = parseInt(key, 0, kMaxElement);
    std::vector<CString> fields = splitFields(profileString(path, "Fills", key));
    if (!element || fields.size() != 4) return std::nullopt;
    // The style is only range-checked, not matched to the styles the kind names.
    std::optional<int> kind = parseInt(fields[0], 0, 255), style = parseInt(fields[1], 0, 15);
    std::optional<COLORREF> c1 = parseColour(fields[2]), c2 = parseColour(fields[3]);
    if (!kind || (*kind != kFillPlain && *kind != kFillGradient) || !style || !c1 || !c2) return std::nullopt;
    layer.fills[*element] = FillDescriptor{*kind, *style, *c1, *c2};
  }
  for (const CString& key : keysOf(path, "Items")) {
    std::optional<int> number = parseInt(key, 0, kMaxElement);
    if (!number) return std::nullopt;
    // An empty value is stored, but item() treats it as absent.
    layer.items[*number] = profileString(path, "Items", key);
  }
  // An empty face, or a missing size (fontPoints stays 0), leaves the earlier face or size in
  // force during rebuild.
  layer.faceName = profileString(path, "Fonts", "Face");
  CString size = profileString(path, "Fonts", "Size");
  if (!size.IsEmpty()) {
    std::optional<int> points = parseInt(size, 6, 24);
    if (!points) return std::nullopt;
    layer.fontPoints = *points;
  }
  return layer;
}

// Starting from the defaults every time makes layer order the only precedence. The display name
// comes from the theme layer only, never from a scheme. The constructor's call already raises
// m_generation from 1 to 2.
void Theme::rebuild() {
  m_colors = defaultColors();
  m_fills = defaultFills();
  m_items.clear();
  m_faceName = "DejaVu Sans";
  m_fontPoints = 8;
  m_displayName = defaultName();
  for (const std::optional<Layer>* layer : {&m_scheme, &m_theme}) {
    if (!*layer) continue;
    for (const auto& [element, colors] : (*layer)->colors) m_colors[element] = colors;
    for (const auto& [element, fill] : (*layer)->fills) m_fills[element] = fill;
    for (const auto& [number, text] : (*layer)->items) m_items[number] = text;
    if (!(*layer)->faceName.IsEmpty()) m_faceName = (*layer)->faceName;
    if ((*layer)->fontPoints) m_fontPoints = (*layer)->fontPoints;
  }
  if (m_theme) m_displayName = m_theme->displayName;
  ++m_generation;
}

// An in-range element with no entry still gives TRUE, with ElementColors' defaults.
BOOL Theme::colors(int element, ElementColors& out) const {
  if (element < 0 || element > kMaxElement) return FALSE;
  auto found = m_colors.find(element);
  out = found != m_colors.end() ? found->second : ElementColors{};
  return TRUE;
}

// The fallback is a solid fill (style 2) in the element's fill colour; for an element outside
// 0..99, colors() leaves c as constructed, so the fill is white.
FillDescriptor Theme::fill(int element) const {
  auto found = m_fills.find(element);
  if (found != m_fills.end()) return found->second;
  ElementColors c;
  colors(element, c);
  return FillDescriptor{kFillPlain, 2, c.fill, c.fill};
}

std::optional<CString> Theme::item(int number) const {
  auto found = m_items.find(number);
  if (found == m_items.end() || found->second.IsEmpty()) return std::nullopt;
  return found->second;
}

}  // namespace skarn::tuvoui
