// The toolbar: buttons laid out in rows (TBSTATE_WRAP or TBSTYLE_WRAPABLE start a new one), each
// drawn with its image and text; flat toolbars raise the button under the mouse. Pressing and
// releasing a button over it checks or unchecks check buttons (one of a check group) and sends
// WM_COMMAND to the parent; drop-down buttons send TBN_DROPDOWN when pressed (with
// TBSTYLE_EX_DRAWDDARROWS only when the arrow part is pressed). With TBSTYLE_TOOLTIPS the toolbar
// keeps a tooltip whose tools are its buttons; their texts come from the parent.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Resources.h"
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/ToolbarState.h"

namespace skarn::controls {

using namespace toolbar;

namespace {

// Holds one ToolbarState per toolbar window, keyed by its handle. toolbarProc creates the entry at
// WM_NCCREATE and destroys it at WM_NCDESTROY, and every handler below works on the reference it
// hands out.
ControlStates<ToolbarState> g_states;

// ---- window messages ----

LRESULT onMouseMove(HWND hwnd, ToolbarState& st, POINT pt) {
  // While a button is held down, hot tracking stops and the move only records whether the cursor
  // is still over that button. On a flat toolbar with no press, the hot button follows the cursor
  // instead.
  int under = buttonAt(hwnd, st, pt);
  if (valid(st, st.pressed)) {
    bool inside = under == st.pressed;
    // The toolbar repaints only when the cursor crosses the held button's edge, so moving inside
    // it causes no redraw.
    if (inside != st.pressedInside) {
      st.pressedInside = inside;
      InvalidateRect(hwnd, nullptr, TRUE);
    }
  } else if (styleOf(hwnd) & TBSTYLE_FLAT) {
    // Separators and disabled buttons cannot become hot; the cursor over one, or over no button,
    // gives -1, which cools the current hot button.
    bool usable = valid(st, under) && !separator(st.buttons[static_cast<size_t>(under)]) &&
                  enabled(st.buttons[static_cast<size_t>(under)]);
    setHot(hwnd, st, usable ? under : -1);
  }
  return 0;
}

// If another window takes the capture during a press, the press is dropped. mouseUp then finds no
// valid pressed button and sends no WM_COMMAND. A change that leaves the capture with the toolbar
// keeps the press.
LRESULT onCaptureChanged(HWND hwnd, ToolbarState& st, HWND newCapture) {
  if (valid(st, st.pressed) && newCapture != hwnd) {
    st.pressed = -1;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return 0;
}

// The tooltip asks for its text; other notifications of children go on to the toolbar's parent.
LRESULT onNotify(HWND hwnd, ToolbarState& st, WPARAM wParam, LPARAM lParam) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  // The tooltip is matched by its handle, so notifications from other children are never answered
  // here. The tools are added with LPSTR_TEXTCALLBACK, which is why the tooltip asks for its text
  // this way.
  if (hdr && hdr->hwndFrom == st.tooltip && hdr->code == TTN_GETDISPINFOA) {
    tipText(hwnd, st, *reinterpret_cast<NMTTDISPINFOA*>(lParam));
    return 0;
  }
  HWND target = notifyWindow(hwnd, st);
  // wParam and the header pass through unchanged; the answer is 0 when there is no window to
  // notify.
  return target ? SendMessage(target, WM_NOTIFY, wParam, lParam) : 0;
}

// The window messages the toolbar answers itself; nothing for the others.
std::optional<LRESULT> windowMessage(HWND hwnd, ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The point is decoded for every message but is only meaningful for the mouse messages that use
  // it.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_CREATE:
      // The tooltip exists before autoSize places the window. The later changed calls then have
      // somewhere to put the button tools.
      if (styleOf(hwnd) & TBSTYLE_TOOLTIPS) createTooltip(hwnd, st);
      autoSize(hwnd, st);
      return 0;
    case WM_SETFONT:
      st.font = reinterpret_cast<HFONT>(wParam);
      // Text sizes depend on the font, so button sizes and tool rectangles may move.
      changed(hwnd, st);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st.font);
    case WM_SIZE:
    // A new client width can rewrap a TBSTYLE_WRAPABLE toolbar, and a new style can change the
    // layout, so the tools are rebuilt.
    case WM_STYLECHANGED:
      changed(hwnd, st);
      return 0;
    case WM_MOUSEMOVE:
      // Each mouse message goes to relayToTooltip before the toolbar acts on it.
      relayToTooltip(hwnd, st, msg, wParam, lParam);
      return onMouseMove(hwnd, st, pt);
    case WM_TIMER:
      // setHot starts this timer while a button is hot; checkLeave uses it to poll for the mouse
      // leaving.
      if (wParam == kLeaveTimer) checkLeave(hwnd, st);
      return 0;
    case WM_LBUTTONDOWN:
    // A double click counts as another press, so each click of a quick pair acts.
    case WM_LBUTTONDBLCLK:
      relayToTooltip(hwnd, st, msg, wParam, lParam);
      mouseDown(hwnd, st, pt);
      return 0;
    case WM_LBUTTONUP:
      relayToTooltip(hwnd, st, msg, wParam, lParam);
      mouseUp(hwnd, st, pt);
      return 0;
    case WM_CAPTURECHANGED:
      // For this message lParam is the window that gains the capture.
      return onCaptureChanged(hwnd, st, reinterpret_cast<HWND>(lParam));
    case WM_NOTIFY:
      return onNotify(hwnd, st, wParam, lParam);
    case WM_ERASEBKGND:
      // A nonzero answer marks the background as handled, leaving all drawing to paint.
      return 1;
    case WM_PAINT:
      paint(hwnd, st);
      return 0;
    default:
      // With no value here, toolbarProc tries the next group of handlers.
      return std::nullopt;
  }
}

