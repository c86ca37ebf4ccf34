/*
 * Flat functions over the theme singleton: resetting and applying a theme, listing and naming
 * theme files, reading element colours and fills, and painting rectangles, edges, lines and text
 * in element colours. Fonts come from ThemeFonts, so their handles follow its lifetime rules.
 * Colours are looked up by element number; functions with a result report an unknown element as
 * failure. The dotted pattern bitmap is made once and kept until Ordinal104 deletes it together
 * with the fonts.
 */
#include "outside/tuvoui/ThemeFunctions.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "outside/tuvoui/ThemeFonts.h"
#include "outside/tuvoui/TuvoTheme.h"
#include "platform/base/Files.h"
#include "platform/base/VersionInfo.h"

using skarn::tuvoui::ElementColors;
using skarn::tuvoui::FillDescriptor;
using skarn::tuvoui::FontKind;
using skarn::tuvoui::Theme;
using skarn::tuvoui::ThemeFonts;

namespace {

constexpr int kItemTextElement = 23;
constexpr int kSelectedTextElement = 27;
constexpr int kEdgeElement = 13;
constexpr int kMaskedEventElement = 50;
constexpr int kBarElement = 0;
// Side, in pixels, of the square dotted pattern bitmap.
constexpr int kPatternSide = 8;

ElementColors colorsOf(int element) {
  ElementColors c;
  Theme::instance().colors(element, c);
  return c;
}

// One brush per call, deleted right after the fill, so no GDI object outlives it.
void fillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

int channel(COLORREF colour, int shift) {
  return static_cast<int>((colour >> shift) & 0xFF);
}

// A linear step from `from` to `to`: with count 4 and position 2, a channel going from 0 to 255
// becomes 0 + 255 * 2 / 4 = 127. The position is clamped into 0..count, and a count of 0 or less
// answers `from`.
COLORREF blend(COLORREF from, COLORREF to, int count, int position) {
  if (count <= 0) return from;
  position = std::clamp(position, 0, count);
  auto mix = [&](int shift) {
    return channel(from, shift) + (channel(to, shift) - channel(from, shift)) * position / count;
  };
  return RGB(mix(0), mix(8), mix(16));
}

void gradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool horizontal) {
  int steps = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
  for (int i = 0; i < steps; ++i) {
    RECT band = horizontal ? RECT{rect.left + i, rect.top, rect.left + i + 1, rect.bottom}
                           : RECT{rect.left, rect.top + i, rect.right, rect.top + i + 1};
    // Dividing by steps - 1 makes the last band exactly `to`: a 5-pixel rect uses positions 0 to 4
    // of 4. A 1-pixel rect gets count 1 and only `from`.
    fillSolid(dc, band, blend(from, to, std::max(1, steps - 1), i));
  }
}

void line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  // The old pen is selected back before the new one is deleted, because a pen still selected must
  // not be deleted.
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void frame(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FrameRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

int drawText(HDC dc, LPCSTR text, RECT* rect, UINT format, COLORREF colour) {
  if (!dc || !text || !rect) return 0;
  COLORREF oldColour = ::SetTextColor(dc, colour);
  // The transparent mode paints only the glyphs over what is there; the DC's colour and mode are
  // put back afterwards.
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  int height = ::DrawText(dc, text, -1, rect, format);
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColour);
  return height;
}

// The dotted pattern, made on the first Ordinal120 call and deleted by Ordinal104.
HBITMAP g_pattern = nullptr;

}  // namespace

// ---- Theme lifetime and files -----------------------------------------------------------------------

BOOL Ordinal102() {
  Theme::instance().reset();
  return TRUE;
}

BOOL Ordinal103(LPCSTR path) {
  // A null path is passed on as empty text; the result is whatever apply reports.
  return Theme::instance().apply(path ? path : "");
}

