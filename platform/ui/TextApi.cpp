// Text metrics, extents and output, and DrawText's line layout.
#include <cairo.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/FontEngine.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/Raster.h"
#include "platform/ui/TextRecorder.h"

using namespace skarn;
using namespace skarn::raster;

namespace {

// Looks up the DC object for a handle, setting ERROR_INVALID_HANDLE when there is none so each
// caller can just return failure.
DeviceContext* dcOf(HDC hdc) {
  DeviceContext* dc = GdiTable::get().findDC(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// A DC whose font object is not a GdiFont gives a value-initialized LOGFONT.
LOGFONT fontOf(const DeviceContext& dc) {
  const GdiFont* f = gdiAs<GdiFont>(dc.state.fontObject);
  return f ? f->logFont : LOGFONT{};
}

// A null text is empty, and a negative length means the text runs to its terminating NUL.
std::string_view viewOf(LPCSTR text, int length) {
  if (!text) return {};
  return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(length));
}

// Draws a run of text with its top-left cell corner at (x, top) in target coordinates.
void drawRun(DeviceContext& dc, const LOGFONT& font, std::string_view text, int x, int top,
             const RECT* clip) {
  // The region drawn into is the DC's drawable area narrowed by the optional clip; nothing is
  // drawn or recorded when it is empty.
  if (!dc.target || text.empty()) return;
  const FontMetrics m = FontEngine::get().metrics(font);
  Region area = dc.drawable();
  if (clip) area.intersect(*clip);
  if (area.empty()) return;
  // A recorded run is the text's box cut to the visible area, so text clipped away entirely is not
  // recorded.
  if (TextRecorder::recording()) {
    Region shown = area;
    shown.intersect(RECT{x, top, x + FontEngine::get().width(font, text), top + m.height});
    if (!shown.empty()) TextRecorder::add(std::string(text), shown.bounds());
  }
  if (dc.printJob) {  // printed pages get their text as PDF text
    dc.printJob->addText(font, text, x, top + m.ascent, dc.pixelFor(dc.state.textColor), area);
    return;
  }
  dc.target->flush();
  cairo_t* cr = cairo_create(dc.target->surface());
  // Clipping to every rectangle of the region keeps text inside it even where the region is not
  // one rectangle.
  for (const RECT& r : area.rects()) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
  // With antialiasing off, glyph edges are not blended with what lies beneath.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Text is drawn at its baseline, top + ascent.
  FontEngine::get().draw(cr, font, text, x, top + m.ascent, dc.pixelFor(dc.state.textColor));
  cairo_destroy(cr);
  dc.target->markDirty();
}

void fillBackground(DeviceContext& dc, const RECT& r) {
  fillSolid(dc, r, dc.pixelFor(dc.state.bkColor), R2_COPYPEN);
}

// Steps past one UTF-8 character by skipping continuation bytes (top bits 10); for a two-byte
// character at 0 it returns 2, and from the last character it returns s.size().
size_t nextChar(std::string_view s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// ---- DrawText ----

struct Line {
  std::string text;
  int underline = -1;  // byte offset of the mnemonic character, or -1
};

// Measures, draws, shortens and wraps lines in one font and DT_ format; tab stops lie every m_tab
// pixels and only count with DT_EXPANDTABS.
class TextLayout {
 public:
  TextLayout(const LOGFONT& font, UINT format, int tabWidth)
      : m_font(font), m_format(format), m_tab(tabWidth) {}

  int width(std::string_view s) const {
    if (!(m_format & DT_EXPANDTABS)) return FontEngine::get().width(m_font, s);
    int x = 0;
    size_t start = 0;
    while (true) {
      size_t tab = s.find('\t', start);
      x +=
          FontEngine::get().width(m_font, s.substr(start, tab == std::string_view::npos ? tab : tab - start));
      if (tab == std::string_view::npos) return x;
      // A tab moves to the next stop strictly beyond x: with stops every 64 pixels, x = 50 becomes
      // 64 and x = 64 becomes 128; a tab width of 0 leaves x unchanged.
      x = m_tab > 0 ? (x / m_tab + 1) * m_tab : x;
      start = tab + 1;
    }
  }

  // Draws one line starting at x (target coordinates).
  void draw(DeviceContext& dc, const Line& line, int x, int top, const RECT* clip) const {
    std::string_view s = line.text;
    int pos = 0;
    size_t start = 0;
    // Each tab-separated part is drawn on its own; the loop runs once more for the part after the
    // last tab, even if that part is empty.
    while (start <= s.size()) {
      size_t tab = (m_format & DT_EXPANDTABS) ? s.find('\t', start) : std::string_view::npos;
      std::string_view part =
          s.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      int w = FontEngine::get().width(m_font, part);
      // In OPAQUE mode each part's background is filled before its text, so the gap a tab leaves
      // is not filled.
      if (dc.state.bkMode == OPAQUE) {
        const FontMetrics m = FontEngine::get().metrics(m_font);
        RECT bg{x + pos, top, x + pos + w, top + m.height};
        if (clip) IntersectRect(&bg, &bg, clip);
        fillBackground(dc, bg);
      }
      drawRun(dc, m_font, part, x + pos, top, clip);
      // The underline is drawn only in the part holding the marked byte, and spans that whole
      // character.
      if (line.underline >= 0 && static_cast<size_t>(line.underline) >= start &&
          static_cast<size_t>(line.underline) < start + part.size()) {
        size_t u = static_cast<size_t>(line.underline) - start;
        int ux0 = x + pos + FontEngine::get().width(m_font, part.substr(0, u));
        int ux1 = x + pos + FontEngine::get().width(m_font, part.substr(0, nextChar(part, u)));
        const FontMetrics m = FontEngine::get().metrics(m_font);
        // The underline is one pixel high, one pixel below the baseline.
        RECT ul{ux0, top + m.ascent + 1, ux1, top + m.ascent + 2};
        if (clip) IntersectRect(&ul, &ul, clip);
        fillSolid(dc, ul, dc.pixelFor(dc.state.textColor), R2_COPYPEN);
      }
      pos += w;
      if (tab == std::string_view::npos) break;
      pos = m_tab > 0 ? (pos / m_tab + 1) * m_tab : pos;
      start = tab + 1;
    }
  }

  // Cuts the line and appends "..." so that it fits in `limit` pixels.
  void ellipsis(Line& line, int limit) const {
    // Cuts fall only at the character ends the font engine gives; the longest prefix whose width
    // with "..." still fits is kept, and if none fits the line becomes just "...".
    if (width(line.text) <= limit) return;
    std::string s = line.text;
    std::vector<size_t> ends;
    FontEngine::get().advances(m_font, s, &ends);
    size_t keep = 0;
    for (size_t end : ends) {
      if (width(s.substr(0, end) + "...") > limit) break;
      keep = end;
    }
    line.text = s.substr(0, keep) + "...";
    // A mnemonic that was cut away loses its underline.
    if (line.underline >= static_cast<int>(keep)) line.underline = -1;
  }

  // Breaks a paragraph into lines no wider than `limit` at spaces; a single word wider than the
  // limit stays whole (and is clipped), unless the text is edit-control text.
  std::vector<Line> wrap(const Line& para, int limit) const {
    std::vector<Line> out;
    const std::string& s = para.text;
    size_t start = 0;
    // The out.empty() test makes an empty paragraph still give one empty line.
    while (start < s.size() || out.empty()) {
      if (width(std::string_view(s).substr(start)) <= limit) {
        out.push_back(sub(para, start, s.size()));
        break;
      }
      size_t best = std::string::npos;
      // Break points are spaces, tabs and the end; the scan stops at the first that no longer
      // fits, so best is the last fitting one. Example: in "aa bb cc" where "aa bb" fits, the cut
      // is at 5 and the next line starts at 6.
      for (size_t i = start; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != ' ' && s[i] != '\t') continue;
        if (width(std::string_view(s).substr(start, i - start)) > limit) break;
        best = i;
      }
      size_t cut = best;
      // With no fitting break, edit-control text is cut after as many whole characters as fit, at
      // least one; other text keeps its whole first word, up to the next space.
      if (cut == std::string::npos || cut == start) {
        if (m_format & DT_EDITCONTROL) {
          cut = nextChar(s, start);
          while (cut < s.size() &&
                 width(std::string_view(s).substr(start, nextChar(s, cut) - start)) <= limit)
            cut = nextChar(s, cut);
        } else {
          cut = s.find(' ', start);
          if (cut == std::string::npos) cut = s.size();
        }
      }
      out.push_back(sub(para, start, cut));
      start = cut;
      while (start < s.size() && s[start] == ' ') ++start;
      if (start >= s.size()) break;
    }
    return out;
  }

 private:
  // Copies the bytes from `from` to `to` and moves the underline into the new line, or drops it
  // when it lies outside.
  static Line sub(const Line& l, size_t from, size_t to) {
    Line out{l.text.substr(from, to - from), -1};
    if (l.underline >= static_cast<int>(from) && l.underline < static_cast<int>(to))
      out.underline = l.underline - static_cast<int>(from);
    return out;
  }

  LOGFONT m_font;
  UINT m_format;
  int m_tab;
};

// Removes '&' prefixes; "&&" stands for one '&'. Returns the offset of the marked character.
Line stripPrefix(std::string_view s, UINT format) {
  // "&File" gives "File" with underline 0 and "a&&b" gives "a&b" with none; a trailing '&' is kept
  // as text, and with several marks the last one wins.
  Line line;
  if (format & DT_NOPREFIX) {
    line.text = s;
    return line;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      // DT_HIDEPREFIX still removes the '&' but sets no underline.
      if (s[i] != '&' && !(format & DT_HIDEPREFIX)) line.underline = static_cast<int>(line.text.size());
    }
    line.text += s[i];
  }
  return line;
}

// Single-line text loses its CR and LF characters and stays one line; otherwise "\r\n", "\r" and
// "\n" each end a paragraph, so "a\n\nb" gives three lines, the middle one empty. The underline
// offset moves into whichever line holds it.
std::vector<Line> splitParagraphs(const Line& all, bool single) {
  std::vector<Line> out;
  if (single) {
    Line l;
    for (size_t i = 0; i < all.text.size(); ++i) {
      if (all.text[i] == '\r' || all.text[i] == '\n') continue;
      if (static_cast<int>(i) == all.underline) l.underline = static_cast<int>(l.text.size());
      l.text += all.text[i];
    }
    out.push_back(l);
    return out;
  }
  Line cur;
  for (size_t i = 0; i < all.text.size(); ++i) {
    char c = all.text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(cur);
      cur = Line{};
      if (c == '\r' && i + 1 < all.text.size() && all.text[i + 1] == '\n') ++i;
      continue;
    }
    if (static_cast<int>(i) == all.underline) cur.underline = static_cast<int>(cur.text.size());
    cur.text += c;
  }
  out.push_back(cur);
  return out;
}

}  // namespace

