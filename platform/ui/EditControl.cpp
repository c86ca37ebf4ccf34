// The edit control: single- and multi-line text with selection, one level of undo, a text limit,
// tab stops, a format rectangle, read-only and password modes. Offsets are byte offsets into the
// UTF-8 text and always fall on character boundaries; line breaks are "\r\n".
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/ControlState.h"
#include "platform/ui/TextClipboard.h"
#include "platform/ui/Utf8Assembler.h"

namespace skarn::controls {

namespace {

constexpr size_t kDefaultLimit = 32767;

struct Line {
  size_t start;
  size_t end;   // before the break
  size_t next;  // start of the following line
};

struct EditState {
  std::string text;
  size_t anchor = 0;
  size_t caret = 0;
  size_t limit = kDefaultLimit;
  HFONT font = nullptr;
  bool modified = false;
  bool focused = false;
  bool hasUndo = false;
  bool typing = false;  // the undo snapshot covers the typing still going on
  std::string undoText;
  size_t undoAnchor = 0, undoCaret = 0;
  std::vector<int> tabStops;  // pixels; empty: every 32 dialog units
  bool customRect = false;
  RECT format{};
  int leftMargin = 1, rightMargin = 1;
  int firstLine = 0;
  int xOffset = 0;
  char passwordChar = 0;
  Utf8Assembler pending;  // the bytes of a character still being typed
  bool tracking = false;
};
ControlStates<EditState> g_states;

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

// Measures text in the control's font.
class Measure {
 public:
  Measure(HWND hwnd, const EditState& st) : m_st(st) {
    m_dc = GetDC(hwnd);
    m_old = SelectObject(m_dc, fontOrDefault(st.font));
    GetTextMetrics(m_dc, &m_tm);
  }
  ~Measure() {
    SelectObject(m_dc, m_old);
    ReleaseDC(nullptr, m_dc);
  }
  HDC dc() const { return m_dc; }
  int lineHeight() const { return m_tm.tmHeight; }
  std::string shown(std::string_view s) const {
    if (!m_st.passwordChar) return std::string(s);
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return std::string(n, m_st.passwordChar);
  }
  int nextTab(int x) const {
    for (int t : m_st.tabStops)
      if (t > x) return t;
    int step = m_st.tabStops.size() == 1 ? m_st.tabStops[0] : 8 * m_tm.tmAveCharWidth;
    if (m_st.tabStops.size() > 1) step = m_st.tabStops.back() / static_cast<int>(m_st.tabStops.size());
    return step > 0 ? (x / step + 1) * step : x;
  }
  // x of every byte offset of the line (offsets inside a character share its start).
  std::vector<int> positions(std::string_view line) const {
    std::vector<int> xs(line.size() + 1, 0);
    int x = 0;
    size_t segment = 0;
    auto flush = [&](size_t upTo) {
      std::string part = shown(line.substr(segment, upTo - segment));
      std::vector<int> dx(part.size() + 1, 0);
      SIZE sz{};
      if (!part.empty())
        GetTextExtentExPoint(m_dc, part.c_str(), static_cast<int>(part.size()), -1, nullptr, dx.data(), &sz);
      // xs[b] is the x where the character at byte b starts; the password character stands in
      // for each character when one is set.
      size_t shownIndex = 0;
      int cur = x, charX = x;
      for (size_t b = segment; b < upTo; ++b) {
        if ((static_cast<unsigned char>(line[b]) & 0xC0) == 0x80) {
          xs[b] = charX;
          continue;
        }
        xs[b] = charX = cur;
        size_t e = b + 1;
        while (e < upTo && (static_cast<unsigned char>(line[e]) & 0xC0) == 0x80) ++e;
        cur = x + (m_st.passwordChar ? dx[shownIndex++] : dx[e - segment - 1]);
      }
      x = cur;
      xs[upTo] = x;
    };
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '\t') continue;
      flush(i);
      x = nextTab(x);
      segment = i + 1;
      xs[segment] = x;
    }
    flush(line.size());
    return xs;
  }
  int width(std::string_view line) const { return positions(line).back(); }

 private:
  const EditState& m_st;
  HDC m_dc;
  HGDIOBJ m_old;
  TEXTMETRIC m_tm{};
};

