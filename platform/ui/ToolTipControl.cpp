// Tooltips: tools are rectangles of a window (or whole windows, TTF_IDISHWND). Mouse messages
// relayed by the owner start the initial delay for the tool under the mouse; the tip then shows
// the tool's text (its own, a string resource, or asked of the tool's window with
// TTN_GETDISPINFO) beside the mouse until the automatic pop delay ends or the mouse leaves.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Resources.h"
#include "platform/base/Unicode.h"
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"

namespace skarn::controls {

namespace {

// Timer ids on the tooltip's own window. kShowTimer ends the initial delay and kPopTimer ends the
// automatic pop delay.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// Delays in milliseconds. TTM_SETDELAYTIME restores these values when it is given a negative time.
constexpr int kDefaultInitial = 500;
constexpr int kDefaultAutoPop = 5000;
// Pixels between the cursor position and the top of the tip.
constexpr int kCursorHeight = 20;

// A registered tool, found by the pair (hwnd, id). storeText leaves at most one text source set:
// text, callback or resourceId.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  std::string text;
  bool callback = false;
  UINT resourceId = 0;
  LPARAM data = 0;
};

// The state of one tooltip window. current indexes tools and is kept in step when tools are
// erased. shown tracks whether the tip is visible, and showing holds the text that show measured
// and paint draws.
struct ToolTipState {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;  // the tool under the mouse
  bool shown = false;
  int initial = kDefaultInitial;
  int autoPop = kDefaultAutoPop;
  // A negative value draws on a single line and any value of 0 or more turns on word breaking.
  // Only a value above 0 narrows the measuring width.
  int maxWidth = -1;
  RECT margin{0, 0, 0, 0};
  COLORREF background = CLR_DEFAULT;
  COLORREF foreground = CLR_DEFAULT;
  HFONT font = nullptr;
  std::string showing;
};
// Keyed by tooltip window; created on WM_NCCREATE and dropped on WM_NCDESTROY.
ControlStates<ToolTipState> g_states;

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

// Linear search over the tools; -1 when the pair is not registered.
int findTool(const ToolTipState& st, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < st.tools.size(); ++i)
    if (st.tools[i].hwnd == hwnd && st.tools[i].id == id) return static_cast<int>(i);
  return -1;
}

void storeText(Tool& tool, const TOOLINFOA& info) {
  // All three sources are reset first, so switching a tool from callback to plain text leaves no
  // stale flag. A null pointer leaves the tool with no text.
  tool.callback = info.lpszText == LPSTR_TEXTCALLBACK;
  tool.resourceId = 0;
  tool.text.clear();
  if (tool.callback || !info.lpszText) return;
  // A pointer value small enough to be an integer resource is kept as a string id, to be loaded
  // later with the tool's instance.
  if (IS_INTRESOURCE(info.lpszText))
    tool.resourceId = static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText));
  else
    tool.text = info.lpszText;
}

Tool toolFrom(const TOOLINFOA& info) {
  Tool tool;
  tool.flags = info.uFlags;
  tool.hwnd = info.hwnd;
  tool.id = info.uId;
  tool.rect = info.rect;
  tool.instance = info.hinst;
  tool.data = info.lParam;
  storeText(tool, info);
  return tool;
}

// Only the identity, rectangle and data fields are written back; out's cbSize and lpszText are
// left as the caller set them.
void toolTo(const Tool& tool, TOOLINFOA& out) {
  out.uFlags = tool.flags;
  out.hwnd = tool.hwnd;
  out.uId = tool.id;
  out.rect = tool.rect;
  out.hinst = tool.instance;
  out.lParam = tool.data;
}