// Fills a TEXTMETRIC from the font engine's metrics for the selected font; the remaining fields
// are the same for every font.
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !tm) return FALSE;
  const FontMetrics m = FontEngine::get().metrics(fontOf(*dc));
  *tm = TEXTMETRIC{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  tm->tmWeight = m.weight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmItalic = m.italic;
  tm->tmUnderlined = m.underline;
  tm->tmStruckOut = m.strikeOut;
  // As on Windows, the pitch bit is set for variable-pitch fonts.
  tm->tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                           TMPF_TRUETYPE | (m.fixedPitch ? FF_MODERN : FF_SWISS));
  tm->tmCharSet = ANSI_CHARSET;
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int length, LPSIZE size) {
  DeviceContext* dc = dcOf(hdc);
  // A negative length is refused here, so viewOf's read-to-NUL case is never used by this
  // function.
  if (!dc || !size || length < 0) return FALSE;
  LOGFONT f = fontOf(*dc);
  size->cx = FontEngine::get().width(f, viewOf(text, length));
  size->cy = FontEngine::get().metrics(f).height;
  return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int length, LPSIZE size) {
  return GetTextExtentPoint32(hdc, text, length, size);
}

BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !size || length < 0) return FALSE;
  LOGFONT f = fontOf(*dc);
  std::string_view s = viewOf(text, length);
  std::vector<size_t> ends;
  // ends holds each character's end byte offset and adv the running width up to that end, so
  // adv.back() is the whole width.
  std::vector<int> adv = FontEngine::get().advances(f, s, &ends);
  // Entries are per byte, as callers index them by byte offset; a character's trailing bytes
  // repeat its end position.
  int fitted = 0;
  size_t prev = 0;
  for (size_t i = 0; i < adv.size(); ++i) {
    for (size_t b = prev; b < ends[i]; ++b) {
      if (dx) dx[b] = adv[i];
      // Example: "aé" with running widths 7 and 15 gives dx = 7, 15, 15 by byte, and a maxExtent
      // of 10 fits 1 byte; a negative maxExtent fits all.
      if (maxExtent < 0 || adv[i] <= maxExtent) fitted = static_cast<int>(b + 1);
    }
    prev = ends[i];
  }
  if (fit) *fit = fitted;
  size->cx = adv.empty() ? 0 : adv.back();
  size->cy = FontEngine::get().metrics(f).height;
  return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR face) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return 0;
  LOGFONT f = fontOf(*dc);
  int n = static_cast<int>(strnlen(f.lfFaceName, LF_FACESIZE));
  // Without a buffer the size needed including the terminator is returned; with one, the face is
  // cut to size - 1 and the count copied, terminator excluded, is returned.
  if (!face) return n + 1;
  if (size <= 0) return 0;
  n = std::min(n, size - 1);
  std::memcpy(face, f.lfFaceName, static_cast<size_t>(n));
  face[n] = 0;
  return n;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                const INT* dx) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  LOGFONT f = fontOf(*dc);
  std::string_view s = viewOf(text, static_cast<int>(length));
  const FontMetrics m = FontEngine::get().metrics(f);
  UINT align = dc->state.textAlign;
  // TA_UPDATECP draws at the DC's current position and ignores x and y.
  if (align & TA_UPDATECP) {
    x = dc->state.position.x;
    y = dc->state.position.y;
  }
  std::vector<size_t> ends;
  std::vector<int> adv;
  int w;
  if (dx) {
    adv = FontEngine::get().advances(f, s, &ends);
    w = 0;
    // With dx the width is the sum of its entries, one per character, instead of the font's own
    // advances.
    for (size_t i = 0; i < ends.size(); ++i) w += dx[i];
  } else {
    w = FontEngine::get().width(f, s);
  }
  POINT p = dc->toTarget(x, y);
  // TA_CENTER includes TA_RIGHT's bit and TA_BASELINE includes TA_BOTTOM's, so each is tested
  // whole first. Example: width 100 centred on x = 300 starts at 250.
  if ((align & TA_CENTER) == TA_CENTER)
    p.x -= w / 2;
  else if (align & TA_RIGHT)
    p.x -= w;
  int top = p.y;
  if ((align & TA_BASELINE) == TA_BASELINE)
    top -= m.ascent;
  else if (align & TA_BOTTOM)
    top -= m.height;
  RECT clipRect{};
  const RECT* clip = nullptr;
  if (rect) {
    clipRect = dc->toTarget(*rect);
    // ETO_OPAQUE fills the given rectangle in the background colour, and then the OPAQUE mode's
    // own fill below is skipped.
    if (options & ETO_OPAQUE) fillBackground(*dc, clipRect);
    if (options & ETO_CLIPPED) clip = &clipRect;
  }
  if (dc->state.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
    RECT bg{p.x, top, p.x + w, top + m.height};
    if (clip) IntersectRect(&bg, &bg, clip);
    fillBackground(*dc, bg);
  }
  if (dx) {
    int pos = 0;
    size_t start = 0;
    // Each character is drawn on its own at the sum of the dx entries before it.
    for (size_t i = 0; i < ends.size(); ++i) {
      drawRun(*dc, f, s.substr(start, ends[i] - start), p.x + pos, top, clip);
      pos += dx[i];
      start = ends[i];
    }
  } else {
    drawRun(*dc, f, s, p.x, top, clip);
  }
  // The current position moves right by the text width only for left alignment, since TA_CENTER
  // also carries the TA_RIGHT bit.
  if ((align & TA_UPDATECP) && !(align & TA_RIGHT)) dc->state.position.x += w;
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int length) {
  if (length < 0) return FALSE;
  return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

int DrawTextEx(HDC hdc, LPSTR text, int length, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !rect || !text) return 0;
  LOGFONT f = fontOf(*dc);
  const FontMetrics m = FontEngine::get().metrics(f);
  // With DT_TABSTOP the tab size in characters is in bits 8 to 15 of format, cleared next so they
  // are not read as flags; iTabLength overrides it. Example: 4 characters at an average width of 7
  // gives stops every 28 pixels.
  int tabChars = (format & DT_TABSTOP) ? ((format >> 8) & 0xFF) : 8;
  if (params && params->iTabLength > 0) tabChars = params->iTabLength;
  if (format & DT_TABSTOP) format &= ~0xFF00u;
  TextLayout layout(f, format, tabChars * m.aveCharWidth);
  int lineHeight = m.height;
  RECT area = *rect;
  if (params) {
    area.left += params->iLeftMargin;
    area.right -= params->iRightMargin;
  }
  int limit = std::max<int>(0, area.right - area.left);
  bool single = (format & DT_SINGLELINE) != 0;

  std::vector<Line> lines;
  // Prefixes are removed first, so underline offsets refer to the stripped text through splitting,
  // wrapping and shortening.
  for (const Line& para : splitParagraphs(stripPrefix(viewOf(text, length), format), single)) {
    if ((format & DT_WORDBREAK) && !single) {
      for (Line& l : layout.wrap(para, limit)) lines.push_back(std::move(l));
    } else {
      lines.push_back(para);
    }
  }
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
    for (Line& l : lines) layout.ellipsis(l, limit);
  // DT_MODIFYSTRING writes the single shortened line back into the caller's buffer, never more
  // bytes than the original text had.
  if ((format & DT_MODIFYSTRING) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) && lines.size() == 1 &&
      length != 0) {
    size_t room = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    size_t n = std::min(room, lines[0].text.size());
    std::memcpy(text, lines[0].text.data(), n);
    if (length < 0 && n < room + 1) text[n] = 0;
  }

  int totalHeight = static_cast<int>(lines.size()) * lineHeight;
  // The reported length is the whole input, not only what fits.
  if (params) params->uiLengthDrawn = static_cast<UINT>(length < 0 ? std::strlen(text) : length);

  // DT_CALCRECT only measures: right becomes left plus the widest line and margins, bottom the top
  // plus the lines' height; 3 lines of 16 pixels give 48, which is returned.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, layout.width(l.text));
    rect->right = rect->left + widest;  // narrowed to the text, or widened to its longest word
    if (params) rect->right += params->iLeftMargin + params->iRightMargin;
    rect->bottom = rect->top + totalHeight;
    return totalHeight;
  }

  int y = area.top;
  // Vertical placement applies only to single-line text; multi-line text starts at the top.
  // Example: an area from 0 to 30 with a 16-pixel line starts at 7.
  if (single && (format & DT_VCENTER))
    y = area.top + (area.bottom - area.top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    y = area.bottom - lineHeight;
  // The clip is the margin-narrowed area, not used with DT_NOCLIP.
  RECT clip = dc->toTarget(area);
  for (const Line& l : lines) {
    int x = area.left;
    if (format & DT_CENTER)
      x = area.left + (area.right - area.left - layout.width(l.text)) / 2;
    else if (format & DT_RIGHT)
      x = area.right - layout.width(l.text);
    POINT p = dc->toTarget(x, y);
    layout.draw(*dc, l, p.x, p.y, (format & DT_NOCLIP) ? nullptr : &clip);
    y += lineHeight;
  }
  // The result is the height from the rectangle's top to below the last line, so the centred line
  // of the example above returns 23.
  return y - rect->top;
}