RECT formatRect(HWND hwnd, const EditState& st) {
  if (st.customRect) return st.format;
  RECT rc;
  GetClientRect(hwnd, &rc);
  rc.left += st.leftMargin;
  rc.right -= st.rightMargin;
  if (rc.right < rc.left) rc.right = rc.left;
  return rc;
}

std::vector<Line> layout(HWND hwnd, const EditState& st, const Measure& m) {
  std::vector<Line> lines;
  const std::string& s = st.text;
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
        if (xs.back() <= limit) break;
        size_t cut = pos, lastSpace = std::string::npos;
        for (size_t i = pos; i < end; i = nextChar(s, i)) {
          if (xs[i - pos + (nextChar(s, i) - i)] > limit) break;
          cut = nextChar(s, i);
          if (s[i] == ' ') lastSpace = i + 1;
        }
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
    lines.push_back({pos, end, brk + 2});
    start = brk + 2;
  }
  return lines;
}

size_t lineOf(const std::vector<Line>& lines, size_t offset) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (offset < lines[i].next || i + 1 == lines.size()) return i;
  return lines.size() - 1;
}

int alignOffset(HWND hwnd, const RECT& fr, int width) {
  DWORD style = styleOf(hwnd);
  if (style & ES_RIGHT) return std::max(0, static_cast<int>(fr.right - fr.left) - width);
  if (style & ES_CENTER) return std::max(0, static_cast<int>(fr.right - fr.left) - width) / 2;
  return 0;
}

POINT positionOf(HWND hwnd, const EditState& st, const Measure& m, const std::vector<Line>& lines,
                 size_t offset) {
  RECT fr = formatRect(hwnd, st);
  size_t li = lineOf(lines, offset);
  const Line& l = lines[li];
  std::string_view text = std::string_view(st.text).substr(l.start, l.end - l.start);
  std::vector<int> xs = m.positions(text);
  size_t in = std::min(offset, l.end) - l.start;
  int x = fr.left + alignOffset(hwnd, fr, xs.back()) + xs[in] - st.xOffset;
  int y = fr.top + (static_cast<int>(li) - st.firstLine) * m.lineHeight();
  return {x, y};
}

size_t offsetAt(HWND hwnd, const EditState& st, const Measure& m, const std::vector<Line>& lines, POINT p) {
  RECT fr = formatRect(hwnd, st);
  int li = st.firstLine + (p.y - fr.top) / std::max(1, m.lineHeight());
  if (p.y < fr.top) li = st.firstLine - 1;
  li = std::clamp(li, 0, static_cast<int>(lines.size()) - 1);
  const Line& l = lines[static_cast<size_t>(li)];
  std::string_view text = std::string_view(st.text).substr(l.start, l.end - l.start);
  std::vector<int> xs = m.positions(text);
  int x = p.x - fr.left - alignOffset(hwnd, fr, xs.back()) + st.xOffset;
  size_t best = 0;
  for (size_t i = 0; i <= text.size(); i = nextChar(st.text, l.start + i) - l.start) {
    if (std::abs(xs[i] - x) < std::abs(xs[best] - x)) best = i;
    if (i == text.size()) break;
  }
  return l.start + best;
}

void notify(HWND hwnd, UINT code) {
  notifyParent(hwnd, code);
}

void scrollToCaret(HWND hwnd, EditState& st) {
  Measure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  RECT fr = formatRect(hwnd, st);
  int visible = std::max(1, static_cast<int>(fr.bottom - fr.top) / std::max(1, m.lineHeight()));
  int li = static_cast<int>(lineOf(lines, st.caret));
  if (multiLine(hwnd)) {
    if (li < st.firstLine) st.firstLine = li;
    if (li >= st.firstLine + visible) st.firstLine = li - visible + 1;
  }
  if (!multiLine(hwnd) || (styleOf(hwnd) & ES_AUTOHSCROLL)) {
    const Line& l = lines[static_cast<size_t>(li)];
    std::vector<int> xs = m.positions(std::string_view(st.text).substr(l.start, l.end - l.start));
    int x = xs[std::min(st.caret, l.end) - l.start];
    int width = fr.right - fr.left;
    if (x - st.xOffset < 0) st.xOffset = std::max(0, x - width / 4);
    if (x - st.xOffset > width - 1) st.xOffset = x - width + width / 4;
  }
}

void placeCaret(HWND hwnd, EditState& st) {
  if (!st.focused) return;
  Measure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  POINT p = positionOf(hwnd, st, m, lines, st.caret);
  SetCaretPos(p.x, p.y);
}

