// The button control: push and default push buttons, check boxes, radio buttons, group boxes,
// owner-drawn and bitmap buttons.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ui/ControlState.h"

namespace skarn::controls {

namespace {

// Per-button state kept in g_states under the window handle. `check` holds BST_UNCHECKED,
// BST_CHECKED or BST_INDETERMINATE (0 to 2). `pushed` is the pressed look while the mouse or space
// bar holds the button down. `image` is the handle given by BM_SETIMAGE; this code never deletes
// it.
struct ButtonState {
  HFONT font = nullptr;
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  HANDLE image = nullptr;
};
// An entry is made at WM_NCCREATE and removed at WM_NCDESTROY by buttonProc.
ControlStates<ButtonState> g_states;

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
DWORD typeOf(HWND hwnd) {
  return styleOf(hwnd) & BS_TYPEMASK;
}

bool isCheckType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool isRadioType(DWORD type) {
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The controls of the radio group this button belongs to (WS_GROUP starts a group).
std::vector<HWND> groupOf(HWND hwnd) {
  // Collects every child of the parent in sibling order, so the group is found by position rather
  // than by type.
  std::vector<HWND> siblings;
  for (HWND c = GetWindow(GetParent(hwnd), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
  size_t i = 0;
  while (i < siblings.size() && siblings[i] != hwnd) ++i;
  size_t first = i;
  while (first > 0 && !(styleOf(siblings[first]) & WS_GROUP)) --first;
  size_t last = i + 1;
  while (last < siblings.size() && !(styleOf(siblings[last]) & WS_GROUP)) ++last;
  return {siblings.begin() + static_cast<long>(first), siblings.begin() + static_cast<long>(last)};
}

void click(HWND hwnd, ButtonState& st) {
  switch (typeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
      st.check = st.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      redraw(hwnd);
      break;
    case BS_AUTO3STATE:
      // Cycles 0, 1, 2, 0: unchecked, checked, indeterminate, then unchecked again.
      st.check = (st.check + 1) % 3;
      redraw(hwnd);
      break;
    case BS_AUTORADIOBUTTON:
      // Only other auto radio buttons in the group are cleared. Going through BM_SETCHECK lets
      // each of them redraw only if its state really changes.
      for (HWND other : groupOf(hwnd))
        if (other != hwnd && typeOf(other) == BS_AUTORADIOBUTTON)
          SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
      SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      break;
    default:
      break;
  }
  // Every type notifies the parent, including plain push buttons and manual check boxes that
  // change nothing themselves.
  notifyParent(hwnd, BN_CLICKED);
}

void drawLabel(HWND hwnd, HDC dc, const ButtonState& st, RECT area, UINT format) {
  DWORD style = styleOf(hwnd);
  if ((style & BS_BITMAP) && st.image) {
    BITMAP info{};
    // If the image handle cannot be read as a bitmap, nothing is drawn and no text is drawn
    // either.
    if (GetObject(st.image, sizeof info, &info)) {
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, st.image);
      BitBlt(dc, area.left + (area.right - area.left - info.bmWidth) / 2,
             area.top + (area.bottom - area.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight, mem, 0, 0,
             SRCCOPY);
      // The old selection is restored before the memory DC is deleted, so the caller's bitmap is
      // not deleted along with it.
      SelectObject(mem, old);
      DeleteDC(mem);
    }
    return;
  }
  char text[512];
  GetWindowText(hwnd, text, sizeof text);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  // Multiline labels wrap inside the area. Other labels stay on one line, vertically centred.
  format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  DrawText(dc, text, -1, &area, format);
  if (st.focused) {
    RECT box = area;
    // Measures the text so the focus box hugs it. For a 100-pixel area and 40-pixel text that is
    // centred, the box is shifted (100 - 40) / 2 = 30 pixels right.
    DrawText(dc, text, -1, &box, format | DT_CALCRECT);
    RECT focus = box;
    if (format & DT_CENTER) OffsetRect(&focus, (area.right - area.left - (box.right - box.left)) / 2, 0);
    if (!(style & BS_MULTILINE)) OffsetRect(&focus, 0, (area.bottom - area.top - (box.bottom - box.top)) / 2);
    InflateRect(&focus, 1, 1);
    IntersectRect(&focus, &focus, &area);
    // Left- or right-aligned labels, and empty text, get the whole area as the focus box.
    if (!(format & DT_CENTER) || !text[0]) focus = area;
    DrawFocusRect(dc, &focus);
  }
  SelectObject(dc, old);
}

void drawPush(HWND hwnd, HDC dc, ButtonState& st, RECT rc, bool down) {
  paintBackground(hwnd, dc, WM_CTLCOLORBTN, rc);
  if (typeOf(hwnd) == BS_DEFPUSHBUTTON) {
    // A default push button gets an extra 1-pixel frame, and the rest is drawn inside it.
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&rc, -1, -1);
  }
  // BF_ADJUST shrinks `rc` to the inside of the edge, so the label and focus box stay off the
  // bevel.
  DrawEdge(dc, &rc, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  // A pressed button shifts its label one pixel down and right.
  if (down) OffsetRect(&rc, 1, 1);
  InflateRect(&rc, -1, -1);
  bool focused = st.focused;
  // The focus flag is cleared while the label is drawn so drawLabel does not draw its text-sized
  // focus box. It is restored, and a box around the whole inner face is drawn instead.
  st.focused = false;
  drawLabel(hwnd, dc, st, rc, DT_CENTER);
  st.focused = focused;
  if (focused) {
    RECT f = rc;
    DrawFocusRect(dc, &f);
  }
}

void drawCheck(HWND hwnd, HDC dc, ButtonState& st, RECT rc) {
  paintBackground(hwnd, dc, WM_CTLCOLORSTATIC, rc);
  const int size = 13;
  bool leftText = (styleOf(hwnd) & BS_LEFTTEXT) != 0;
  // The 13-pixel box is centred vertically. BS_LEFTTEXT puts it at the right edge, with the text
  // right-aligned 4 pixels to its left.
  int top = rc.top + (rc.bottom - rc.top - size) / 2;
  RECT box{leftText ? rc.right - size : rc.left, top, 0, top + size};
  box.right = box.left + size;
  UINT state = isRadioType(typeOf(hwnd)) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
  if (st.check != BST_UNCHECKED) state |= DFCS_CHECKED;
  // An indeterminate state sets both DFCS_CHECKED and DFCS_BUTTON3STATE.
  if (st.check == BST_INDETERMINATE) state |= DFCS_BUTTON3STATE;
  if (st.pushed) state |= DFCS_PUSHED;
  if (!IsWindowEnabled(hwnd)) state |= DFCS_INACTIVE;
  DrawFrameControl(dc, &box, DFC_BUTTON, state);
  RECT text = rc;
  if (leftText)
    text.right = box.left - 4;
  else
    text.left = box.right + 4;
  drawLabel(hwnd, dc, st, text, leftText ? DT_RIGHT : DT_LEFT);
}

void drawGroup(HWND hwnd, HDC dc, ButtonState& st, RECT rc) {
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  HWND parent = GetParent(hwnd);
  // The parent's static-control brush is used only to blank the frame line behind the label. The
  // inside of the group box is not painted, so the controls it frames stay visible.
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  RECT frame = rc;
  // The frame starts half a text line down, so its top line runs through the middle of the label.
  frame.top += tm.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  char text[256];
  GetWindowText(hwnd, text, sizeof text);
  if (text[0]) {
    RECT label{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
    RECT size = label;
    DrawText(dc, text, -1, &size, DT_SINGLELINE | DT_CALCRECT);
    // The label's strip is widened by 4 pixels, clamped to the label area and shifted 2 pixels
    // left, leaving a 2-pixel gap of background on each side of the text.
    size.right += 4;
    if (size.right > label.right) size.right = label.right;
    size.left -= 2;
    size.right -= 2;
    if (brush) FillRect(dc, &size, brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawText(dc, text, -1, &label, DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  SelectObject(dc, old);
}

void paint(HWND hwnd, ButtonState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  DWORD type = typeOf(hwnd);
  if (type == BS_OWNERDRAW) {
    // Owner-drawn buttons leave all drawing to the parent through WM_DRAWITEM, with the whole
    // client rectangle and the current pressed, focus and disabled state.
    UINT state = (st.pushed ? ODS_SELECTED : 0) | (st.focused ? ODS_FOCUS : 0) |
                 (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    DRAWITEMSTRUCT dis{
        ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE, state, hwnd, dc, rc, 0};
    SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else if (type == BS_GROUPBOX) {
    drawGroup(hwnd, dc, st, rc);
  } else if ((isCheckType(type) || isRadioType(type)) && !(styleOf(hwnd) & BS_PUSHLIKE)) {
    drawCheck(hwnd, dc, st, rc);
  } else {
    // A BS_PUSHLIKE check box or radio button is drawn as a push button, shown pressed while it is
    // checked.
    drawPush(hwnd, dc, st, rc, st.pushed || ((styleOf(hwnd) & BS_PUSHLIKE) && st.check == BST_CHECKED));
  }
  EndPaint(hwnd, &ps);
}

bool inside(HWND hwnd, LPARAM lParam) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The mouse coordinates in lParam are in client space, so they are tested against the client
  // rectangle directly.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&rc, p);
}

// ---- window messages ----

LRESULT dialogCode(DWORD type) {
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  if (isRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  return DLGC_BUTTON;
}

void notifyFocus(HWND hwnd, UINT code) {
  // Focus notifications go to the parent only with BS_NOTIFY. Clicks are reported either way.
  if (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(BS_NOTIFY)) notifyParent(hwnd, code);
}

LRESULT onKillFocus(HWND hwnd, ButtonState& st) {
  st.focused = false;
  // Losing focus in the middle of a press cancels it. Releasing capture makes onButtonUp ignore
  // the later mouse-up, so no click happens.
  if (st.pushed) {
    st.pushed = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  redraw(hwnd);
  notifyFocus(hwnd, BN_KILLFOCUS);
  return 0;
}

// The button's own window messages; nothing for the others.
std::optional<LRESULT> windowMessage(HWND hwnd, ButtonState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFONT:
      st.font = reinterpret_cast<HFONT>(wParam);
      // LOWORD(lParam) is the caller's request to repaint now.
      if (LOWORD(lParam)) redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st.font);
    case WM_SETTEXT: {
      // The default procedure stores the new text; the repaint makes the label show it.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      redraw(hwnd);
      return r;
    }
    case WM_ENABLE:
      redraw(hwnd);
      return 0;
    case WM_NCHITTEST:
      // A group box frames other controls and lies above them: the mouse goes through to them.
      if (typeOf(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
      return std::nullopt;
    case WM_GETDLGCODE:
      return dialogCode(typeOf(hwnd));
    case WM_SETFOCUS:
      st.focused = true;
      redraw(hwnd);
      notifyFocus(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      return onKillFocus(hwnd, st);
    case WM_ERASEBKGND:
      // Erasing is skipped because each painter fills its own background (the group box
      // deliberately leaves its inside alone).
      return 1;
    case WM_PAINT:
      paint(hwnd, st);
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- the mouse and the keys ----

LRESULT onButtonDown(HWND hwnd, ButtonState& st) {
  if (typeOf(hwnd) == BS_GROUPBOX) return 0;
  // Capture keeps the mouse-up coming here even when it happens outside the button.
  SetFocus(hwnd);
  SetCapture(hwnd);
  st.pushed = true;
  redraw(hwnd);
  return 0;
}

LRESULT onDoubleClick(HWND hwnd, ButtonState& st) {
  DWORD type = typeOf(hwnd);
  // Radio, owner-drawn and BS_NOTIFY buttons report the double click. Other buttons treat it as a
  // second press, so a fast double click on a check box toggles it twice.
  if (isRadioType(type) || type == BS_OWNERDRAW || (styleOf(hwnd) & BS_NOTIFY)) {
    notifyParent(hwnd, BN_DOUBLECLICKED);
    return 0;
  }
  return onButtonDown(hwnd, st);
}

LRESULT onButtonUp(HWND hwnd, ButtonState& st, LPARAM lParam) {
  // Only a press this button captured can end in a click.
  if (GetCapture() != hwnd) return 0;
  st.pushed = false;
  ReleaseCapture();
  redraw(hwnd);
  // Releasing outside the button ends the press without a click.
  if (inside(hwnd, lParam)) click(hwnd, st);
  return 0;
}

void setPushed(HWND hwnd, ButtonState& st, bool pushed) {
  st.pushed = pushed;
  redraw(hwnd);
}

// Pressing by the mouse and the space bar; nothing for other messages.
std::optional<LRESULT> inputMessage(HWND hwnd, ButtonState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDBLCLK:
      return onDoubleClick(hwnd, st);
    case WM_LBUTTONDOWN:
      return onButtonDown(hwnd, st);
    case WM_MOUSEMOVE:
      // While captured, the pressed look follows the pointer, so dragging out pops the button up
      // and dragging back presses it again.
      if (GetCapture() == hwnd && st.pushed != inside(hwnd, lParam))
        setPushed(hwnd, st, inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      return onButtonUp(hwnd, st, lParam);
    case WM_CAPTURECHANGED:
      // Capture taken by another window cancels the press.
      if (reinterpret_cast<HWND>(lParam) != hwnd && st.pushed) setPushed(hwnd, st, false);
      return 0;
    case WM_KEYDOWN:
      // The `!st.pushed` test ignores key auto-repeat while the space bar is held.
      if (wParam == VK_SPACE && typeOf(hwnd) != BS_GROUPBOX && !st.pushed) setPushed(hwnd, st, true);
      return 0;
    case WM_KEYUP:
      // Only a press started by the space bar or the mouse ends in a click when the space bar is
      // released.
      if (wParam == VK_SPACE && st.pushed) {
        setPushed(hwnd, st, false);
        click(hwnd, st);
      }
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- the button's messages ----

LRESULT setCheck(HWND hwnd, ButtonState& st, WPARAM wParam) {
  DWORD type = typeOf(hwnd);
  if (!isCheckType(type) && !isRadioType(type)) return 0;
  // Three-state types cap the value at 2, and two-state types take any nonzero value as 1. wParam
  // 5 becomes 2 for BS_3STATE and 1 for BS_CHECKBOX. Push buttons and group boxes ignore the
  // message.
  WPARAM value =
      (type == BS_3STATE || type == BS_AUTO3STATE) ? std::min<WPARAM>(wParam, 2) : (wParam ? 1 : 0);
  if (value != st.check) {
    st.check = value;
    redraw(hwnd);
  }
  return 0;
}

LRESULT setStyle(HWND hwnd, WPARAM style, LPARAM lParam) {
  // Only the type bits are replaced and every other style bit is kept, so BS_SETSTYLE cannot clear
  // BS_PUSHLIKE or BS_NOTIFY.
  SetWindowLong(
      hwnd, GWL_STYLE,
      static_cast<LONG>((styleOf(hwnd) & ~BS_TYPEMASK) | (static_cast<DWORD>(style) & BS_TYPEMASK)));
  if (LOWORD(lParam)) redraw(hwnd);
  return 0;
}

LRESULT setImage(HWND hwnd, ButtonState& st, HANDLE image) {
  // The previous handle is returned to the caller, who remains responsible for it.
  HANDLE old = st.image;
  st.image = image;
  redraw(hwnd);
  return reinterpret_cast<LRESULT>(old);
}

// Check state, pushed state, style, clicks and image; nothing for other messages.
std::optional<LRESULT> buttonMessage(HWND hwnd, ButtonState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case BM_GETCHECK:
      return static_cast<LRESULT>(st.check);
    case BM_SETCHECK:
      return setCheck(hwnd, st, wParam);
    case BM_GETSTATE:
      // The check value sits in the low two bits, with BST_PUSHED and BST_FOCUS added on top.
      return static_cast<LRESULT>(st.check) | (st.pushed ? BST_PUSHED : 0) | (st.focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      if (st.pushed != (wParam != 0)) setPushed(hwnd, st, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      return setStyle(hwnd, wParam, lParam);
    case BM_CLICK:
      // Disabled buttons and group boxes ignore a programmatic click.
      if (IsWindowEnabled(hwnd) && typeOf(hwnd) != BS_GROUPBOX) click(hwnd, st);
      return 0;
    case BM_SETIMAGE:
      return setImage(hwnd, st, reinterpret_cast<HANDLE>(lParam));
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(st.image);
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // State is created only here, so a window that missed WM_NCCREATE gets default handling for
  // every message.
  if (msg == WM_NCCREATE) g_states.create(hwnd);
  ButtonState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  // After the state is destroyed, `st` is not touched again because the next line returns.
  if (msg == WM_NCDESTROY) g_states.destroy(hwnd);
  if (msg == WM_NCCREATE || msg == WM_NCDESTROY) return DefWindowProc(hwnd, msg, wParam, lParam);
  // The handler groups are tried in order; the first that returns a value ends the search.
  for (auto handler : {windowMessage, inputMessage, buttonMessage})
    if (std::optional<LRESULT> result = handler(hwnd, *st, msg, wParam, lParam)) return *result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls

// Fails only when the dialog has no control with that id.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND b = GetDlgItem(dialog, id);
  if (!b) return FALSE;
  SendMessage(b, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND b = GetDlgItem(dialog, id);
  // A missing control reads as unchecked (0).
  return b ? static_cast<UINT>(SendMessage(b, BM_GETCHECK, 0, 0)) : 0;
}

// Each id in the inclusive range that has a control is set, checked only when it equals `check`.
// Gaps are skipped and the result is always TRUE. A `check` outside the range unchecks them all.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id)
    if (HWND b = GetDlgItem(dialog, id))
      SendMessage(b, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}