int DrawText(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format) {
  // DT_MODIFYSTRING is removed so the const text is never written to.
  return DrawTextEx(hdc, const_cast<LPSTR>(text), length, rect, format & ~DT_MODIFYSTRING, nullptr);
}

// ---- TextRecorder ----

namespace skarn {

namespace {

// Recorder state shared by all threads; each access holds the lock.
struct Recording {
  std::mutex lock;
  bool on = false;
  std::vector<TextRecorder::Run> runs;
};

Recording& recordingState() {
  static Recording state;
  return state;
}

}  // namespace

void TextRecorder::start() {
  Recording& r = recordingState();
  std::lock_guard guard(r.lock);
  // Starting clears runs from any earlier recording.
  r.runs.clear();
  r.on = true;
}

std::vector<TextRecorder::Run> TextRecorder::stop() {
  Recording& r = recordingState();
  std::lock_guard guard(r.lock);
  r.on = false;
  // Hands the runs over and leaves the list empty.
  return std::exchange(r.runs, {});
}

bool TextRecorder::recording() {
  Recording& r = recordingState();
  std::lock_guard guard(r.lock);
  return r.on;
}

void TextRecorder::add(std::string text, const RECT& box) {
  Recording& r = recordingState();
  std::lock_guard guard(r.lock);
  // Runs arriving after stop, even from a drawRun that saw recording() true, are dropped by this
  // check.
  if (r.on) r.runs.push_back({std::move(text), box});
}

}  // namespace skarn