// The tool under a point given in `window`'s client coordinates.
int toolAt(const ToolTipState& st, HWND window, POINT pt) {
  // The first match in order of adding wins. A TTF_IDISHWND tool matches anywhere in the window
  // its id names, whatever the point.
  for (size_t i = 0; i < st.tools.size(); ++i) {
    const Tool& tool = st.tools[i];
    if (tool.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(tool.id) == window) return static_cast<int>(i);
    } else if (tool.hwnd == window && PtInRect(&tool.rect, pt)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// An owner that answers only in UTF-16 (TTN_GETDISPINFOW) gives its text as UTF-8 here.
std::string wideTextOf(HWND hwnd, const Tool& tool) {
  // Asks again in UTF-16, with the same identity and flags as the narrow request.
  NMTTDISPINFOW info{};
  info.hdr.hwndFrom = hwnd;
  info.hdr.idFrom = tool.id;
  info.hdr.code = TTN_GETDISPINFOW;
  info.uFlags = tool.flags;
  info.lParam = tool.data;
  SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  // A resource id is loaded straight into a narrow buffer with LoadString, with no UTF-16 step.
  if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
    char buffer[1024] = {};
    LoadString(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), buffer,
               sizeof buffer);
    return buffer;
  }
  if (info.lpszText == reinterpret_cast<LPWSTR>(-1)) return {};  // a callback again: no text
  const WCHAR* text = info.lpszText ? info.lpszText : info.szText;
  // Forcing a zero into the last of the 80 units stops the conversion at 79 units even when the
  // owner filled the whole buffer.
  if (text == info.szText) info.szText[std::size(info.szText) - 1] = 0;  // the owner may fill it all
  return utf16ToUtf8(std::u16string_view(text));
}

std::string textOf(HWND hwnd, const Tool& tool) {
  // Sources are tried in order: the tool's resource string, its stored text, and then a
  // TTN_GETDISPINFOA question to the tool's window.
  if (tool.resourceId) {
    char buffer[1024] = {};
    LoadString(tool.instance, tool.resourceId, buffer, sizeof buffer);
    return buffer;
  }
  if (!tool.callback) return tool.text;
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = hwnd;
  info.hdr.idFrom = tool.id;
  info.hdr.code = TTN_GETDISPINFOA;
  info.uFlags = tool.flags;
  info.lParam = tool.data;
  SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
    char buffer[1024] = {};
    LoadString(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), buffer,
               sizeof buffer);
    return buffer;
  }
  // Returning copies the owner's string, so the owner's buffer need not outlive this call.
  if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK) return info.lpszText;
  // strnlen keeps the read within the 80 bytes even when the owner left no zero.
  std::string text(info.szText, strnlen(info.szText, sizeof info.szText));
  // An empty narrow answer falls back to the UTF-16 question.
  return text.empty() ? wideTextOf(hwnd, tool) : text;
}

UINT textFormat(HWND hwnd, const ToolTipState& st) {
  // For example, a maxWidth of -1 gives DT_SINGLELINE and a maxWidth of 0 gives DT_WORDBREAK.
  UINT format = DT_EXPANDTABS | ((styleOf(hwnd) & TTS_NOPREFIX) ? DT_NOPREFIX : 0);
  return format | (st.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

void notify(HWND hwnd, const Tool& tool, UINT code) {
  NMHDR hdr{hwnd, tool.id, code};
  SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&hdr));
}

void hide(HWND hwnd, ToolTipState& st) {
  // Both timers are killed even when nothing is shown, so hiding also cancels a pending initial
  // delay.
  KillTimer(hwnd, kShowTimer);
  KillTimer(hwnd, kPopTimer);
  if (!st.shown) return;
  st.shown = false;
  ShowWindow(hwnd, SW_HIDE);
  // TTN_POP goes to the current tool's window only when a tip was actually visible.
  if (st.current >= 0 && st.current < static_cast<int>(st.tools.size()))
    notify(hwnd, st.tools[static_cast<size_t>(st.current)], TTN_POP);
}

bool ownerActive(HWND hwnd, const Tool& tool) {
  // Without TTS_ALWAYSTIP, the active window must be the tool window's top-level ancestor or the
  // tooltip's owner.
  if (styleOf(hwnd) & TTS_ALWAYSTIP) return true;
  HWND active = GetActiveWindow();
  return active && (active == GetAncestor(tool.hwnd, GA_ROOT) || active == GetWindow(hwnd, GW_OWNER));
}