void changed(HWND hwnd, EditState& st) {
  scrollToCaret(hwnd, st);
  InvalidateRect(hwnd, nullptr, TRUE);
  placeCaret(hwnd, st);
}

void selectRange(HWND hwnd, EditState& st, size_t anchor, size_t caret) {
  st.anchor = charStart(st.text, anchor);
  st.caret = charStart(st.text, caret);
  st.typing = false;
  changed(hwnd, st);
}

std::string filtered(HWND hwnd, std::string s) {
  DWORD style = styleOf(hwnd);
  // Case changes touch ASCII letters only, so the bytes of other characters stay as they are.
  if (style & ES_UPPERCASE)
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (style & ES_LOWERCASE)
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (!multiLine(hwnd)) {
    size_t eol = s.find_first_of("\r\n");
    if (eol != std::string::npos) s.resize(eol);
  }
  return s;
}

// Replaces the selection with `insert`, keeping the limit; returns false when nothing changed.
bool replaceSelection(HWND hwnd, EditState& st, std::string insert, bool typing, bool canUndo) {
  insert = filtered(hwnd, std::move(insert));
  size_t a = std::min(st.anchor, st.caret), b = std::max(st.anchor, st.caret);
  size_t room = st.limit > st.text.size() - (b - a) ? st.limit - (st.text.size() - (b - a)) : 0;
  bool truncated = false;
  if (insert.size() > room) {
    insert.resize(charStart(insert, room));
    truncated = true;
  }
  if (a == b && insert.empty()) {
    if (truncated) notify(hwnd, EN_MAXTEXT);
    return false;
  }
  if (canUndo && !(typing && st.typing)) {
    st.undoText = st.text;
    st.undoAnchor = st.anchor;
    st.undoCaret = st.caret;
    st.hasUndo = true;
  }
  st.typing = typing;
  st.text.replace(a, b - a, insert);
  st.anchor = st.caret = a + insert.size();
  st.modified = true;
  changed(hwnd, st);
  if (truncated) notify(hwnd, EN_MAXTEXT);
  notify(hwnd, EN_UPDATE);
  notify(hwnd, EN_CHANGE);
  return true;
}

bool readOnly(HWND hwnd) {
  return styleOf(hwnd) & ES_READONLY;
}

size_t wordStart(const std::string& s, size_t i) {
  while (i > 0 && std::isspace(static_cast<unsigned char>(s[i - 1]))) --i;
  while (i > 0 && !std::isspace(static_cast<unsigned char>(s[i - 1]))) --i;
  return i;
}
size_t wordEnd(const std::string& s, size_t i) {
  while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '\r') ++i;
  return i;
}

void moveCaret(HWND hwnd, EditState& st, size_t to, bool extend) {
  to = charStart(st.text, to);
  st.caret = to;
  if (!extend) st.anchor = to;
  st.typing = false;
  changed(hwnd, st);
}

void keyDown(HWND hwnd, EditState& st, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  Measure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  size_t li = lineOf(lines, st.caret);
  switch (vk) {
    case VK_LEFT:
      if (!shift && st.anchor != st.caret)
        moveCaret(hwnd, st, std::min(st.anchor, st.caret), false);
      else
        moveCaret(hwnd, st, ctrl ? wordStart(st.text, st.caret) : prevChar(st.text, st.caret), shift);
      break;
    case VK_RIGHT:
      if (!shift && st.anchor != st.caret)
        moveCaret(hwnd, st, std::max(st.anchor, st.caret), false);
      else
        moveCaret(hwnd, st, ctrl ? wordEnd(st.text, st.caret) : nextChar(st.text, st.caret), shift);
      break;
    case VK_HOME:
      moveCaret(hwnd, st, ctrl ? 0 : lines[li].start, shift);
      break;
    case VK_END:
      moveCaret(hwnd, st, ctrl ? st.text.size() : lines[li].end, shift);
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!multiLine(hwnd)) {
        if (vk == VK_UP) moveCaret(hwnd, st, prevChar(st.text, st.caret), shift);
        if (vk == VK_DOWN) moveCaret(hwnd, st, nextChar(st.text, st.caret), shift);
        break;
      }
      RECT fr = formatRect(hwnd, st);
      int page = std::max(1, static_cast<int>(fr.bottom - fr.top) / std::max(1, m.lineHeight()));
      int step = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : vk == VK_PRIOR ? -page : page;
      int target = std::clamp(static_cast<int>(li) + step, 0, static_cast<int>(lines.size()) - 1);
      POINT p = positionOf(hwnd, st, m, lines, st.caret);
      p.y += (target - static_cast<int>(li)) * m.lineHeight();
      int savedFirst = st.firstLine;
      size_t to = offsetAt(hwnd, st, m, lines, p);
      st.firstLine = savedFirst;
      moveCaret(hwnd, st, std::min(to, lines[static_cast<size_t>(target)].end), shift);
      break;
    }
    case VK_DELETE:
      if (readOnly(hwnd)) break;
      if (shift) {
        SendMessage(hwnd, WM_CUT, 0, 0);
        break;
      }
      if (st.anchor == st.caret) st.caret = nextChar(st.text, st.caret);
      replaceSelection(hwnd, st, "", false, true);
      break;
    case VK_INSERT:
      if (ctrl) SendMessage(hwnd, WM_COPY, 0, 0);
      if (shift) SendMessage(hwnd, WM_PASTE, 0, 0);
      break;
    default:
      break;
  }
}