void Ordinal104() {
  // Deletes all theme fonts and the pattern; later calls make new ones, so every handle handed out
  // before this dies here.
  ThemeFonts::instance().release();
  if (g_pattern) ::DeleteObject(g_pattern);
  g_pattern = nullptr;
}

BOOL Ordinal105(int item, LPSTR buffer, int size) {
  // Cleared first so that each failure leaves an empty text whenever there is room for one.
  if (buffer && size > 0) buffer[0] = '\0';
  auto text = Theme::instance().item(item);
  if (!text) return FALSE;
  // The copy needs room for the terminator: a 5-character item needs a size of 6 or more.
  if (!buffer || size <= text->GetLength()) return FALSE;
  std::memcpy(buffer, text->GetString(), static_cast<size_t>(text->GetLength()) + 1);
  return TRUE;
}

int Ordinal133(LPCSTR folder, CStringArray* files) {
  if (!folder || !files) return 0;
  // The list is emptied even when the folder holds no themes.
  files->RemoveAll();
  CString base = folder;
  // A backslash is added only when it is missing; an empty folder searches "*.theme" in the
  // current directory.
  if (!base.IsEmpty() && base[base.GetLength() - 1] != '\\') base += '\\';
  std::vector<CString> found;
  WIN32_FIND_DATA data{};
  HANDLE find = ::FindFirstFile(base + "*.theme", &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      CString path = base + data.cFileName;
      CString name;
      // Directories, and files whose display name cannot be read, are left out.
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && Theme::readDisplayName(path, name))
        found.push_back(path);
    } while (::FindNextFile(find, &data));
    ::FindClose(find);
  }
  // Sorted case-insensitively by full path, so the order does not depend on the file system.
  std::sort(found.begin(), found.end(),
            [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
  for (const CString& path : found) files->Add(path);
  return static_cast<int>(found.size());
}

BOOL Ordinal134(LPCSTR file, CString* name) {
  if (!file || !name) return FALSE;
  return Theme::readDisplayName(file, *name);
}

BOOL Ordinal145(CString* name) {
  if (!name) return FALSE;
  *name = Theme::instance().displayName();
  return TRUE;
}

BOOL Ordinal146(CString* file) {
  if (!file) return FALSE;
  *file = Theme::instance().fileName();
  return !file->IsEmpty();
}

BOOL Ordinal147(CString* name) {
  if (!name) return FALSE;
  *name = Theme::defaultName();
  return TRUE;
}

int Ordinal136() {
  HDC screen = ::GetDC(nullptr);
  // The screen's colour depth: bits per pixel times planes, for example 32 times 1.
  int bits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
  ::ReleaseDC(nullptr, screen);
  return bits;
}

BOOL Ordinal137(CString* face, int* height) {
  if (face) *face = Theme::instance().uiFaceName();
  // The pixel height at 96 DPI: a 9-point theme gives 12.
  if (height) *height = ::MulDiv(Theme::instance().uiFontPoints(), 96, 72);
  return TRUE;
}

BOOL Ordinal138(LPCSTR file, LPCSTR key, CString* value) {
  if (!file || !key || !value) return FALSE;
  value->Empty();
  DWORD handle = 0;
  DWORD size = ::GetFileVersionInfoSize(file, &handle);
  // A size of 0 means the file has no version resource.
  if (!size) return FALSE;
  std::vector<BYTE> block(size);
  if (!::GetFileVersionInfo(file, handle, size, block.data())) return FALSE;
  LPVOID text = nullptr;
  UINT length = 0;
  CString path;
  path.Format("\\StringFileInfo\\040904b0\\%s", key);
  // Only this one fixed string-table block is searched; a key missing there gives FALSE and an
  // empty value.
  if (!::VerQueryValue(block.data(), path, &text, &length) || !text) return FALSE;
  *value = static_cast<const char*>(text);
  return TRUE;
}

// ---- Colours ----------------------------------------------------------------------------------------

int Ordinal115(int element, COLORREF* fill, COLORREF* line, COLORREF* text, COLORREF* accent) {
  ElementColors c;
  // An unknown element answers -1 and touches no output; null outputs are skipped.
  if (!Theme::instance().colors(element, c)) return -1;
  if (fill) *fill = c.fill;
  if (line) *line = c.line;
  if (text) *text = c.text;
  if (accent) *accent = c.accent;
  return 0;
}

COLORREF Ordinal108(COLORREF colour, int change) {
  // Each channel moves by `change` and is clamped: RGB(250, 10, 100) with 10 gives RGB(255, 20,
  // 110).
  auto adjust = [&](int shift) { return std::clamp(channel(colour, shift) + change, 0, 255); };
  return RGB(adjust(0), adjust(8), adjust(16));
}

COLORREF Ordinal142(COLORREF from, COLORREF to, int count, int position) {
  return blend(from, to, count, position);
}

COLORREF Ordinal114(HDC) {
  return colorsOf(kBarElement).fill;  // every display and bitmap here shows 24-bit colour
}

COLORREF TuvoGetLineColor(int element) {
  return colorsOf(element).line;
}

BOOL GetThemeElementFill(int element, TuvoFillDescriptor* fill) {
  if (!fill) return FALSE;
  ElementColors unused;
  // Checked first to reject unknown elements, because fill() answers a descriptor with no failure
  // of its own.
  if (!Theme::instance().colors(element, unused)) return FALSE;
  FillDescriptor d = Theme::instance().fill(element);
  *fill = TuvoFillDescriptor{d.kind, d.style, d.colour1, d.colour2};
  return TRUE;
}

// ---- Painting ---------------------------------------------------------------------------------------

BOOL Ordinal107(HDC dc, const RECT* rect, int element, UINT flags) {
  if (!dc || !rect) return FALSE;
  ElementColors c;
  if (!Theme::instance().colors(element, c)) return FALSE;
  FillDescriptor d = Theme::instance().fill(element);
  // Gradient fills run horizontally only for style 1 and vertically otherwise; every other kind
  // gets a solid fill in colour1.
  if (d.kind == skarn::tuvoui::kFillGradient)
    gradient(dc, *rect, d.colour1, d.colour2, d.style == 1);
  else
    fillSolid(dc, *rect, d.colour1);
  // A plain fill of style 6 also gets a line along its bottom row in the element's line colour.
  if (d.kind == skarn::tuvoui::kFillPlain && d.style == 6)
    line(dc, rect->left, rect->bottom - 1, rect->right, rect->bottom - 1, c.line);
  if (flags & TUVO_PAINT_FRAME) frame(dc, *rect, c.line);
  return TRUE;
}

void Ordinal113(HDC dc, const RECT* rect, int shade, int change) {
  if (!dc || !rect) return;
  // The shade element's fill colour, brightened or darkened by `change` as in Ordinal108.
  fillSolid(dc, *rect, Ordinal108(colorsOf(shade).fill, change));
}

HBITMAP Ordinal120() {
  if (!g_pattern) {
    // Every other pixel set: the dotted pattern of focus frames and weekend days.
    WORD rows[kPatternSide];
    for (int y = 0; y < kPatternSide; ++y) rows[y] = (y % 2) ? 0x55 : 0xAA;
    // Monochrome at one bit per pixel; each row sits in a WORD because CreateBitmap expects rows
    // padded to 16 bits. The bitmap is kept for later calls, so callers must not delete it.
    g_pattern = ::CreateBitmap(kPatternSide, kPatternSide, 1, 1, rows);
  }
  return g_pattern;
}

void Ordinal130(HDC dc, const RECT* rect) {
  if (!dc || !rect) return;
  ElementColors c = colorsOf(kMaskedEventElement);
  fillSolid(dc, *rect, c.fill);
  HBRUSH hatch = ::CreateHatchBrush(HS_BDIAGONAL, c.line);
  // The transparent mode keeps the fill visible between the hatch lines.
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  ::FillRect(dc, rect, hatch);
  ::SetBkMode(dc, oldMode);
  ::DeleteObject(hatch);
}

void TuvoDraw3DEdge(HDC dc, const RECT* rect, BOOL raised) {
  if (!dc || !rect) return;
  ElementColors c = colorsOf(kEdgeElement);
  // A raised edge is light at the top and left and dark at the bottom and right; a sunken edge
  // swaps the two.
  COLORREF light = raised ? c.accent : c.line, dark = raised ? c.line : c.accent;
  line(dc, rect->left, rect->bottom - 1, rect->left, rect->top, light);
  line(dc, rect->left, rect->top, rect->right - 1, rect->top, light);
  line(dc, rect->right - 1, rect->top, rect->right - 1, rect->bottom - 1, dark);
  // LineTo leaves out its end point, so each stroke stops short of the next corner, and this last
  // one runs to left - 1 to cover the bottom-left pixel.
  line(dc, rect->right - 1, rect->bottom - 1, rect->left - 1, rect->bottom - 1, dark);
}

void TuvoDrawLine(HDC dc, int x1, int y1, int x2, int y2, int element) {
  if (dc) line(dc, x1, y1, x2, y2, colorsOf(element).line);
}

void TuvoPaintBand(HDC dc, const RECT* rect, int element) {
  if (!dc || !rect) return;
  ElementColors c = colorsOf(element);
  fillSolid(dc, *rect, c.fill);
  // Runs to right because LineTo leaves out its end point, so the last column drawn is right - 1.
  line(dc, rect->left, rect->bottom - 1, rect->right, rect->bottom - 1, c.line);
}

int TuvoDrawThemedText(HDC dc, LPCSTR text, RECT* rect, UINT format, int element) {
  return drawText(dc, text, rect, format, colorsOf(element).text);
}

int Ordinal118(HDC dc, LPCSTR text, RECT* rect, UINT format, int, UINT state) {
  // Selected items take their own text element; DT_NOPREFIX shows '&' as written.
  int element = (state & ODS_SELECTED) ? kSelectedTextElement : kItemTextElement;
  return drawText(dc, text, rect, format | DT_NOPREFIX, colorsOf(element).text);
}

int Ordinal141(HDC dc, LPCSTR text, RECT* rect, UINT format, int reserved, UINT state) {
  // Draws on a single line, cut with an ellipsis when it is too wide.
  return Ordinal118(dc, text, rect, format | DT_END_ELLIPSIS | DT_SINGLELINE, reserved, state);
}

// ---- Fonts ------------------------------------------------------------------------------------------

HFONT Ordinal116() {
  // Each font getter answers a handle owned by ThemeFonts. It stays valid until the theme changes
  // or Ordinal104 runs, and the caller must not delete it.
  return ThemeFonts::instance().get(FontKind::ui);
}
HFONT Ordinal119() {
  return ThemeFonts::instance().get(FontKind::event);
}
HFONT Ordinal121() {
  return ThemeFonts::instance().get(FontKind::small);
}
HFONT TuvoGetRulerFont(BOOL amPm) {
  return ThemeFonts::instance().get(amPm ? FontKind::rulerAmPm : FontKind::rulerPlain);
}
HFONT TuvoGetLabelFont() {
  return ThemeFonts::instance().get(FontKind::label);
}
HFONT TuvoGetTextFont() {
  return ThemeFonts::instance().get(FontKind::text);
}
HFONT TuvoGetTimeFont() {
  return ThemeFonts::instance().get(FontKind::time);
}
HFONT TuvoGetHeaderFont() {
  return ThemeFonts::instance().get(FontKind::header);
}
HFONT TuvoGetStandardFont() {
  return ThemeFonts::instance().get(FontKind::standard);
}