void show(HWND hwnd, ToolTipState& st) {
  KillTimer(hwnd, kShowTimer);
  if (!st.active || st.current < 0 || st.current >= static_cast<int>(st.tools.size())) return;
  // A copy, so the tool stays usable even if the owner changes the tool list while answering the
  // notifications below.
  const Tool tool = st.tools[static_cast<size_t>(st.current)];
  if (!ownerActive(hwnd, tool)) return;
  st.showing = textOf(hwnd, tool);
  // With no text the tip is not placed, shown is not set, and no pop timer starts.
  if (st.showing.empty()) return;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  // When maxWidth is 0 or less, the text is measured against a width of 0x7FFF.
  RECT text{0, 0, st.maxWidth > 0 ? st.maxWidth : 0x7FFF, 0};
  DrawText(dc, st.showing.c_str(), -1, &text, textFormat(hwnd, st) | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // The extra 6 and 4 pixels match the 3- and 2-pixel insets that paint uses on each side. Text
  // measuring 100x16 with zero margins gives a 106x20 window.
  int width = text.right + st.margin.left + st.margin.right + 6;
  int height = text.bottom + st.margin.top + st.margin.bottom + 4;
  POINT at;
  GetCursorPos(&at);
  at.y += kCursorHeight;
  // A centred tip sits 2 pixels below the middle of the tool's bottom edge; for a TTF_IDISHWND
  // tool the client area of the id's window is used.
  if (tool.flags & TTF_CENTERTIP) {
    RECT r = tool.rect;
    if (tool.flags & TTF_IDISHWND) GetClientRect(reinterpret_cast<HWND>(tool.id), &r);
    POINT bottom{(r.left + r.right) / 2, r.bottom};
    ClientToScreen((tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd, &bottom);
    at = {bottom.x - width / 2, bottom.y + 2};
  }
  // std::max keeps the upper bound at 0 or more, so std::clamp stays valid for a tip wider than
  // the screen. On a 1024-pixel screen a 200-pixel tip starts at x 824 at most.
  at.x = std::clamp<int>(at.x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
  at.y = std::clamp<int>(at.y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
  notify(hwnd, tool, TTN_SHOW);
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  st.shown = true;
  // The pop timer is started only once the tip is visible, and its WM_TIMER hides the tip.
  SetTimer(hwnd, kPopTimer, static_cast<UINT>(st.autoPop), nullptr);
}

void relay(HWND hwnd, ToolTipState& st, const MSG* msg) {
  if (!msg || !st.active) return;
  switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // A mouse button hides the tip and forgets the tool, so the tip can only return after the
      // mouse moves onto a tool again.
      hide(hwnd, st);
      st.current = -1;
      return;
    case WM_MOUSEMOVE: {
      POINT pt{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
      // The point is in the client coordinates of the window the relayed message was meant for.
      int tool = toolAt(st, msg->hwnd, pt);
      // Moving within the same tool does not restart the delay. Moving to another tool hides the
      // tip and starts the initial delay again, and moving off every tool just sets current to -1.
      if (tool == st.current) return;
      hide(hwnd, st);
      st.current = tool;
      if (tool >= 0) SetTimer(hwnd, kShowTimer, static_cast<UINT>(st.initial), nullptr);
      return;
    }
    default:
      return;
  }
}

void paint(HWND hwnd, ToolTipState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // The background defaults to COLOR_INFOBK. The brush is made for this paint and deleted right
  // after the fill.
  HBRUSH back = CreateSolidBrush(st.background == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : st.background);
  FillRect(dc, &client, back);
  DeleteObject(back);
  FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, st.foreground == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : st.foreground);
  // Text is inset 3 pixels left and right and 2 pixels top and bottom, plus the margins, which
  // matches the size that show computed.
  RECT text{client.left + 3 + st.margin.left, client.top + 2 + st.margin.top,
            client.right - 3 - st.margin.right, client.bottom - 2 - st.margin.bottom};
  DrawText(dc, st.showing.c_str(), -1, &text, textFormat(hwnd, st));
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

TOOLINFOA* info(LPARAM lParam) {
  return reinterpret_cast<TOOLINFOA*>(lParam);
}

// ---- window messages ----

// The tooltip's own window messages; nothing for the others.
std::optional<LRESULT> windowMessage(HWND hwnd, ToolTipState& st, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kShowTimer) show(hwnd, st);
      if (wParam == kPopTimer) hide(hwnd, st);
      return 0;
    case WM_SETFONT:
      st.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st.font);
    // HTTRANSPARENT lets mouse input pass through the tip, and MA_NOACTIVATE keeps a click from
    // activating it.
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    // Returning 1 skips erasing, because paint fills the whole client area itself.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd, st);
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- the tools ----

LRESULT addTool(ToolTipState& st, const TOOLINFOA* in) {
  if (!in) return FALSE;
  Tool tool = toolFrom(*in);
  // Adding a tool already registered under the same (hwnd, id) replaces it in place, so indexes,
  // including current, stay valid.
  int existing = findTool(st, tool.hwnd, tool.id);
  if (existing >= 0)
    st.tools[static_cast<size_t>(existing)] = tool;
  else
    st.tools.push_back(tool);
  return TRUE;
}

LRESULT deleteTool(HWND hwnd, ToolTipState& st, const TOOLINFOA* in) {
  if (!in) return 0;
  int i = findTool(st, in->hwnd, in->uId);
  if (i < 0) return 0;
  // Keeps current naming the same tool after the erase. With current 3, deleting index 1 makes it
  // 2, and deleting the current tool hides the tip first.
  if (i == st.current) {
    hide(hwnd, st);
    st.current = -1;
  } else if (i < st.current) {
    --st.current;
  }
  st.tools.erase(st.tools.begin() + i);
  return 0;
}

// TTM_NEWTOOLRECTA, TTM_SETTOOLINFOA and TTM_UPDATETIPTEXTA: a shown tip shows the change.
LRESULT changeTool(HWND hwnd, ToolTipState& st, UINT msg, const TOOLINFOA* in) {
  if (!in) return 0;
  int i = findTool(st, in->hwnd, in->uId);
  if (i < 0) return 0;
  Tool& tool = st.tools[static_cast<size_t>(i)];
  if (msg == TTM_NEWTOOLRECTA) tool.rect = in->rect;
  // TTM_SETTOOLINFOA replaces every field, text included.
  if (msg == TTM_SETTOOLINFOA) tool = toolFrom(*in);
  if (msg == TTM_UPDATETIPTEXTA) {
    // A null hinst keeps the tool's earlier instance for resource ids.
    if (in->hinst) tool.instance = in->hinst;
    storeText(tool, *in);
  }
  // A visible tip for this tool is measured and placed again with the new data.
  if (i == st.current && st.shown) show(hwnd, st);
  return 0;
}

LRESULT getToolInfo(const ToolTipState& st, TOOLINFOA* out) {
  if (!out) return FALSE;
  int i = findTool(st, out->hwnd, out->uId);
  if (i < 0) return FALSE;
  toolTo(st.tools[static_cast<size_t>(i)], *out);
  return TRUE;
}

LRESULT getText(HWND hwnd, const ToolTipState& st, WPARAM wParam, TOOLINFOA* out) {
  if (!out) return 0;
  int i = findTool(st, out->hwnd, out->uId);
  // Nothing is copied when the caller gave no buffer.
  if (i < 0 || !out->lpszText) return 0;
  std::string text = textOf(hwnd, st.tools[static_cast<size_t>(i)]);
  // The caller's buffer has room for wParam characters, or 80 when it names none.
  size_t room = wParam ? static_cast<size_t>(wParam) : 80;
  // One place is kept for the zero. With no wParam, at most 79 characters are copied; the return
  // value is the count copied.
  size_t n = std::min(text.size(), room - 1);
  std::memcpy(out->lpszText, text.data(), n);
  out->lpszText[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT hitTest(const ToolTipState& st, TTHITTESTINFOA* hit) {
  if (!hit) return FALSE;
  // Uses the same matching rules as relayed mouse moves.
  int i = toolAt(st, hit->hwnd, hit->pt);
  if (i < 0) return FALSE;
  toolTo(st.tools[static_cast<size_t>(i)], hit->ti);
  return TRUE;
}

// Adding, changing, reading and finding tools; nothing for other messages.
std::optional<LRESULT> toolMessage(HWND hwnd, ToolTipState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TTM_ADDTOOLA:
      return addTool(st, info(lParam));
    case TTM_DELTOOLA:
      return deleteTool(hwnd, st, info(lParam));
    case TTM_NEWTOOLRECTA:
    case TTM_SETTOOLINFOA:
    case TTM_UPDATETIPTEXTA:
      return changeTool(hwnd, st, msg, info(lParam));
    case TTM_GETTOOLINFOA:
      return getToolInfo(st, info(lParam));
    case TTM_GETTEXTA:
      return getText(hwnd, st, wParam, info(lParam));
    case TTM_HITTESTA:
      return hitTest(st, reinterpret_cast<TTHITTESTINFOA*>(lParam));
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(st.tools.size());
    default:
      return std::nullopt;
  }
}

// ---- showing the tip ----

LRESULT activate(HWND hwnd, ToolTipState& st, bool active) {
  st.active = active;
  // Deactivating hides the tip and forgets the tool. Activating shows nothing until the next
  // relayed move.
  if (!st.active) {
    hide(hwnd, st);
    st.current = -1;
  }
  return 0;
}

LRESULT setDelayTime(ToolTipState& st, WPARAM which, int ms) {
  // A negative time restores the default. TTDT_RESHOW is accepted but changes nothing.
  if (which == TTDT_INITIAL) st.initial = ms < 0 ? kDefaultInitial : ms;
  if (which == TTDT_AUTOPOP) st.autoPop = ms < 0 ? kDefaultAutoPop : ms;
  if (which == TTDT_AUTOMATIC) {
    st.initial = ms < 0 ? kDefaultInitial : ms;
    // TTDT_AUTOMATIC derives the pop delay from the initial one: 300 gives initial 300 and autoPop
    // 3000.
    st.autoPop = ms < 0 ? kDefaultAutoPop : ms * 10;
  }
  return 0;
}

// Turning on and off, the mouse relayed, delays, showing and hiding; nothing for other messages.
std::optional<LRESULT> showMessage(HWND hwnd, ToolTipState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TTM_ACTIVATE:
      return activate(hwnd, st, wParam != 0);
    case TTM_RELAYEVENT:
      relay(hwnd, st, reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_SETDELAYTIME:
      // The low word is read as signed, so 0xFFFF arrives as -1 and selects the default.
      return setDelayTime(st, wParam, static_cast<short>(LOWORD(lParam)));
    case TTM_GETDELAYTIME:
      // The reshow delay is not stored but derived: an initial delay of 500 reports 100.
      return wParam == TTDT_AUTOPOP ? st.autoPop : wParam == TTDT_RESHOW ? st.initial / 5 : st.initial;
    case TTM_POP:
      hide(hwnd, st);
      return 0;
    case TTM_UPDATE:
      // A visible tip is measured again and placed again at the current cursor position.
      if (st.shown) show(hwnd, st);
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- the tip's look ----

LRESULT setMaxTipWidth(ToolTipState& st, int width) {
  int old = st.maxWidth;
  st.maxWidth = width;
  return old;
}

// Width, margins and colours of the tip; nothing for other messages.
std::optional<LRESULT> lookMessage(HWND, ToolTipState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TTM_SETMAXTIPWIDTH:
      // Returns the previous width.
      return setMaxTipWidth(st, static_cast<int>(lParam));
    case TTM_GETMAXTIPWIDTH:
      return st.maxWidth;
    case TTM_SETMARGIN:
      // A null RECT pointer is ignored by both set and get.
      if (lParam) st.margin = *reinterpret_cast<const RECT*>(lParam);
      return 0;
    case TTM_GETMARGIN:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = st.margin;
      return 0;
    case TTM_SETTIPBKCOLOR:
      st.background = static_cast<COLORREF>(wParam);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      st.foreground = static_cast<COLORREF>(wParam);
      return 0;
    case TTM_GETTIPBKCOLOR:
      // With CLR_DEFAULT, the getters report the system info colours that paint uses.
      return st.background == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : st.background;
    case TTM_GETTIPTEXTCOLOR:
      return st.foreground == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : st.foreground;
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT CALLBACK toolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // State exists only from WM_NCCREATE on; messages before that go straight to DefWindowProc.
  if (msg == WM_NCCREATE) g_states.create(hwnd);
  ToolTipState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  // The state is destroyed here and st is not used after this point.
  if (msg == WM_NCDESTROY) g_states.destroy(hwnd);
  if (msg == WM_NCCREATE || msg == WM_NCDESTROY) return DefWindowProc(hwnd, msg, wParam, lParam);
  // The handlers are tried in this order, and the first one returning a value answers the message.
  for (auto handler : {windowMessage, toolMessage, showMessage, lookMessage})
    if (std::optional<LRESULT> result = handler(hwnd, *st, msg, wParam, lParam)) return *result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