// Backspace, Enter, Tab and other control characters.
void typeControl(HWND hwnd, EditState& st, unsigned char c) {
  if (readOnly(hwnd)) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  if (c == '\b') {
    if (st.anchor == st.caret) st.anchor = prevChar(st.text, st.caret);
    replaceSelection(hwnd, st, "", false, true);
    return;
  }
  if (c == '\r' || c == '\n') {
    if (multiLine(hwnd)) replaceSelection(hwnd, st, "\r\n", false, true);
    return;
  }
  if (c == '\t' && multiLine(hwnd)) replaceSelection(hwnd, st, "\t", true, true);
}

void typeChar(HWND hwnd, EditState& st, unsigned char c) {
  switch (c) {
    case 1:  // Ctrl+A
      selectRange(hwnd, st, 0, st.text.size());
      return;
    case 3:
      SendMessage(hwnd, WM_COPY, 0, 0);
      return;
    case 22:
      SendMessage(hwnd, WM_PASTE, 0, 0);
      return;
    case 24:
      SendMessage(hwnd, WM_CUT, 0, 0);
      return;
    case 26:
      SendMessage(hwnd, EM_UNDO, 0, 0);
      return;
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) {
    st.pending.reset();
    typeControl(hwnd, st, c);
    return;
  }
  // Characters beyond ASCII arrive one UTF-8 byte per WM_CHAR: they are inserted whole, and bytes
  // that do not make a well-formed character are dropped.
  std::string ch = st.pending.add(c);
  if (ch.empty()) return;
  bool refused = (styleOf(hwnd) & ES_NUMBER) && !(ch.size() == 1 && std::isdigit(c));
  if (readOnly(hwnd) || refused) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  replaceSelection(hwnd, st, ch, true, true);
}

