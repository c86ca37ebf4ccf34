// The edit control's characters, lines and places: character steps in UTF-8, the format
// rectangle, line breaking, the offset under a point.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/ControlState.h"
#include "platform/ui/EditMeasure.h"
#include "platform/ui/EditState.h"
#include "platform/ui/TextClipboard.h"

namespace skarn::controls::edit {

// Style bits are read on every call, so styles changed with SetWindowLong take effect at once.
DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
bool multiLine(HWND hwnd) {
  return styleOf(hwnd) & ES_MULTILINE;
}

size_t charStart(const std::string& s, size_t i) {
  i = std::min(i, s.size());
  while (i > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}
size_t nextChar(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  // A "\r\n" pair is one step here and in prevChar, so these steps never stop between its bytes.
  if (s.compare(i, 2, "\r\n") == 0) return i + 2;
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}
size_t prevChar(const std::string& s, size_t i) {
  if (i == 0) return 0;
  if (i >= 2 && s.compare(i - 2, 2, "\r\n") == 0) return i - 2;
  return charStart(s, i - 1);
}

RECT formatRect(HWND hwnd, const EditState& st) {
  // A custom rectangle is returned as stored. Margins apply only to the client rectangle, and its
  // right edge never falls below its left.
  if (st.customRect) return st.format;
  RECT rc;
  GetClientRect(hwnd, &rc);
  rc.left += st.leftMargin;
  rc.right -= st.rightMargin;
  if (rc.right < rc.left) rc.right = rc.left;
  return rc;
}

std::vector<Line> layout(HWND hwnd, const EditState& st, const EditMeasure& m) {
  std::vector<Line> lines;
  const std::string& s = st.text;
  // Only multi-line controls without ES_AUTOHSCROLL wrap; a single-line control keeps "\r\n" as
  // text within one line.
  bool wrap = multiLine(hwnd) && !(styleOf(hwnd) & ES_AUTOHSCROLL);
  RECT fr = formatRect(hwnd, st);
  int limit = fr.right - fr.left;
  size_t start = 0;
  while (true) {
    size_t brk = multiLine(hwnd) ? s.find("\r\n", start) : std::string::npos;
    size_t end = brk == std::string::npos ? s.size() : brk;
    size_t pos = start;
    if (wrap && limit > 0) {
      while (pos < end) {
        std::vector<int> xs = m.positions(std::string_view(s).substr(pos, end - pos));
        // xs holds the x position at each byte offset, with xs.back() as the width; when the rest
        // of the line fits, wrapping ends.
        if (xs.back() <= limit) break;
        size_t cut = pos, lastSpace = std::string::npos;
        for (size_t i = pos; i < end; i = nextChar(s, i)) {
          // xs at a character's end offset is its right edge. The walk stops at the first
          // character past the limit, remembering the position after the last space.
          if (xs[i - pos + (nextChar(s, i) - i)] > limit) break;
          cut = nextChar(s, i);
          if (s[i] == ' ') lastSpace = i + 1;
        }
        // A break after a space is preferred; otherwise the cut falls after the last fitting
        // character. At least one character is always taken, so the loop advances.
        if (lastSpace != std::string::npos && lastSpace > pos) cut = lastSpace;
        if (cut == pos) cut = nextChar(s, pos);
        lines.push_back({pos, cut, cut});
        pos = cut;
      }
    }
    if (brk == std::string::npos) {
      lines.push_back({pos, end, end});
      break;
    }
    // Each Line's end excludes the break, and next is where the following line starts. Text ending
    // in "\r\n" gets a final empty line, and empty text gets one line {0,0,0}, so lines is never
    // empty.
    lines.push_back({pos, end, brk + 2});
    start = brk + 2;
  }
  return lines;
}

size_t lineOf(const std::vector<Line>& lines, size_t offset) {
  // Returns the first line whose next offset lies past the offset; the last line takes the end of
  // the text.
  for (size_t i = 0; i < lines.size(); ++i)
    if (offset < lines[i].next || i + 1 == lines.size()) return i;
  return lines.size() - 1;
}

int alignOffset(HWND hwnd, const RECT& fr, int width) {
  DWORD style = styleOf(hwnd);
  // Free space goes to the left of the text: with width 200 and text 120, right alignment gives 80
  // and centring gives 40.
  if (style & ES_RIGHT) return std::max(0, static_cast<int>(fr.right - fr.left) - width);
  if (style & ES_CENTER) return std::max(0, static_cast<int>(fr.right - fr.left) - width) / 2;
  return 0;
}

POINT positionOf(HWND hwnd, const EditState& st, const EditMeasure& m, const std::vector<Line>& lines,
                 size_t offset) {
  RECT fr = formatRect(hwnd, st);
  size_t li = lineOf(lines, offset);
  const Line& l = lines[li];
  std::string_view text = std::string_view(st.text).substr(l.start, l.end - l.start);
  std::vector<int> xs = m.positions(text);
  // Offsets inside a line break are placed at the line's end.
  size_t in = std::min(offset, l.end) - l.start;
  int x = fr.left + alignOffset(hwnd, fr, xs.back()) + xs[in] - st.xOffset;
  int y = fr.top + (static_cast<int>(li) - st.firstLine) * m.lineHeight();
  return {x, y};
}

size_t offsetAt(HWND hwnd, const EditState& st, const EditMeasure& m, const std::vector<Line>& lines,
                POINT p) {
  RECT fr = formatRect(hwnd, st);
  int li = st.firstLine + (p.y - fr.top) / std::max(1, m.lineHeight());
  // Integer division truncates toward zero, so a point a few pixels above the rectangle would map
  // to firstLine; it is sent to the line above instead, then clamped into range.
  if (p.y < fr.top) li = st.firstLine - 1;
  li = std::clamp(li, 0, static_cast<int>(lines.size()) - 1);
  const Line& l = lines[static_cast<size_t>(li)];
  std::string_view text = std::string_view(st.text).substr(l.start, l.end - l.start);
  std::vector<int> xs = m.positions(text);
  int x = p.x - fr.left - alignOffset(hwnd, fr, xs.back()) + st.xOffset;
  size_t best = 0;
  // Walks the character boundaries and keeps the one nearest to x; on a tie, the earlier one wins.
  for (size_t i = 0; i <= text.size(); i = nextChar(st.text, l.start + i) - l.start) {
    if (std::abs(xs[i] - x) < std::abs(xs[best] - x)) best = i;
    if (i == text.size()) break;
  }
  return l.start + best;
}

}  // namespace skarn::controls::edit
