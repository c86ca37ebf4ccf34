// The edit control: single- and multi-line text with selection, one level of undo, a text limit,
// tab stops, a format rectangle, read-only and password modes. Offsets are byte offsets into the
// UTF-8 text and always fall on character boundaries; line breaks are "\r\n".
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/ControlState.h"
#include "platform/ui/EditMeasure.h"
#include "platform/ui/EditState.h"
#include "platform/ui/TextClipboard.h"
#include "platform/ui/Utf8Assembler.h"

namespace skarn::controls {

using namespace edit;

namespace {

// Per-window state, created on WM_NCCREATE and destroyed on WM_NCDESTROY; editProc passes any
// message for a window with no entry to DefWindowProc.
ControlStates<EditState> g_states;

// ---- message handlers ----

LRESULT onNcCreate(HWND hwnd, LPARAM lParam) {
  EditState* s = g_states.create(hwnd);
  auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
  // An ordinal name (IS_INTRESOURCE) carries no text and is ignored, so the control starts empty.
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) s->text = filtered(hwnd, cs->lpszName);
  if (styleOf(hwnd) & ES_PASSWORD) s->passwordChar = '*';
  // Only multi-line controls keep the vertical scroll bar style.
  if (!(styleOf(hwnd) & ES_MULTILINE))
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(styleOf(hwnd) & ~WS_VSCROLL));
  // TRUE lets window creation go on; DefWindowProc is not called for this message.
  return TRUE;
}