void paint(HWND hwnd, EditState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  bool grey = readOnly(hwnd) || !IsWindowEnabled(hwnd);
  paintBackground(hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, rc);
  COLORREF textColour = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  Measure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  RECT fr = formatRect(hwnd, st);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
  size_t selA = std::min(st.anchor, st.caret), selB = std::max(st.anchor, st.caret);
  bool showSel = selA != selB && (st.focused || (styleOf(hwnd) & ES_NOHIDESEL));
  for (size_t i = static_cast<size_t>(std::max(0, st.firstLine)); i < lines.size(); ++i) {
    int y = fr.top + (static_cast<int>(i) - st.firstLine) * m.lineHeight();
    if (y >= fr.bottom) break;
    const Line& l = lines[i];
    std::string_view text = std::string_view(st.text).substr(l.start, l.end - l.start);
    std::vector<int> xs = m.positions(text);
    int x0 = fr.left + alignOffset(hwnd, fr, xs.back()) - st.xOffset;
    auto drawText = [&](COLORREF colour) {
      SetTextColor(dc, colour);
      size_t seg = 0;
      for (size_t k = 0; k <= text.size(); ++k) {
        if (k < text.size() && text[k] != '\t') continue;
        std::string part = m.shown(text.substr(seg, k - seg));
        TextOut(dc, x0 + xs[seg], y, part.c_str(), static_cast<int>(part.size()));
        seg = k + 1;
      }
    };
    drawText(textColour);
    if (showSel && selA < l.next && selB > l.start) {
      size_t a = std::max(selA, l.start) - l.start, b = std::min(selB, l.end) - l.start;
      int right = x0 + xs[b] + (selB > l.end && l.next > l.end ? m.lineHeight() / 3 : 0);
      SaveDC(dc);
      IntersectClipRect(dc, x0 + xs[a], y, right, y + m.lineHeight());
      RECT band{x0 + xs[a], y, right, y + m.lineHeight()};
      FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
      drawText(GetSysColor(COLOR_HIGHLIGHTTEXT));
      RestoreDC(dc, -1);
    }
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

LRESULT lineIndex(HWND hwnd, EditState& st, WPARAM which) {
  Measure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  int line = static_cast<int>(which);
  if (line == -1) line = static_cast<int>(lineOf(lines, st.caret));
  if (line < 0 || line >= static_cast<int>(lines.size())) return -1;
  return static_cast<LRESULT>(lines[static_cast<size_t>(line)].start);
}

// ---- message handlers ----

LRESULT onNcCreate(HWND hwnd, LPARAM lParam) {
  EditState* s = g_states.create(hwnd);
  auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) s->text = filtered(hwnd, cs->lpszName);
  if (styleOf(hwnd) & ES_PASSWORD) s->passwordChar = '*';
  if (!(styleOf(hwnd) & ES_MULTILINE))
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(styleOf(hwnd) & ~WS_VSCROLL));
  return TRUE;
}

LRESULT onSetText(HWND hwnd, EditState& st, LPARAM lParam) {
  st.text = filtered(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "");
  st.anchor = st.caret = 0;
  st.firstLine = st.xOffset = 0;
  st.hasUndo = st.typing = st.modified = false;
  changed(hwnd, st);
  notify(hwnd, EN_UPDATE);
  notify(hwnd, EN_CHANGE);
  return TRUE;
}

