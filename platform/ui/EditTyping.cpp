// The edit control's caret and selection, keys and typed characters, the undo snapshot.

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

void notify(HWND hwnd, UINT code) {
  notifyParent(hwnd, code);
}

void scrollToCaret(HWND hwnd, EditState& st) {
  EditMeasure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  RECT fr = formatRect(hwnd, st);
  // At least one line counts as visible even when the format rectangle is shorter than a line.
  int visible = std::max(1, static_cast<int>(fr.bottom - fr.top) / std::max(1, m.lineHeight()));
  int li = static_cast<int>(lineOf(lines, st.caret));
  if (multiLine(hwnd)) {
    if (li < st.firstLine) st.firstLine = li;
    if (li >= st.firstLine + visible) st.firstLine = li - visible + 1;
  }
  if (!multiLine(hwnd) || (styleOf(hwnd) & ES_AUTOHSCROLL)) {
    const Line& l = lines[static_cast<size_t>(li)];
    std::vector<int> xs = m.positions(std::string_view(st.text).substr(l.start, l.end - l.start));
    // The caret is clamped to the line's end, because positions covers only l.end - l.start + 1
    // offsets and an offset inside the break would index past them.
    int x = xs[std::min(st.caret, l.end) - l.start];
    int width = fr.right - fr.left;
    if (x - st.xOffset < 0) st.xOffset = std::max(0, x - width / 4);
    // A caret off the left side is brought to a quarter width in (never below 0), and one off the
    // right side to three quarters. For example, width 200, x 250 and xOffset 0 give xOffset 100,
    // leaving the caret at 150.
    if (x - st.xOffset > width - 1) st.xOffset = x - width + width / 4;
  }
}

void placeCaret(HWND hwnd, EditState& st) {
  if (!st.focused) return;
  EditMeasure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  POINT p = positionOf(hwnd, st, m, lines, st.caret);
  SetCaretPos(p.x, p.y);
}

void changed(HWND hwnd, EditState& st) {
  // Scroll state is updated before the caret is placed, so the caret goes where the repainted text
  // will be.
  scrollToCaret(hwnd, st);
  InvalidateRect(hwnd, nullptr, TRUE);
  placeCaret(hwnd, st);
}

void selectRange(HWND hwnd, EditState& st, size_t anchor, size_t caret) {
  // Both ends are moved to character starts so that neither lies inside a UTF-8 sequence. Clearing
  // typing makes the next typed character take a fresh undo snapshot.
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
  // A single-line control keeps only the text before the first CR or LF.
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
  // room is the limit minus the text that survives the selection's removal, or zero when that
  // already reaches the limit. For example, limit 10, text 8 and a selection of 3 leave 5 bytes of
  // room.
  size_t room = st.limit > st.text.size() - (b - a) ? st.limit - (st.text.size() - (b - a)) : 0;
  bool truncated = false;
  if (insert.size() > room) {
    // The cut is pulled back to a character start so that a multi-byte character is never split.
    insert.resize(charStart(insert, room));
    truncated = true;
  }
  // An empty selection with nothing to insert changes nothing, but EN_MAXTEXT is still sent when
  // the limit emptied the insert.
  if (a == b && insert.empty()) {
    if (truncated) notify(hwnd, EN_MAXTEXT);
    return false;
  }
  // A run of typed characters shares one snapshot, taken at its first character. Any non-typing
  // edit, caret move or selection change clears st.typing, so the next edit starts a new undo
  // step.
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

// Skips whitespace to the left, then non-whitespace, so from the end of "ab  cd" it returns 4.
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
  // GetKeyState is negative while the key is held down.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  EditMeasure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  size_t li = lineOf(lines, st.caret);
  switch (vk) {
    case VK_LEFT:
      // Left without Shift on a selection collapses it to its left end instead of moving; Right
      // does the same at the right end.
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
      // In a single-line control Up and Down step one character; Page Up and Page Down do nothing.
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
      // The caret is clamped to the target line's end so that it never lands in the break or on
      // the following line.
      moveCaret(hwnd, st, std::min(to, lines[static_cast<size_t>(target)].end), shift);
      break;
    }
    case VK_DELETE:
      if (readOnly(hwnd)) break;
      if (shift) {
        SendMessage(hwnd, WM_CUT, 0, 0);
        break;
      }
      // With no selection the next character is selected first, so the delete removes exactly one
      // whole character.
      if (st.anchor == st.caret) st.caret = nextChar(st.text, st.caret);
      replaceSelection(hwnd, st, "", false, true);
      break;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes, both through the window's own messages.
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
    // Backspace with no selection extends the anchor back one character, then deletes as a normal,
    // separately undoable edit.
    if (st.anchor == st.caret) st.anchor = prevChar(st.text, st.caret);
    replaceSelection(hwnd, st, "", false, true);
    return;
  }
  if (c == '\r' || c == '\n') {
    // A single-line control ignores Enter. A multi-line control inserts CR LF.
    if (multiLine(hwnd)) replaceSelection(hwnd, st, "\r\n", false, true);
    return;
  }
  // A tab counts as typing, so it joins the surrounding typed characters in one undo step.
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
    // A control character abandons any partly typed multi-byte character.
    st.pending.reset();
    typeControl(hwnd, st, c);
    return;
  }
  // Characters beyond ASCII arrive one UTF-8 byte per WM_CHAR: they are inserted whole, and bytes
  // that do not make a well-formed character are dropped.
  std::string ch = st.pending.add(c);
  if (ch.empty()) return;
  // ES_NUMBER accepts only a single ASCII digit, so every multi-byte character is refused.
  bool refused = (styleOf(hwnd) & ES_NUMBER) && !(ch.size() == 1 && std::isdigit(c));
  if (readOnly(hwnd) || refused) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  replaceSelection(hwnd, st, ch, true, true);
}

}  // namespace skarn::controls::edit