LRESULT onSetText(HWND hwnd, EditState& st, LPARAM lParam) {
  st.text = filtered(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "");
  // New text resets the caret, scroll position, undo and the modified flag, so a WM_SETTEXT cannot
  // be undone.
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
  // room counts the terminator, and charStart moves the cut back onto a character boundary. For
  // text "aé" (3 bytes) with room 3, min(3, 2) = 2 lands on a continuation byte, so 1 byte is
  // copied and 1 is returned.
  size_t n = charStart(st.text, std::min<size_t>(st.text.size(), room - 1));
  std::memcpy(out, st.text.data(), n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

void createCaret(HWND hwnd, const EditState& st) {
  EditMeasure m(hwnd, st);
  // The caret is one pixel wide and one line tall; its height depends on the font, which is why
  // onSetFont recreates it while focused.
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
  // A caret is created on each focus gain and destroyed on each loss; it must exist before
  // placeCaret positions it and ShowCaret shows it.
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
  EditMeasure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  return offsetAt(hwnd, st, m, lines, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT onButtonDown(HWND hwnd, EditState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Focus comes first, so the caret exists before the selection moves.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  size_t at = offsetAtPoint(hwnd, st, lParam);
  // A double-click selects the word around the hit offset and starts no drag tracking.
  if (msg == WM_LBUTTONDBLCLK) {
    selectRange(hwnd, st, wordStart(st.text, at), wordEnd(st.text, at));
    return 0;
  }
  // Shift passes the same true flag that onMouseMove passes while dragging. The capture keeps
  // mouse moves arriving while the drag leaves the window.
  moveCaret(hwnd, st, at, (wParam & MK_SHIFT) != 0);
  SetCapture(hwnd);
  st.tracking = true;
  return 0;
}

LRESULT onMouseMove(HWND hwnd, EditState& st, LPARAM lParam) {
  // Only moves that arrive while this window still holds the capture extend the selection;
  // WM_CAPTURECHANGED clears tracking when the capture is lost.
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
  // Anchor and caret may be in either order; replies always give the lower offset first.
  size_t a = std::min(st.anchor, st.caret), b = std::max(st.anchor, st.caret);
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
  // The pointers receive full 32-bit offsets, while the return value clamps each to 16 bits: a
  // selection 70000..70010 returns 0xFFFF in both words.
  return MAKELRESULT(std::min<size_t>(a, 0xFFFF), std::min<size_t>(b, 0xFFFF));
}

LRESULT setSelection(HWND hwnd, EditState& st, WPARAM wParam, LPARAM lParam) {
  // Both parameters are read as signed ints, so -1 stays -1 even with a 64-bit WPARAM.
  auto a = static_cast<long long>(static_cast<int>(wParam)),
       b = static_cast<long long>(static_cast<int>(lParam));
  size_t n = st.text.size();
  // Only a start of -1 drops the selection, leaving the caret where it is. Any other negative
  // start or end means the end of the text, and larger values clamp to the length: with 10 bytes,
  // (0, -1) selects 0..10.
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
  // Text and selection are swapped with the saved copies, so a second undo restores the state from
  // before the first.
  std::swap(st.text, st.undoText);
  size_t a = st.anchor, c = st.caret;
  st.anchor = st.undoAnchor;
  st.caret = st.undoCaret;
  st.undoAnchor = a;
  st.undoCaret = c;
  st.typing = false;
  // Undo always marks the text as modified.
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
  EditMeasure m(hwnd, st);
  TEXTMETRIC tm{};
  GetTextMetrics(m.dc(), &tm);
  auto* stops = reinterpret_cast<const int*>(lParam);
  int count = static_cast<int>(wParam);
  // Stops arrive in dialog units, each a quarter of the average character width; with
  // tmAveCharWidth 8, the default of 32 units becomes 64 pixels.
  auto toPixels = [&](int dlu) { return dlu * tm.tmAveCharWidth / 4; };
  // A zero count or a null array gives a single default stop at 32 units.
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
    // The rectangle is used as given, and formatRect ignores the margins for it; a null pointer
    // returns to the client rectangle less the margins.
    st.format = *reinterpret_cast<const RECT*>(lParam);
    st.customRect = true;
  } else {
    st.customRect = false;
  }
  // EM_SETRECTNP stores the rectangle without calling changed.
  if (msg == EM_SETRECT) changed(hwnd, st);
  return 0;
}

LRESULT setMargins(HWND hwnd, EditState& st, WPARAM which, LPARAM lParam) {
  // Each margin changes only when its flag is set; EC_USEFONTINFO becomes a 1-pixel margin.
  if (which & EC_LEFTMARGIN) st.leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 1 : LOWORD(lParam);
  if (which & EC_RIGHTMARGIN) st.rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 1 : HIWORD(lParam);
  changed(hwnd, st);
  return 0;
}

// EM_GETLINECOUNT, EM_LINEFROMCHAR, EM_LINELENGTH, EM_GETLINE: questions about the laid-out lines.
LRESULT lineQuery(HWND hwnd, EditState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditMeasure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  switch (msg) {
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(lines.size());
    case EM_LINEFROMCHAR: {
      // -1 asks for the line holding the start of the selection; offsets past the end count as the
      // end.
      size_t at =
          static_cast<int>(wParam) == -1 ? std::min(st.anchor, st.caret) : static_cast<size_t>(wParam);
      return static_cast<LRESULT>(lineOf(lines, std::min(at, st.text.size())));
    }
    case EM_LINELENGTH: {
      // -1 means the caret's line; the length is in bytes and excludes the line break.
      size_t at = static_cast<int>(wParam) == -1 ? st.caret : static_cast<size_t>(wParam);
      if (at > st.text.size()) return 0;
      const Line& l = lines[lineOf(lines, at)];
      return static_cast<LRESULT>(l.end - l.start);
    }
    default: {  // EM_GETLINE
      auto* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam >= lines.size()) return 0;
      // The first WORD of the buffer holds its size, and the copy overwrites it. No terminator is
      // added: with room 5 and the line "hello world", the buffer gets "hello" and 5 is returned.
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
  EditMeasure m(hwnd, st);
  int count = static_cast<int>(layout(hwnd, st, m).size());
  // The first visible line stays between 0 and the last line index, so oversized steps such as
  // SB_BOTTOM's stop at the last line.
  st.firstLine = std::clamp(st.firstLine + static_cast<int>(lines), 0, std::max(0, count - 1));
  // Each column moves the horizontal offset by half a line height in pixels, never below zero:
  // with lineHeight 16, 3 columns add 24.
  st.xOffset = std::max(0, st.xOffset + static_cast<int>(columns) * m.lineHeight() / 2);
  InvalidateRect(hwnd, nullptr, TRUE);
  placeCaret(hwnd, st);
  return TRUE;
}

LRESULT posFromChar(HWND hwnd, const EditState& st, WPARAM offset) {
  EditMeasure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  // Offsets past the end give -1; otherwise x and y are packed as 16-bit words.
  if (offset > st.text.size()) return -1;
  POINT p = positionOf(hwnd, st, m, lines, offset);
  return MAKELRESULT(p.x, p.y);
}

LRESULT charFromPos(HWND hwnd, const EditState& st, LPARAM lParam) {
  EditMeasure m(hwnd, st);
  auto lines = layout(hwnd, st, m);
  size_t at = offsetAt(hwnd, st, m, lines, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  // The low word is the offset and the high word its line, each clamped at 0xFFFF.
  return MAKELRESULT(std::min<size_t>(at, 0xFFFF), std::min<size_t>(lineOf(lines, at), 0xFFFF));
}

// WM_COPY, WM_CUT, WM_CLEAR, WM_PASTE.
LRESULT clipboardCommand(HWND hwnd, EditState& st, UINT msg) {
  // Copying needs a non-empty selection and no password character. It happens before the read-only
  // check, so WM_CUT on a read-only control copies but deletes nothing.
  if ((msg == WM_COPY || msg == WM_CUT) && st.anchor != st.caret && !st.passwordChar) {
    size_t a = std::min(st.anchor, st.caret), b = std::max(st.anchor, st.caret);
    TextClipboard::setText(std::string_view(st.text).substr(a, b - a));
  }
  if (readOnly(hwnd)) return 0;
  // The final true is the flag EM_REPLACESEL takes from wParam.
  if (msg == WM_CUT && st.anchor != st.caret) replaceSelection(hwnd, st, "", false, true);
  if (msg == WM_CLEAR) replaceSelection(hwnd, st, "", false, true);
  if (msg == WM_PASTE) replaceSelection(hwnd, st, TextClipboard::text(), false, true);
  return 0;
}

LRESULT onVScroll(HWND hwnd, EditState& st, WPARAM wParam) {
  EditMeasure m(hwnd, st);
  RECT fr = formatRect(hwnd, st);
  // A page is the format rectangle's height in whole lines, at least one: 100 pixels at 16 per
  // line gives 6.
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
      // SB_BOTTOM asks for a huge step, which lineScroll's clamp turns into the last line.
      delta = 1 << 20;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The thumb position is an absolute line, read as signed and turned into a step from the
      // current first line.
      delta = static_cast<short>(HIWORD(wParam)) - st.firstLine;
      break;
    default:
      break;
  }
  // Scrolling goes through EM_LINESCROLL, so lineScroll's clamp and caret placement apply. Unknown
  // codes send a step of zero but still notify EN_VSCROLL.
  SendMessage(hwnd, EM_LINESCROLL, 0, delta);
  notify(hwnd, EN_VSCROLL);
  return 0;
}

// A multi-line edit takes the keys a dialog would use, except Tab without Ctrl (the next control)
// and Escape (Cancel); Enter only with ES_WANTRETURN (without it Enter presses the default button).
LRESULT dialogCode(HWND hwnd, const MSG* key) {
  LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
  // A single-line control never asks for all keys.
  if (!multiLine(hwnd)) return code;
  if (key && key->message == WM_KEYDOWN &&
      ((key->wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) || key->wParam == VK_ESCAPE ||
       (key->wParam == VK_RETURN && !(GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(ES_WANTRETURN)))))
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
      // Only the low byte of the character code is passed on.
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
      // Losing the capture to another window ends a drag without a button-up.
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
      // Reporting the background as erased leaves all drawing to WM_PAINT.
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
      // Zero means no explicit limit and stores 0x7FFFFFFE.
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
      // Drops the saved undo state and ends any typing run; the text and the modified flag are
      // untouched.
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
      // Read as unsigned, so characters above 127 do not come back negative.
      result = static_cast<unsigned char>(st.passwordChar);
      return true;
    case EM_SETTABSTOPS:
      result = setTabStops(hwnd, st, wParam, lParam);
      return true;
    case EM_GETRECT:
      // Gives the rectangle in use: the custom one, or the client area less the margins.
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
      // EM_SCROLLCARET only calls changed and reports TRUE.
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
  // WM_NCCREATE is handled before the lookup because it creates the state; messages that arrive
  // before it fall through to DefWindowProc.
  if (msg == WM_NCCREATE) return onNcCreate(hwnd, lParam);
  EditState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // The state is freed before default processing, so any later message for this window finds
    // none.
    g_states.destroy(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  LRESULT result = 0;
  // Window messages are tried first, then EM_ messages; anything neither takes goes to
  // DefWindowProc.
  if (windowMessage(hwnd, *st, msg, wParam, lParam, result) ||
      editMessage(hwnd, *st, msg, wParam, lParam, result))
    return result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