// ---- the buttons ----

LRESULT getButton(const ToolbarState& st, int index, TBBUTTON* out) {
  // The index is checked first, so a bad index or a null out pointer returns FALSE and copies
  // nothing.
  if (!valid(st, index) || !out) return FALSE;
  toStruct(st.buttons[static_cast<size_t>(index)], *out);
  return TRUE;
}

LRESULT setCommandId(HWND hwnd, ToolbarState& st, int index, int id) {
  if (!valid(st, index)) return FALSE;
  // The tools are keyed by command id, so syncTools re-adds them under the new id.
  st.buttons[static_cast<size_t>(index)].command = id;
  syncTools(hwnd, st);
  return TRUE;
}

// Looks up the button by command id and answers -1 when no button has it. It returns the length
// without the terminator but copies the terminator as well. For "Open" it returns 4 and writes 5
// bytes, and with a null buffer it only reports the length.
LRESULT getButtonText(const ToolbarState& st, int id, char* out) {
  int i = indexOfCommand(st, id);
  if (i < 0) return -1;
  const std::string& text = st.buttons[static_cast<size_t>(i)].text;
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

LRESULT buttonInfo(HWND hwnd, ToolbarState& st, bool set, WPARAM wParam, TBBUTTONINFOA* info) {
  // The same checks serve both directions. A failed set answers FALSE and a failed get answers -1.
  LRESULT failure = set ? FALSE : -1;
  if (!info || info->cbSize < sizeof(TBBUTTONINFOA)) return failure;
  // TBIF_BYINDEX makes wParam an index; otherwise wParam is a command id, and an unknown id gives
  // -1, which the valid check rejects.
  int i =
      (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wParam) : indexOfCommand(st, static_cast<int>(wParam));
  if (!valid(st, i)) return failure;
  return set ? setButtonInfo(hwnd, st, i, *info) : getButtonInfo(hwnd, st, i, *info);
}

LRESULT hitTest(HWND hwnd, const ToolbarState& st, const POINT* pt) {
  if (!pt) return -1;
  int i = buttonAt(hwnd, st, *pt);
  // A miss answers -1. A separator at index i answers -i-1, so the separator at index 2 gives -3.
  if (i < 0) return -1;
  // A separator answers with its index made negative, as the hit-test rule has it.
  return separator(st.buttons[static_cast<size_t>(i)]) ? -i - 1 : i;
}

// Any negative index clears the hot button. A positive index out of range changes nothing, but the
// old value is still returned. Unlike setHot, this sends no TBN_HOTITEMCHANGE and starts no leave
// timer.
LRESULT setHotItem(HWND hwnd, ToolbarState& st, int index) {
  int old = st.hot;
  if (index < 0 || valid(st, index)) {
    st.hot = index;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return old;
}

// Adding, removing, reading and finding buttons; nothing for other messages.
std::optional<LRESULT> buttonMessage(HWND hwnd, ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  // wParam means different things per message: a count for TB_ADDBUTTONSA, a position or index for
  // the others, and a command id for TB_COMMANDTOINDEX.
  int index = static_cast<int>(wParam);
  switch (msg) {
    case TB_BUTTONSTRUCTSIZE:
      // The structure size is accepted but not stored.
      return 0;
    case TB_ADDBUTTONSA:
      // Adding passes -1 as the position and wParam as the count. Inserting passes wParam as the
      // position and a count of 1.
      return insert(hwnd, st, -1, reinterpret_cast<const TBBUTTON*>(lParam), index);
    case TB_INSERTBUTTONA:
      return insert(hwnd, st, index, reinterpret_cast<const TBBUTTON*>(lParam), 1);
    case TB_DELETEBUTTON:
      if (!valid(st, index)) return FALSE;
      erase(hwnd, st, index);
      return TRUE;
    case TB_GETBUTTON:
      return getButton(st, index, reinterpret_cast<TBBUTTON*>(lParam));
    case TB_BUTTONCOUNT:
      return count(st);
    case TB_COMMANDTOINDEX:
      // Answers -1 when no button has the id, and the first match when several share it.
      return indexOfCommand(st, index);
    case TB_ADDSTRINGA:
      return addStrings(st, reinterpret_cast<HINSTANCE>(wParam), lParam);
    case TB_SETCMDID:
      return setCommandId(hwnd, st, index, static_cast<int>(lParam));
    case TB_GETBUTTONTEXTA:
      return getButtonText(st, index, reinterpret_cast<char*>(lParam));
    case TB_SETBUTTONINFOA:
    case TB_GETBUTTONINFOA:
      return buttonInfo(hwnd, st, msg == TB_SETBUTTONINFOA, wParam, reinterpret_cast<TBBUTTONINFOA*>(lParam));
    case TB_HITTEST:
      return hitTest(hwnd, st, reinterpret_cast<const POINT*>(lParam));
    case TB_GETHOTITEM:
      return st.hot;
    case TB_SETHOTITEM:
      return setHotItem(hwnd, st, index);
    default:
      return std::nullopt;
  }
}

// ---- button states ----

struct StateMessage {
  // The message this entry answers.
  UINT msg;
  // The TBSTATE_ bit the message sets, clears or reads.
  BYTE bit;
  bool sets;  // TB_ENABLEBUTTON ... (else a TB_IS... question)
};
// Each state bit has one setter entry and one query entry. stateMessage scans this table before
// its switch.
constexpr StateMessage kStateMessages[] = {
    {TB_ENABLEBUTTON, TBSTATE_ENABLED, true},        {TB_CHECKBUTTON, TBSTATE_CHECKED, true},
    {TB_PRESSBUTTON, TBSTATE_PRESSED, true},         {TB_HIDEBUTTON, TBSTATE_HIDDEN, true},
    {TB_INDETERMINATE, TBSTATE_INDETERMINATE, true}, {TB_ISBUTTONENABLED, TBSTATE_ENABLED, false},
    {TB_ISBUTTONCHECKED, TBSTATE_CHECKED, false},    {TB_ISBUTTONPRESSED, TBSTATE_PRESSED, false},
    {TB_ISBUTTONHIDDEN, TBSTATE_HIDDEN, false},      {TB_ISBUTTONINDETERMINATE, TBSTATE_INDETERMINATE, false},
};

// Replaces the whole state byte, WRAP and HIDDEN included. Those bits move buttons, so the tools
// are rebuilt by changed rather than only repainted.
LRESULT setState(HWND hwnd, ToolbarState& st, int id, BYTE state) {
  int i = indexOfCommand(st, id);
  if (i < 0) return FALSE;
  st.buttons[static_cast<size_t>(i)].state = state;
  changed(hwnd, st);
  return TRUE;
}

// The state bits of a button by its command id; nothing for other messages.
std::optional<LRESULT> stateMessage(HWND hwnd, ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Every state message names its button by command id, not by index.
  int id = static_cast<int>(wParam);
  for (const StateMessage& m : kStateMessages)
    if (m.msg == msg)
      return m.sets ? setStateBit(hwnd, st, id, m.bit, LOWORD(lParam) != 0) : stateBit(st, id, m.bit);
  switch (msg) {
    case TB_SETSTATE:
      // Only the low byte of lParam survives the cast. For example, lParam 0x0104 stores 0x04,
      // which is TBSTATE_ENABLED alone.
      return setState(hwnd, st, id, static_cast<BYTE>(LOWORD(lParam)));
    case TB_GETSTATE: {
      int i = indexOfCommand(st, id);
      // An unknown id gives -1; otherwise the answer is the state byte, from 0 to 255.
      return i < 0 ? -1 : st.buttons[static_cast<size_t>(i)].state;
    }
    default:
      return std::nullopt;
  }
}

// ---- images ----

LRESULT setBitmapSize(HWND hwnd, ToolbarState& st, SIZE size) {
  // Once the toolbar's own image list holds images, the size can no longer change, since those
  // images keep the old size. An empty own list is destroyed and dropped instead.
  if (st.ownImages && ImageList_GetImageCount(st.ownImages) > 0) return FALSE;
  // This size is used only while no image list has been given, because imageSize prefers the given
  // list's icon size.
  st.bitmap = size;
  if (st.ownImages) {
    ImageList_Destroy(st.ownImages);
    st.ownImages = nullptr;
  }
  changed(hwnd, st);
  return TRUE;
}

LRESULT changeBitmap(HWND hwnd, ToolbarState& st, int id, int image) {
  int i = indexOfCommand(st, id);
  if (i < 0) return FALSE;
  st.buttons[static_cast<size_t>(i)].image = image;
  // Only a repaint follows; button widths are not recomputed here.
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT setImageList(HWND hwnd, ToolbarState& st, UINT msg, HIMAGELIST list) {
  // Only TB_SETDISABLEDIMAGELIST reaches the last branch.
  HIMAGELIST* slot = msg == TB_SETIMAGELIST      ? &st.images
                     : msg == TB_SETHOTIMAGELIST ? &st.hotImages
                                                 : &st.disabledImages;
  HIMAGELIST old = *slot;
  *slot = list;
  // Passing null returns the toolbar to its own list in imagesOf and to st.bitmap in imageSize.
  if (msg == TB_SETIMAGELIST) st.imagesGiven = list != nullptr;
  changed(hwnd, st);
  // The previous list goes back to the caller. toolbarProc destroys only ownImages, so lists set
  // here are never freed by the toolbar.
  return reinterpret_cast<LRESULT>(old);
}

// Bitmaps and image lists; nothing for other messages.
std::optional<LRESULT> imageMessage(HWND hwnd, ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TB_ADDBITMAP: {
      // addBitmap's result, the index of the first image it added, is the answer.
      int first = addBitmap(st, reinterpret_cast<const TBADDBITMAP*>(lParam));
      changed(hwnd, st);
      return first;
    }
    case TB_SETBITMAPSIZE:
      // The width is in the low word and the height in the high word, so 0x00100010 asks for 16 by
      // 16.
      return setBitmapSize(hwnd, st, {LOWORD(lParam), HIWORD(lParam)});
    case TB_GETBITMAP: {
      int i = indexOfCommand(st, static_cast<int>(wParam));
      return i < 0 ? -1 : st.buttons[static_cast<size_t>(i)].image;
    }
    case TB_CHANGEBITMAP:
      return changeBitmap(hwnd, st, static_cast<int>(wParam), static_cast<int>(lParam));
    case TB_SETIMAGELIST:
    case TB_SETHOTIMAGELIST:
    case TB_SETDISABLEDIMAGELIST:
      return setImageList(hwnd, st, msg, reinterpret_cast<HIMAGELIST>(lParam));
    case TB_GETIMAGELIST:
      // Answers the toolbar's own list when no list has been given.
      return reinterpret_cast<LRESULT>(imagesOf(st));
    case TB_GETHOTIMAGELIST:
      return reinterpret_cast<LRESULT>(st.hotImages);
    case TB_GETDISABLEDIMAGELIST:
      return reinterpret_cast<LRESULT>(st.disabledImages);
    default:
      return std::nullopt;
  }
}

// ---- layout and styles ----

LRESULT rectOf(HWND hwnd, const ToolbarState& st, int index, RECT* out) {
  // Hidden buttons answer an empty rectangle. An index that fails the check returns FALSE, and so
  // does TB_GETRECT with an unknown command id, whose -1 lands here.
  if (!valid(st, index) || !out) return FALSE;
  *out = buttonRect(hwnd, st, index);
  return TRUE;
}

// Replaces the whole extended style and returns the old one.
LRESULT setExtendedStyle(HWND hwnd, ToolbarState& st, DWORD style) {
  DWORD old = st.exStyle;
  st.exStyle = style;
  changed(hwnd, st);
  return old;
}

// Button places and sizes, rows, indent and styles; nothing for other messages.
std::optional<LRESULT> layoutMessage(HWND hwnd, ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case TB_GETITEMRECT:
      return rectOf(hwnd, st, index, reinterpret_cast<RECT*>(lParam));
    case TB_GETRECT:
      return rectOf(hwnd, st, indexOfCommand(st, index), reinterpret_cast<RECT*>(lParam));
    case TB_SETBUTTONSIZE:
      // A zero in either dimension makes commonSize ignore this size and fall back to the image
      // plus padding.
      st.buttonSize = {LOWORD(lParam), HIWORD(lParam)};
      changed(hwnd, st);
      return TRUE;
    case TB_GETBUTTONSIZE: {
      SIZE size = commonSize(hwnd, st);
      // Both dimensions are truncated to a WORD.
      return MAKELRESULT(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
    }
    case TB_AUTOSIZE:
      autoSize(hwnd, st);
      // autoSize may change the client width, and with it the wrapping, so the tools are rebuilt
      // afterwards.
      changed(hwnd, st);
      return 0;
    case TB_GETMAXSIZE:
      if (!lParam) return FALSE;
      *reinterpret_cast<SIZE*>(lParam) = totalSize(hwnd, st);
      return TRUE;
    case TB_GETROWS:
      return rows(hwnd, st);
    case TB_SETINDENT:
      // wParam is the left offset that every row starts at.
      st.indent = index;
      changed(hwnd, st);
      return TRUE;
    case TB_SETSTYLE:
      // The whole window style is replaced, WS_ bits included, not just the toolbar bits.
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(lParam));
      changed(hwnd, st);
      return 0;
    case TB_GETSTYLE:
      return styleOf(hwnd);
    case TB_SETEXTENDEDSTYLE:
      return setExtendedStyle(hwnd, st, static_cast<DWORD>(lParam));
    case TB_GETEXTENDEDSTYLE:
      return st.exStyle;
    default:
      return std::nullopt;
  }
}

// ---- the tooltip and the parent ----

LRESULT setTooltip(HWND hwnd, ToolbarState& st, HWND tooltip) {
  // A tooltip the toolbar created is destroyed when a different one replaces it. Afterwards the
  // toolbar owns no tooltip, so releaseOnDestroy leaves the new one alive.
  if (st.ownTooltip && IsWindow(st.tooltip) && st.tooltip != tooltip) DestroyWindow(st.tooltip);
  st.tooltip = tooltip;
  st.ownTooltip = false;
  syncTools(hwnd, st);
  return 0;
}

LRESULT setNotifyWindow(HWND hwnd, ToolbarState& st, HWND parent) {
  HWND old = notifyWindow(hwnd, st);
  // A null window makes notifyWindow fall back to GetParent. The old answer is the target that was
  // in effect, which may be the parent.
  st.notify = parent;
  return reinterpret_cast<LRESULT>(old);
}

// Which tooltip shows the buttons' tips and which window hears of the toolbar; nothing for
// other messages.
std::optional<LRESULT> partnerMessage(HWND hwnd, ToolbarState& st, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case TB_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(st.tooltip);
    case TB_SETTOOLTIPS:
      return setTooltip(hwnd, st, reinterpret_cast<HWND>(wParam));
    case TB_SETPARENT:
      return setNotifyWindow(hwnd, st, reinterpret_cast<HWND>(wParam));
    default:
      return std::nullopt;
  }
}