LRESULT onGetText(const EditState& st, WPARAM room, LPARAM lParam) {
  auto* out = reinterpret_cast<char*>(lParam);
  if (!out || room == 0) return 0;
  size_t n = charStart(st.text, std::min<size_t>(st.text.size(), room - 1));
  std::memcpy(out, st.text.data(), n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

void createCaret(HWND hwnd, const EditState& st) {
  Measure m(hwnd, st);
  CreateCaret(hwnd, nullptr, 1, m.lineHeight());
}

LRESULT onSetFont(HWND hwnd, EditState& st, WPARAM font) {
  st.font = reinterpret_cast<HFONT>(font);
  if (st.focused) {
    createCaret(hwnd, st);
    ShowCaret(hwnd);
  }
  changed(hwnd, st);
  return 0;
}

LRESULT onSetFocus(HWND hwnd, EditState& st) {
  st.focused = true;
  createCaret(hwnd, st);
  placeCaret(hwnd, st);
  ShowCaret(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  notify(hwnd, EN_SETFOCUS);
  return 0;
}

LRESULT onKillFocus(HWND hwnd, EditState& st) {
  st.focused = false;
  DestroyCaret();
  InvalidateRect(hwnd, nullptr, TRUE);
  notify(hwnd, EN_KILLFOCUS);
  return 0;
}

size_t offsetAtPoint(HWND hwnd, const EditState& st, LPARAM lParam) {
  Measure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  return offsetAt(hwnd, st, m, lines, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT onButtonDown(HWND hwnd, EditState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  size_t at = offsetAtPoint(hwnd, st, lParam);
  if (msg == WM_LBUTTONDBLCLK) {
    selectRange(hwnd, st, wordStart(st.text, at), wordEnd(st.text, at));
    return 0;
  }
  moveCaret(hwnd, st, at, (wParam & MK_SHIFT) != 0);
  SetCapture(hwnd);
  st.tracking = true;
  return 0;
}

LRESULT onMouseMove(HWND hwnd, EditState& st, LPARAM lParam) {
  if (st.tracking && GetCapture() == hwnd) moveCaret(hwnd, st, offsetAtPoint(hwnd, st, lParam), true);
  return 0;
}

LRESULT onButtonUp(HWND hwnd, EditState& st) {
  if (st.tracking) {
    st.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  return 0;
}

LRESULT getSelection(const EditState& st, WPARAM wParam, LPARAM lParam) {
  size_t a = std::min(st.anchor, st.caret), b = std::max(st.anchor, st.caret);
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
  return MAKELRESULT(std::min<size_t>(a, 0xFFFF), std::min<size_t>(b, 0xFFFF));
}

LRESULT setSelection(HWND hwnd, EditState& st, WPARAM wParam, LPARAM lParam) {
  auto a = static_cast<long long>(static_cast<int>(wParam)),
       b = static_cast<long long>(static_cast<int>(lParam));
  size_t n = st.text.size();
  if (a == -1) {
    selectRange(hwnd, st, st.caret, st.caret);  // -1 removes the selection
    return 0;
  }
  size_t from = a < 0 ? n : std::min<size_t>(static_cast<size_t>(a), n);
  size_t to = b < 0 ? n : std::min<size_t>(static_cast<size_t>(b), n);
  selectRange(hwnd, st, from, to);
  return 0;
}

LRESULT undo(HWND hwnd, EditState& st) {
  if (!st.hasUndo || readOnly(hwnd)) return FALSE;
  std::swap(st.text, st.undoText);
  size_t a = st.anchor, c = st.caret;
  st.anchor = st.undoAnchor;
  st.caret = st.undoCaret;
  st.undoAnchor = a;
  st.undoCaret = c;
  st.typing = false;
  st.modified = true;
  changed(hwnd, st);
  notify(hwnd, EN_UPDATE);
  notify(hwnd, EN_CHANGE);
  return TRUE;
}

LRESULT setReadOnly(HWND hwnd, bool on) {
  SetWindowLong(hwnd, GWL_STYLE,
                static_cast<LONG>(on ? styleOf(hwnd) | ES_READONLY : styleOf(hwnd) & ~ES_READONLY));
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT setTabStops(HWND hwnd, EditState& st, WPARAM wParam, LPARAM lParam) {
  st.tabStops.clear();
  Measure m(hwnd, st);
  TEXTMETRIC tm{};
  GetTextMetrics(m.dc(), &tm);
  auto* stops = reinterpret_cast<const int*>(lParam);
  int count = static_cast<int>(wParam);
  auto toPixels = [&](int dlu) { return dlu * tm.tmAveCharWidth / 4; };
  if (count == 0 || !stops)
    st.tabStops.push_back(toPixels(32));
  else
    for (int i = 0; i < count; ++i) st.tabStops.push_back(toPixels(stops[i]));
  if (count == 1) st.tabStops = {st.tabStops[0]};
  changed(hwnd, st);
  return TRUE;
}

LRESULT setFormatRect(HWND hwnd, EditState& st, UINT msg, LPARAM lParam) {
  if (lParam) {
    st.format = *reinterpret_cast<const RECT*>(lParam);
    st.customRect = true;
  } else {
    st.customRect = false;
  }
  if (msg == EM_SETRECT) changed(hwnd, st);
  return 0;
}

LRESULT setMargins(HWND hwnd, EditState& st, WPARAM which, LPARAM lParam) {
  if (which & EC_LEFTMARGIN) st.leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 1 : LOWORD(lParam);
  if (which & EC_RIGHTMARGIN) st.rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 1 : HIWORD(lParam);
  changed(hwnd, st);
  return 0;
}

// EM_GETLINECOUNT, EM_LINEFROMCHAR, EM_LINELENGTH, EM_GETLINE: questions about the laid-out lines.
LRESULT lineQuery(HWND hwnd, EditState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  Measure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  switch (msg) {
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(lines.size());
    case EM_LINEFROMCHAR: {
      size_t at =
          static_cast<int>(wParam) == -1 ? std::min(st.anchor, st.caret) : static_cast<size_t>(wParam);
      return static_cast<LRESULT>(lineOf(lines, std::min(at, st.text.size())));
    }
    case EM_LINELENGTH: {
      size_t at = static_cast<int>(wParam) == -1 ? st.caret : static_cast<size_t>(wParam);
      if (at > st.text.size()) return 0;
      const Line& l = lines[lineOf(lines, at)];
      return static_cast<LRESULT>(l.end - l.start);
    }
    default: {  // EM_GETLINE
      auto* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam >= lines.size()) return 0;
      WORD room;
      std::memcpy(&room, out, sizeof room);
      const Line& l = lines[wParam];
      size_t n = std::min<size_t>(room, l.end - l.start);
      std::memcpy(out, st.text.data() + l.start, n);
      return static_cast<LRESULT>(n);
    }
  }
}

LRESULT lineScroll(HWND hwnd, EditState& st, WPARAM columns, LPARAM lines) {
  Measure m(hwnd, st);
  int count = static_cast<int>(layout(hwnd, st, m).size());
  st.firstLine = std::clamp(st.firstLine + static_cast<int>(lines), 0, std::max(0, count - 1));
  st.xOffset = std::max(0, st.xOffset + static_cast<int>(columns) * m.lineHeight() / 2);
  InvalidateRect(hwnd, nullptr, TRUE);
  placeCaret(hwnd, st);
  return TRUE;
}

LRESULT posFromChar(HWND hwnd, const EditState& st, WPARAM offset) {
  Measure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  if (offset > st.text.size()) return -1;
  POINT p = positionOf(hwnd, st, m, lines, offset);
  return MAKELRESULT(p.x, p.y);
}

LRESULT charFromPos(HWND hwnd, const EditState& st, LPARAM lParam) {
  Measure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  size_t at = offsetAt(hwnd, st, m, lines, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  return MAKELRESULT(std::min<size_t>(at, 0xFFFF), std::min<size_t>(lineOf(lines, at), 0xFFFF));
}

// WM_COPY, WM_CUT, WM_CLEAR, WM_PASTE.
LRESULT clipboardCommand(HWND hwnd, EditState& st, UINT msg) {
  if ((msg == WM_COPY || msg == WM_CUT) && st.anchor != st.caret && !st.passwordChar) {
    size_t a = std::min(st.anchor, st.caret), b = std::max(st.anchor, st.caret);
    TextClipboard::setText(std::string_view(st.text).substr(a, b - a));
  }
  if (readOnly(hwnd)) return 0;
  if (msg == WM_CUT && st.anchor != st.caret) replaceSelection(hwnd, st, "", false, true);
  if (msg == WM_CLEAR) replaceSelection(hwnd, st, "", false, true);
  if (msg == WM_PASTE) replaceSelection(hwnd, st, TextClipboard::text(), false, true);
  return 0;
}

LRESULT onVScroll(HWND hwnd, EditState& st, WPARAM wParam) {
  Measure m(hwnd, st);
  RECT fr = formatRect(hwnd, st);
  int page = std::max(1, static_cast<int>(fr.bottom - fr.top) / std::max(1, m.lineHeight()));
  int delta = 0;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      delta = -1;
      break;
    case SB_LINEDOWN:
      delta = 1;
      break;
    case SB_PAGEUP:
      delta = -page;
      break;
    case SB_PAGEDOWN:
      delta = page;
      break;
    case SB_TOP:
      delta = -st.firstLine;
      break;
    case SB_BOTTOM:
      delta = 1 << 20;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      delta = static_cast<short>(HIWORD(wParam)) - st.firstLine;
      break;
    default:
      break;
  }
  SendMessage(hwnd, EM_LINESCROLL, 0, delta);
  notify(hwnd, EN_VSCROLL);
  return 0;
}

// A multi-line edit takes the keys a dialog would use, except Tab without Ctrl (the next control)
// and Escape (Cancel); Enter only with ES_WANTRETURN (the dialog checks that).
LRESULT dialogCode(HWND hwnd, const MSG* key) {
  LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
  if (!multiLine(hwnd)) return code;
  if (key && key->message == WM_KEYDOWN &&
      ((key->wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) || key->wParam == VK_ESCAPE))
    return code;
  return code | DLGC_WANTALLKEYS;
}

// Window messages (text, font, focus, keys, mouse, clipboard, painting); false when not one of these.
bool windowMessage(HWND hwnd, EditState& st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_SETTEXT:
      result = onSetText(hwnd, st, lParam);
      return true;
    case WM_GETTEXT:
      result = onGetText(st, wParam, lParam);
      return true;
    case WM_GETTEXTLENGTH:
      result = static_cast<LRESULT>(st.text.size());
      return true;
    case WM_SETFONT:
      result = onSetFont(hwnd, st, wParam);
      return true;
    case WM_GETFONT:
      result = reinterpret_cast<LRESULT>(st.font);
      return true;
    case WM_GETDLGCODE:
      result = dialogCode(hwnd, reinterpret_cast<const MSG*>(lParam));
      return true;
    case WM_SETFOCUS:
      result = onSetFocus(hwnd, st);
      return true;
    case WM_KILLFOCUS:
      result = onKillFocus(hwnd, st);
      return true;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return true;
    case WM_SIZE:
      changed(hwnd, st);
      return true;
    case WM_KEYDOWN:
      keyDown(hwnd, st, wParam);
      return true;
    case WM_CHAR:
      typeChar(hwnd, st, static_cast<unsigned char>(wParam));
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      result = onButtonDown(hwnd, st, msg, wParam, lParam);
      return true;
    case WM_MOUSEMOVE:
      result = onMouseMove(hwnd, st, lParam);
      return true;
    case WM_LBUTTONUP:
      result = onButtonUp(hwnd, st);
      return true;
    case WM_CAPTURECHANGED:
      st.tracking = false;
      return true;
    case WM_COPY:
    case WM_CUT:
    case WM_CLEAR:
    case WM_PASTE:
      result = clipboardCommand(hwnd, st, msg);
      return true;
    case WM_UNDO:
      result = undo(hwnd, st);
      return true;
    case WM_VSCROLL:
      result = onVScroll(hwnd, st, wParam);
      return true;
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT:
      paint(hwnd, st);
      return true;
    default:
      return false;
  }
}

// The EM_ messages; false when not one of these.
bool editMessage(HWND hwnd, EditState& st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case EM_GETSEL:
      result = getSelection(st, wParam, lParam);
      return true;
    case EM_SETSEL:
      result = setSelection(hwnd, st, wParam, lParam);
      return true;
    case EM_REPLACESEL:
      replaceSelection(hwnd, st, lParam ? reinterpret_cast<const char*>(lParam) : "", false, wParam != 0);
      return true;
    case EM_LIMITTEXT:
      st.limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
      return true;
    case EM_GETLIMITTEXT:
      result = static_cast<LRESULT>(st.limit);
      return true;
    case EM_CANUNDO:
      result = st.hasUndo;
      return true;
    case EM_UNDO:
      result = undo(hwnd, st);
      return true;
    case EM_EMPTYUNDOBUFFER:
      st.hasUndo = st.typing = false;
      return true;
    case EM_GETMODIFY:
      result = st.modified;
      return true;
    case EM_SETMODIFY:
      st.modified = wParam != 0;
      return true;
    case EM_SETREADONLY:
      result = setReadOnly(hwnd, wParam != 0);
      return true;
    case EM_SETPASSWORDCHAR:
      st.passwordChar = static_cast<char>(wParam);
      changed(hwnd, st);
      return true;
    case EM_GETPASSWORDCHAR:
      result = static_cast<unsigned char>(st.passwordChar);
      return true;
    case EM_SETTABSTOPS:
      result = setTabStops(hwnd, st, wParam, lParam);
      return true;
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = formatRect(hwnd, st);
      return true;
    case EM_SETRECT:
    case EM_SETRECTNP:
      result = setFormatRect(hwnd, st, msg, lParam);
      return true;
    case EM_SETMARGINS:
      result = setMargins(hwnd, st, wParam, lParam);
      return true;
    case EM_GETMARGINS:
      result = MAKELRESULT(st.leftMargin, st.rightMargin);
      return true;
    case EM_GETLINECOUNT:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETLINE:
      result = lineQuery(hwnd, st, msg, wParam, lParam);
      return true;
    case EM_LINEINDEX:
      result = lineIndex(hwnd, st, wParam);
      return true;
    case EM_GETFIRSTVISIBLELINE:
      result = multiLine(hwnd) ? st.firstLine : 0;
      return true;
    case EM_LINESCROLL:
      result = lineScroll(hwnd, st, wParam, lParam);
      return true;
    case EM_SCROLLCARET:
      changed(hwnd, st);
      result = TRUE;
      return true;
    case EM_POSFROMCHAR:
      result = posFromChar(hwnd, st, wParam);
      return true;
    case EM_CHARFROMPOS:
      result = charFromPos(hwnd, st, lParam);
      return true;
    default:
      return false;
  }
}

}  // namespace

LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return onNcCreate(hwnd, lParam);
  EditState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    g_states.destroy(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  LRESULT result = 0;
  if (windowMessage(hwnd, *st, msg, wParam, lParam, result) ||
      editMessage(hwnd, *st, msg, wParam, lParam, result))
    return result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