// Runs at WM_DESTROY. The timer is killed so no WM_TIMER arrives for a toolbar that is going away.
void releaseOnDestroy(HWND hwnd, ToolbarState& st) {
  if (st.ownTooltip && IsWindow(st.tooltip)) DestroyWindow(st.tooltip);
  st.tooltip = nullptr;
  KillTimer(hwnd, kLeaveTimer);
}

}  // namespace

// Answers null once WM_NCDESTROY has removed the state; dropDown relies on this to detect that the
// toolbar was destroyed.
ToolbarState* toolbar::stateOf(HWND hwnd) {
  return g_states.get(hwnd);
}

LRESULT CALLBACK toolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_NCCREATE, or after the state is destroyed, find no state and go
  // to DefWindowProc.
  if (msg == WM_NCCREATE) g_states.create(hwnd);
  ToolbarState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  // The cleanup order matters. The owned tooltip and timer go at WM_DESTROY, and the own image
  // list and state go at WM_NCDESTROY. After the destroy, st no longer points at live state, so
  // both messages return straight away.
  if (msg == WM_DESTROY) releaseOnDestroy(hwnd, *st);
  if (msg == WM_NCDESTROY) {
    if (st->ownImages) ImageList_Destroy(st->ownImages);
    g_states.destroy(hwnd);
  }
  if (msg == WM_DESTROY || msg == WM_NCDESTROY) return DefWindowProc(hwnd, msg, wParam, lParam);
  // The groups are asked in this order, and the first one that returns a value answers the
  // message.
  for (auto handler :
       {windowMessage, buttonMessage, stateMessage, imageMessage, layoutMessage, partnerMessage})
    if (std::optional<LRESULT> result = handler(hwnd, *st, msg, wParam, lParam)) return *result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
