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

namespace skarn::controls {

namespace {

constexpr int kSeparatorWidth = 8;
constexpr int kArrowWidth = 12;
constexpr int kButtonPadX = 7;  // a button is its image plus this much
constexpr int kButtonPadY = 7;
constexpr int kDividerHeight = 2;
constexpr UINT_PTR kLeaveTimer = 1;
constexpr UINT kLeaveCheckMs = 100;
// Added bitmaps show this colour as the button face behind them.
constexpr COLORREF kBitmapBackground = RGB(192, 192, 192);
constexpr DWORD kPatternElseSource = 0x00B8074A;  // PSDPxax: the brush where the source is black

struct Button {
  int image = -1;
  int command = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = BTNS_BUTTON;
  DWORD_PTR data = 0;
  std::string text;
  int width = 0;  // TBIF_SIZE; 0: the toolbar's button width
};

struct ToolbarState {
  std::vector<Button> buttons;
  std::vector<std::string> strings;  // TB_ADDSTRING
  HIMAGELIST images = nullptr;       // the program's (TB_SETIMAGELIST), not ours to destroy
  HIMAGELIST hotImages = nullptr;
  HIMAGELIST disabledImages = nullptr;
  HIMAGELIST ownImages = nullptr;  // made for TB_ADDBITMAP
  bool imagesGiven = false;
  SIZE bitmap{16, 15};
  SIZE buttonSize{0, 0};  // TB_SETBUTTONSIZE; 0: from the bitmap and the texts
  int indent = 0;
  DWORD exStyle = 0;
  HFONT font = nullptr;
  HWND notify = nullptr;
  HWND tooltip = nullptr;
  bool ownTooltip = false;
  std::vector<UINT_PTR> toolIds;  // the tools we gave the tooltip
  int hot = -1;
  int pressed = -1;  // the button held down with the mouse
  bool pressedInside = false;
  std::string tipText;
};
ControlStates<ToolbarState> g_states;

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

int count(const ToolbarState& st) {
  return static_cast<int>(st.buttons.size());
}
bool valid(const ToolbarState& st, int i) {
  return i >= 0 && i < count(st);
}
bool separator(const Button& b) {
  return b.style & BTNS_SEP;
}
bool enabled(const Button& b) {
  return b.state & TBSTATE_ENABLED;
}

int indexOfCommand(const ToolbarState& st, int command) {
  for (int i = 0; i < count(st); ++i)
    if (st.buttons[static_cast<size_t>(i)].command == command) return i;
  return -1;
}

HIMAGELIST imagesOf(const ToolbarState& st) {
  return st.imagesGiven ? st.images : st.ownImages;
}

SIZE imageSize(const ToolbarState& st) {
  SIZE size = st.bitmap;
  if (st.imagesGiven && st.images) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(st.images, &cx, &cy);
    size = {cx, cy};
  }
  return size;
}

SIZE textSize(HWND hwnd, const ToolbarState& st, const std::string& text) {
  if (text.empty()) return {0, 0};
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size;
}

bool listStyle(HWND hwnd) {
  return styleOf(hwnd) & TBSTYLE_LIST;
}

bool anyText(const ToolbarState& st) {
  return std::any_of(st.buttons.begin(), st.buttons.end(),
                     [](const Button& b) { return !separator(b) && !b.text.empty(); });
}

// The size every button has (before its drop-down arrow): TB_SETBUTTONSIZE's, or the image plus
// padding; either grows to hold the longest text below the image (beside it for TBSTYLE_LIST).
SIZE commonSize(HWND hwnd, const ToolbarState& st) {
  SIZE image = imageSize(st);
  bool given = st.buttonSize.cx > 0 && st.buttonSize.cy > 0;
  int cx = given ? st.buttonSize.cx : image.cx + kButtonPadX;
  int cy = given ? st.buttonSize.cy : image.cy + kButtonPadY;
  if (anyText(st)) {
    int widest = 0, tallest = 0;
    for (const Button& b : st.buttons) {
      if (separator(b)) continue;
      SIZE t = textSize(hwnd, st, b.text);
      widest = std::max<int>(widest, t.cx);
      tallest = std::max<int>(tallest, t.cy);
    }
    if (listStyle(hwnd)) {
      cx = std::max<int>(cx, image.cx + kButtonPadX + widest + 4);
      cy = std::max<int>(cy, tallest + kButtonPadY);
    } else {
      cx = std::max<int>(cx, widest + 6);
      cy = std::max<int>(cy, image.cy + kButtonPadY + tallest + 2);
    }
  }
  return {cx, cy};
}

bool arrowDrawn(const ToolbarState& st, const Button& b) {
  return (b.style & BTNS_DROPDOWN) && (st.exStyle & TBSTYLE_EX_DRAWDDARROWS);
}

int buttonWidth(HWND hwnd, const ToolbarState& st, const Button& b, SIZE common) {
  if (separator(b)) return b.image > 0 ? b.image : kSeparatorWidth;
  int width = common.cx;
  if (b.width > 0) {
    width = b.width;
  } else if (b.style & BTNS_AUTOSIZE) {
    SIZE t = textSize(hwnd, st, b.text);
    SIZE image = imageSize(st);
    width = listStyle(hwnd) ? image.cx + kButtonPadX + (t.cx ? t.cx + 4 : 0)
                            : std::max<int>(image.cx + kButtonPadX, t.cx + 6);
  }
  return width + (arrowDrawn(st, b) ? kArrowWidth : 0);
}

int topOf(HWND hwnd) {
  return (styleOf(hwnd) & CCS_NODIVIDER) ? 0 : kDividerHeight;
}

// Every button's rectangle in client coordinates (empty for hidden buttons).
std::vector<RECT> layout(HWND hwnd, const ToolbarState& st) {
  std::vector<RECT> rects(st.buttons.size(), RECT{0, 0, 0, 0});
  SIZE common = commonSize(hwnd, st);
  RECT client;
  GetClientRect(hwnd, &client);
  bool wrapable = styleOf(hwnd) & TBSTYLE_WRAPABLE;
  int x = st.indent, y = topOf(hwnd);
  bool rowEmpty = true;
  for (size_t i = 0; i < st.buttons.size(); ++i) {
    const Button& b = st.buttons[i];
    if (b.state & TBSTATE_HIDDEN) continue;
    int width = buttonWidth(hwnd, st, b, common);
    if (wrapable && !rowEmpty && x + width > client.right && client.right > 0) {
      x = st.indent;
      y += common.cy;
    }
    rects[i] = {x, y, x + width, y + common.cy};
    x += width;
    rowEmpty = false;
    if (b.state & TBSTATE_WRAP) {
      x = st.indent;
      y += common.cy;
      rowEmpty = true;
    }
  }
  return rects;
}

RECT buttonRect(HWND hwnd, const ToolbarState& st, int index) {
  return layout(hwnd, st)[static_cast<size_t>(index)];
}

SIZE totalSize(HWND hwnd, const ToolbarState& st) {
  SIZE size{0, 0};
  for (const RECT& r : layout(hwnd, st)) {
    size.cx = std::max<int>(size.cx, r.right);
    size.cy = std::max<int>(size.cy, r.bottom);
  }
  if (st.buttons.empty()) size.cy = topOf(hwnd) + commonSize(hwnd, st).cy;
  return size;
}

int rows(HWND hwnd, const ToolbarState& st) {
  std::vector<LONG> tops;
  for (const RECT& r : layout(hwnd, st))
    if (r.right > r.left && std::find(tops.begin(), tops.end(), r.top) == tops.end()) tops.push_back(r.top);
  return std::max(1, static_cast<int>(tops.size()));
}

int buttonAt(HWND hwnd, const ToolbarState& st, POINT pt) {
  std::vector<RECT> rects = layout(hwnd, st);
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], pt)) return static_cast<int>(i);
  return -1;
}

bool inArrow(HWND hwnd, const ToolbarState& st, int index, POINT pt) {
  const Button& b = st.buttons[static_cast<size_t>(index)];
  if (!arrowDrawn(st, b)) return false;
  return pt.x >= buttonRect(hwnd, st, index).right - kArrowWidth;
}

HWND notifyWindow(HWND hwnd, const ToolbarState& st) {
  return st.notify ? st.notify : GetParent(hwnd);
}

LRESULT notify(HWND hwnd, const ToolbarState& st, UINT code, NMHDR* header) {
  header->hwndFrom = hwnd;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  header->code = code;
  HWND target = notifyWindow(hwnd, st);
  return target ? SendMessage(target, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

// The buttons' tools in the tooltip follow the layout.
void syncTools(HWND hwnd, ToolbarState& st) {
  if (!st.tooltip || !IsWindow(st.tooltip)) return;
  for (UINT_PTR id : st.toolIds) {
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd;
    tool.uId = id;
    SendMessage(st.tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
  }
  st.toolIds.clear();
  std::vector<RECT> rects = layout(hwnd, st);
  for (size_t i = 0; i < st.buttons.size(); ++i) {
    const Button& b = st.buttons[i];
    if (separator(b) || IsRectEmpty(&rects[i])) continue;
    TOOLINFOA add{};
    add.cbSize = sizeof add;
    add.hwnd = hwnd;
    add.uId = static_cast<UINT_PTR>(b.command);
    add.rect = rects[i];
    add.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(st.tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&add));
    st.toolIds.push_back(add.uId);
  }
}

void changed(HWND hwnd, ToolbarState& st) {
  syncTools(hwnd, st);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Places the toolbar along the top of the parent at the height of its rows, unless it is told
// not to (CCS_NOPARENTALIGN, CCS_NORESIZE: its owner places it).
void autoSize(HWND hwnd, const ToolbarState& st) {
  DWORD style = styleOf(hwnd);
  HWND parent = GetParent(hwnd);
  if (!parent || (style & (CCS_NOPARENTALIGN | CCS_NORESIZE))) return;
  RECT area;
  GetClientRect(parent, &area);
  int height = totalSize(hwnd, st).cy + 2;
  int y = (style & 3) == CCS_BOTTOM ? area.bottom - height : 0;
  SetWindowPos(hwnd, nullptr, 0, y, area.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void setHot(HWND hwnd, ToolbarState& st, int index) {
  if (index == st.hot) return;
  NMTBHOTITEM info{};
  info.idOld = valid(st, st.hot) ? st.buttons[static_cast<size_t>(st.hot)].command : 0;
  info.idNew = valid(st, index) ? st.buttons[static_cast<size_t>(index)].command : 0;
  info.dwFlags = HICF_MOUSE | (index < 0 ? HICF_LEAVING : 0);
  if (notify(hwnd, st, TBN_HOTITEMCHANGE, &info.hdr)) return;
  st.hot = index;
  if (index >= 0)
    SetTimer(hwnd, kLeaveTimer, kLeaveCheckMs, nullptr);
  else
    KillTimer(hwnd, kLeaveTimer);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The mouse left the toolbar without a message to say so: the hot button cools down.
void checkLeave(HWND hwnd, ToolbarState& st) {
  POINT pt;
  GetCursorPos(&pt);
  HWND under = WindowFromPoint(pt);
  ScreenToClient(hwnd, &pt);
  if (under != hwnd || buttonAt(hwnd, st, pt) != st.hot) setHot(hwnd, st, -1);
}

// A check button changes as it is clicked; one of a check group stays checked alone.
void toggle(ToolbarState& st, int index) {
  Button& b = st.buttons[static_cast<size_t>(index)];
  if (!(b.style & BTNS_CHECK)) return;
  if ((b.style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP) {
    if (b.state & TBSTATE_CHECKED) return;
    // The group is the run of check-group buttons around this one.
    int first = index, last = index;
    auto inGroup = [&](int i) {
      return valid(st, i) && (st.buttons[static_cast<size_t>(i)].style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
    };
    while (inGroup(first - 1)) --first;
    while (inGroup(last + 1)) ++last;
    for (int i = first; i <= last; ++i) st.buttons[static_cast<size_t>(i)].state &= ~TBSTATE_CHECKED;
    b.state |= TBSTATE_CHECKED;
    return;
  }
  b.state ^= TBSTATE_CHECKED;
}

void command(HWND hwnd, const ToolbarState& st, int index) {
  int id = st.buttons[static_cast<size_t>(index)].command;
  HWND target = notifyWindow(hwnd, st);
  if (target)
    SendMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(hwnd));
}

// Returns true when the press goes on as an ordinary one.
bool dropDown(HWND hwnd, ToolbarState& st, int index) {
  NMTOOLBARA info{};
  const Button& b = st.buttons[static_cast<size_t>(index)];
  bool separateArrow = arrowDrawn(st, b);
  info.iItem = b.command;
  info.tbButton.iBitmap = b.image;
  info.tbButton.idCommand = b.command;
  info.tbButton.fsState = b.state;
  info.tbButton.fsStyle = b.style;
  info.tbButton.dwData = b.data;
  info.rcButton = buttonRect(hwnd, st, index);
  st.pressed = index;
  st.pressedInside = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  LRESULT answer = notify(hwnd, st, TBN_DROPDOWN, &info.hdr);
  ToolbarState* now = g_states.get(hwnd);  // the handler may have destroyed the toolbar
  if (!now) return false;
  // The handler may have changed the buttons: the press goes on only on a button still there.
  if (answer == TBDDRET_TREATPRESSED && !separateArrow && valid(*now, index)) return true;
  now->pressed = -1;
  InvalidateRect(hwnd, nullptr, TRUE);
  return false;
}

void mouseDown(HWND hwnd, ToolbarState& st, POINT pt) {
  int i = buttonAt(hwnd, st, pt);
  if (!valid(st, i)) return;
  const Button& b = st.buttons[static_cast<size_t>(i)];
  if (separator(b) || !enabled(b)) return;
  if ((b.style & BTNS_DROPDOWN) && (!arrowDrawn(st, b) || inArrow(hwnd, st, i, pt))) {
    if (!dropDown(hwnd, st, i)) return;
  }
  st.pressed = i;
  st.pressedInside = true;
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void mouseUp(HWND hwnd, ToolbarState& st, POINT pt) {
  int i = st.pressed;
  if (!valid(st, i)) return;
  bool inside = buttonAt(hwnd, st, pt) == i;
  st.pressed = -1;
  if (GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!inside) return;
  toggle(st, i);
  command(hwnd, st, i);
}

// ----- drawing

void drawDisabledImage(HDC dc, HIMAGELIST list, int image, int x, int y, SIZE size) {
  // The image's shape in the shadow colour: its mask as a stencil for a brush.
  HDC maskDc = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
  HGDIOBJ oldBitmap = SelectObject(maskDc, mask);
  ImageList_Draw(list, image, maskDc, 0, 0, ILD_MASK);
  HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldBrush = SelectObject(dc, shadow);
  COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y, size.cx, size.cy, maskDc, 0, 0, kPatternElseSource);
  SetBkColor(dc, oldBk);
  SetTextColor(dc, oldText);
  SelectObject(dc, oldBrush);
  DeleteObject(shadow);
  SelectObject(maskDc, oldBitmap);
  DeleteObject(mask);
  DeleteDC(maskDc);
}

void drawArrow(HDC dc, int cx, int cy, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int k = 0; k < 3; ++k) {
    MoveToEx(dc, cx - 2 + k, cy - 1 + k, nullptr);
    LineTo(dc, cx + 3 - k, cy - 1 + k);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void drawSeparator(HWND hwnd, HDC dc, RECT r) {
  if (!(styleOf(hwnd) & TBSTYLE_FLAT)) return;
  RECT line{(r.left + r.right) / 2 - 1, r.top + 2, (r.left + r.right) / 2 + 1, r.bottom - 2};
  DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
}

void drawButton(HWND hwnd, ToolbarState& st, HDC dc, int index, RECT r) {
  const Button& b = st.buttons[static_cast<size_t>(index)];
  if (separator(b)) {
    drawSeparator(hwnd, dc, r);
    return;
  }
  bool flat = styleOf(hwnd) & TBSTYLE_FLAT;
  bool on = enabled(b);
  bool down = (b.state & TBSTATE_PRESSED) || (index == st.pressed && st.pressedInside);
  bool checked = b.state & TBSTATE_CHECKED;
  bool hot = flat && on && index == st.hot;
  RECT body = r;
  if (arrowDrawn(st, b)) body.right -= kArrowWidth;
  if (checked && !down) {
    RECT fill = r;
    InflateRect(&fill, -1, -1);
    FillRect(dc, &fill, GetSysColorBrush(COLOR_3DHILIGHT));
  }
  auto frame = [&](RECT box) {
    if (down || checked)
      DrawEdge(dc, &box, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (hot)
      DrawEdge(dc, &box, BDR_RAISEDINNER, BF_RECT);
    else if (!flat)
      DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
  };
  frame(body);
  if (arrowDrawn(st, b)) frame({body.right, r.top, r.right, r.bottom});
  int shift = (down || checked) ? 1 : 0;
  SIZE image = imageSize(st);
  SIZE text = textSize(hwnd, st, b.text);
  bool list = listStyle(hwnd);
  int imageX = list ? body.left + 3 : body.left + (body.right - body.left - image.cx) / 2;
  int contentHeight = list ? image.cy : image.cy + (text.cy ? text.cy + 2 : 0);
  int imageY = body.top + (body.bottom - body.top - contentHeight) / 2;
  HIMAGELIST images = imagesOf(st);
  if (hot && st.hotImages) images = st.hotImages;
  if (!on && st.disabledImages) images = st.disabledImages;
  if (images && b.image >= 0 && b.image < ImageList_GetImageCount(images)) {
    if (!on && !st.disabledImages)
      drawDisabledImage(dc, images, b.image, imageX + shift, imageY + shift, image);
    else
      ImageList_Draw(images, b.image, dc, imageX + shift, imageY + shift, ILD_TRANSPARENT);
  }
  if (!b.text.empty()) {
    RECT t = list ? RECT{imageX + image.cx + 2, body.top, body.right - 2, body.bottom}
                  : RECT{body.left + 2, imageY + image.cy + 2, body.right - 2, body.bottom - 1};
    OffsetRect(&t, shift, shift);
    SetTextColor(dc, GetSysColor(on ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    UINT format = DT_SINGLELINE | DT_END_ELLIPSIS | (list ? DT_LEFT | DT_VCENTER : DT_CENTER | DT_TOP);
    if ((b.style & BTNS_NOPREFIX) || (styleOf(hwnd) & TBSTYLE_NOPREFIX)) format |= DT_NOPREFIX;
    DrawText(dc, b.text.c_str(), -1, &t, format);
  }
  if (b.style & BTNS_DROPDOWN) {
    int arrowX = arrowDrawn(st, b) ? body.right + kArrowWidth / 2 : body.right - 6;
    drawArrow(dc, arrowX + shift, (r.top + r.bottom) / 2 + shift,
              GetSysColor(on ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
}

void paint(HWND hwnd, ToolbarState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (!(styleOf(hwnd) & CCS_NODIVIDER)) {
    RECT line{client.left, 0, client.right, kDividerHeight};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
  }
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  std::vector<RECT> rects = layout(hwnd, st);
  for (size_t i = 0; i < rects.size(); ++i)
    if (!IsRectEmpty(&rects[i])) drawButton(hwnd, st, dc, static_cast<int>(i), rects[i]);
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// ----- buttons in and out

std::string stringOf(const ToolbarState& st, INT_PTR value) {
  if (value == -1 || value == 0) return {};
  if (IS_INTRESOURCE(reinterpret_cast<LPCSTR>(value))) {
    size_t i = static_cast<size_t>(value);
    return i < st.strings.size() ? st.strings[i] : std::string();
  }
  return reinterpret_cast<LPCSTR>(value);
}

Button fromStruct(const ToolbarState& st, const TBBUTTON& in) {
  Button b;
  b.image = in.iBitmap;
  b.command = in.idCommand;
  b.state = in.fsState;
  b.style = in.fsStyle;
  b.data = in.dwData;
  b.text = stringOf(st, in.iString);
  return b;
}

void toStruct(const Button& b, TBBUTTON& out) {
  out = TBBUTTON{};
  out.iBitmap = b.image;
  out.idCommand = b.command;
  out.fsState = b.state;
  out.fsStyle = b.style;
  out.dwData = b.data;
  out.iString = 0;
}

bool insert(HWND hwnd, ToolbarState& st, int at, const TBBUTTON* in, int n) {
  if (!in || n <= 0) return false;
  at = (at < 0 || at > count(st)) ? count(st) : at;
  std::vector<Button> added;
  for (int k = 0; k < n; ++k) added.push_back(fromStruct(st, in[k]));
  st.buttons.insert(st.buttons.begin() + at, added.begin(), added.end());
  if (st.pressed >= at) st.pressed += n;
  if (st.hot >= at) st.hot += n;
  changed(hwnd, st);
  return true;
}

void erase(HWND hwnd, ToolbarState& st, int index) {
  st.buttons.erase(st.buttons.begin() + index);
  if (st.pressed == index) {
    st.pressed = -1;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  if (st.pressed > index) --st.pressed;
  if (st.hot == index) st.hot = -1;
  if (st.hot > index) --st.hot;
  changed(hwnd, st);
}

// The bitmap strip is cut at the bitmap width; its count (wParam) is not needed for that.
int addBitmap(ToolbarState& st, const TBADDBITMAP* in) {
  if (!in) return -1;
  HBITMAP strip = nullptr;
  bool loaded = false;
  if (in->hInst) {
    strip = LoadBitmap(in->hInst, MAKEINTRESOURCE(in->nID));
    loaded = true;
  } else {
    strip = reinterpret_cast<HBITMAP>(in->nID);
  }
  if (!strip) return -1;
  if (!st.ownImages)
    st.ownImages = ImageList_Create(st.bitmap.cx, st.bitmap.cy, ILC_COLOR24 | ILC_MASK, 4, 4);
  int first = ImageList_AddMasked(st.ownImages, strip, kBitmapBackground);
  if (loaded) DeleteObject(strip);
  return first;
}

int setButtonInfo(HWND hwnd, ToolbarState& st, int index, const TBBUTTONINFOA& in) {
  Button& b = st.buttons[static_cast<size_t>(index)];
  if (in.dwMask & TBIF_COMMAND) b.command = in.idCommand;
  if (in.dwMask & TBIF_IMAGE) b.image = in.iImage;
  if (in.dwMask & TBIF_STATE) b.state = in.fsState;
  if (in.dwMask & TBIF_STYLE) b.style = in.fsStyle;
  if (in.dwMask & TBIF_LPARAM) b.data = in.lParam;
  if (in.dwMask & TBIF_SIZE) b.width = in.cx;
  if (in.dwMask & TBIF_TEXT) b.text = in.pszText ? in.pszText : "";
  changed(hwnd, st);
  return TRUE;
}

int getButtonInfo(HWND hwnd, const ToolbarState& st, int index, TBBUTTONINFOA& out) {
  const Button& b = st.buttons[static_cast<size_t>(index)];
  if (out.dwMask & TBIF_COMMAND) out.idCommand = b.command;
  if (out.dwMask & TBIF_IMAGE) out.iImage = b.image;
  if (out.dwMask & TBIF_STATE) out.fsState = b.state;
  if (out.dwMask & TBIF_STYLE) out.fsStyle = b.style;
  if (out.dwMask & TBIF_LPARAM) out.lParam = b.data;
  if (out.dwMask & TBIF_SIZE) {
    RECT r = buttonRect(hwnd, st, index);
    out.cx = static_cast<WORD>(r.right - r.left);
  }
  if ((out.dwMask & TBIF_TEXT) && out.pszText && out.cchText > 0) {
    size_t n = std::min(b.text.size(), static_cast<size_t>(out.cchText - 1));
    std::memcpy(out.pszText, b.text.data(), n);
    out.pszText[n] = '\0';
  }
  return index;
}

// Strings for TB_ADDSTRING: a resource string (split at its first character) or a list of
// NUL-terminated strings ending with an empty one.
int addStrings(ToolbarState& st, HINSTANCE instance, LPARAM value) {
  int first = static_cast<int>(st.strings.size());
  if (instance) {
    char buffer[1024] = {};
    int n = LoadString(instance, static_cast<UINT>(value), buffer, sizeof buffer);
    if (n <= 0) return -1;
    char delimiter = buffer[n - 1];
    std::string all(buffer, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t at; (at = all.find(delimiter, start)) != std::string::npos; start = at + 1)
      st.strings.push_back(all.substr(start, at - start));
    return first;
  }
  auto* p = reinterpret_cast<const char*>(value);
  if (!p) return -1;
  while (*p) {
    st.strings.emplace_back(p);
    p += std::strlen(p) + 1;
  }
  return first;
}

// TTN_GETDISPINFO from our tooltip: the parent answers TBN_GETINFOTIP or the tooltip's own
// question, passed on to it.
void tipText(HWND hwnd, ToolbarState& st, NMTTDISPINFOA& info) {
  char buffer[INFOTIPSIZE] = {};
  NMTBGETINFOTIPA ask{};
  ask.pszText = buffer;
  ask.cchTextMax = sizeof buffer;
  ask.iItem = static_cast<int>(info.hdr.idFrom);
  int index = indexOfCommand(st, ask.iItem);
  if (index >= 0) ask.lParam = static_cast<LPARAM>(st.buttons[static_cast<size_t>(index)].data);
  notify(hwnd, st, TBN_GETINFOTIPA, &ask.hdr);
  buffer[sizeof buffer - 1] = '\0';
  if (buffer[0]) {
    st.tipText = buffer;
    info.lpszText = st.tipText.data();
    return;
  }
  HWND target = notifyWindow(hwnd, st);
  if (target) SendMessage(target, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

void createTooltip(HWND hwnd, ToolbarState& st) {
  st.tooltip = CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, hwnd, nullptr,
                              nullptr, nullptr);
  st.ownTooltip = st.tooltip != nullptr;
}

void relayToTooltip(HWND hwnd, const ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!st.tooltip) return;
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  SendMessage(st.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

BOOL setStateBit(HWND hwnd, ToolbarState& st, int command, BYTE bit, bool on) {
  int i = indexOfCommand(st, command);
  if (i < 0) return FALSE;
  Button& b = st.buttons[static_cast<size_t>(i)];
  BYTE old = b.state;
  b.state = on ? (b.state | bit) : (b.state & ~bit);
  if (bit == TBSTATE_HIDDEN && old != b.state)
    changed(hwnd, st);
  else
    InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT stateBit(const ToolbarState& st, int command, BYTE bit) {
  int i = indexOfCommand(st, command);
  if (i < 0) return -1;
  return (st.buttons[static_cast<size_t>(i)].state & bit) ? TRUE : FALSE;
}

// ---- window messages ----

LRESULT onMouseMove(HWND hwnd, ToolbarState& st, POINT pt) {
  int under = buttonAt(hwnd, st, pt);
  if (valid(st, st.pressed)) {
    bool inside = under == st.pressed;
    if (inside != st.pressedInside) {
      st.pressedInside = inside;
      InvalidateRect(hwnd, nullptr, TRUE);
    }
  } else if (styleOf(hwnd) & TBSTYLE_FLAT) {
    bool usable = valid(st, under) && !separator(st.buttons[static_cast<size_t>(under)]) &&
                  enabled(st.buttons[static_cast<size_t>(under)]);
    setHot(hwnd, st, usable ? under : -1);
  }
  return 0;
}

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
  if (hdr && hdr->hwndFrom == st.tooltip && hdr->code == TTN_GETDISPINFOA) {
    tipText(hwnd, st, *reinterpret_cast<NMTTDISPINFOA*>(lParam));
    return 0;
  }
  HWND target = notifyWindow(hwnd, st);
  return target ? SendMessage(target, WM_NOTIFY, wParam, lParam) : 0;
}

// The window messages the toolbar answers itself; nothing for the others.
std::optional<LRESULT> windowMessage(HWND hwnd, ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_CREATE:
      if (styleOf(hwnd) & TBSTYLE_TOOLTIPS) createTooltip(hwnd, st);
      autoSize(hwnd, st);
      return 0;
    case WM_SETFONT:
      st.font = reinterpret_cast<HFONT>(wParam);
      changed(hwnd, st);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st.font);
    case WM_SIZE:
    case WM_STYLECHANGED:
      changed(hwnd, st);
      return 0;
    case WM_MOUSEMOVE:
      relayToTooltip(hwnd, st, msg, wParam, lParam);
      return onMouseMove(hwnd, st, pt);
    case WM_TIMER:
      if (wParam == kLeaveTimer) checkLeave(hwnd, st);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      relayToTooltip(hwnd, st, msg, wParam, lParam);
      mouseDown(hwnd, st, pt);
      return 0;
    case WM_LBUTTONUP:
      relayToTooltip(hwnd, st, msg, wParam, lParam);
      mouseUp(hwnd, st, pt);
      return 0;
    case WM_CAPTURECHANGED:
      return onCaptureChanged(hwnd, st, reinterpret_cast<HWND>(lParam));
    case WM_NOTIFY:
      return onNotify(hwnd, st, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd, st);
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- the buttons ----

LRESULT getButton(const ToolbarState& st, int index, TBBUTTON* out) {
  if (!valid(st, index) || !out) return FALSE;
  toStruct(st.buttons[static_cast<size_t>(index)], *out);
  return TRUE;
}

LRESULT setCommandId(HWND hwnd, ToolbarState& st, int index, int id) {
  if (!valid(st, index)) return FALSE;
  st.buttons[static_cast<size_t>(index)].command = id;
  syncTools(hwnd, st);
  return TRUE;
}

LRESULT getButtonText(const ToolbarState& st, int id, char* out) {
  int i = indexOfCommand(st, id);
  if (i < 0) return -1;
  const std::string& text = st.buttons[static_cast<size_t>(i)].text;
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

LRESULT buttonInfo(HWND hwnd, ToolbarState& st, bool set, WPARAM wParam, TBBUTTONINFOA* info) {
  LRESULT failure = set ? FALSE : -1;
  if (!info || info->cbSize < sizeof(TBBUTTONINFOA)) return failure;
  int i =
      (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wParam) : indexOfCommand(st, static_cast<int>(wParam));
  if (!valid(st, i)) return failure;
  return set ? setButtonInfo(hwnd, st, i, *info) : getButtonInfo(hwnd, st, i, *info);
}

LRESULT hitTest(HWND hwnd, const ToolbarState& st, const POINT* pt) {
  if (!pt) return -1;
  int i = buttonAt(hwnd, st, *pt);
  if (i < 0) return -1;
  // A separator answers with its index made negative, as the hit-test rule has it.
  return separator(st.buttons[static_cast<size_t>(i)]) ? -i - 1 : i;
}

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
  int index = static_cast<int>(wParam);
  switch (msg) {
    case TB_BUTTONSTRUCTSIZE:
      return 0;
    case TB_ADDBUTTONSA:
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
  UINT msg;
  BYTE bit;
  bool sets;  // TB_ENABLEBUTTON ... (else a TB_IS... question)
};
constexpr StateMessage kStateMessages[] = {
    {TB_ENABLEBUTTON, TBSTATE_ENABLED, true},        {TB_CHECKBUTTON, TBSTATE_CHECKED, true},
    {TB_PRESSBUTTON, TBSTATE_PRESSED, true},         {TB_HIDEBUTTON, TBSTATE_HIDDEN, true},
    {TB_INDETERMINATE, TBSTATE_INDETERMINATE, true}, {TB_ISBUTTONENABLED, TBSTATE_ENABLED, false},
    {TB_ISBUTTONCHECKED, TBSTATE_CHECKED, false},    {TB_ISBUTTONPRESSED, TBSTATE_PRESSED, false},
    {TB_ISBUTTONHIDDEN, TBSTATE_HIDDEN, false},      {TB_ISBUTTONINDETERMINATE, TBSTATE_INDETERMINATE, false},
};

LRESULT setState(HWND hwnd, ToolbarState& st, int id, BYTE state) {
  int i = indexOfCommand(st, id);
  if (i < 0) return FALSE;
  st.buttons[static_cast<size_t>(i)].state = state;
  changed(hwnd, st);
  return TRUE;
}

// The state bits of a button by its command id; nothing for other messages.
std::optional<LRESULT> stateMessage(HWND hwnd, ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int id = static_cast<int>(wParam);
  for (const StateMessage& m : kStateMessages)
    if (m.msg == msg)
      return m.sets ? setStateBit(hwnd, st, id, m.bit, LOWORD(lParam) != 0) : stateBit(st, id, m.bit);
  switch (msg) {
    case TB_SETSTATE:
      return setState(hwnd, st, id, static_cast<BYTE>(LOWORD(lParam)));
    case TB_GETSTATE: {
      int i = indexOfCommand(st, id);
      return i < 0 ? -1 : st.buttons[static_cast<size_t>(i)].state;
    }
    default:
      return std::nullopt;
  }
}

// ---- images ----

LRESULT setBitmapSize(HWND hwnd, ToolbarState& st, SIZE size) {
  if (st.ownImages && ImageList_GetImageCount(st.ownImages) > 0) return FALSE;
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
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT setImageList(HWND hwnd, ToolbarState& st, UINT msg, HIMAGELIST list) {
  HIMAGELIST* slot = msg == TB_SETIMAGELIST      ? &st.images
                     : msg == TB_SETHOTIMAGELIST ? &st.hotImages
                                                 : &st.disabledImages;
  HIMAGELIST old = *slot;
  *slot = list;
  if (msg == TB_SETIMAGELIST) st.imagesGiven = list != nullptr;
  changed(hwnd, st);
  return reinterpret_cast<LRESULT>(old);
}

// Bitmaps and image lists; nothing for other messages.
std::optional<LRESULT> imageMessage(HWND hwnd, ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TB_ADDBITMAP: {
      int first = addBitmap(st, reinterpret_cast<const TBADDBITMAP*>(lParam));
      changed(hwnd, st);
      return first;
    }
    case TB_SETBITMAPSIZE:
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
  if (!valid(st, index) || !out) return FALSE;
  *out = buttonRect(hwnd, st, index);
  return TRUE;
}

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
      st.buttonSize = {LOWORD(lParam), HIWORD(lParam)};
      changed(hwnd, st);
      return TRUE;
    case TB_GETBUTTONSIZE: {
      SIZE size = commonSize(hwnd, st);
      return MAKELRESULT(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
    }
    case TB_AUTOSIZE:
      autoSize(hwnd, st);
      changed(hwnd, st);
      return 0;
    case TB_GETMAXSIZE:
      if (!lParam) return FALSE;
      *reinterpret_cast<SIZE*>(lParam) = totalSize(hwnd, st);
      return TRUE;
    case TB_GETROWS:
      return rows(hwnd, st);
    case TB_SETINDENT:
      st.indent = index;
      changed(hwnd, st);
      return TRUE;
    case TB_SETSTYLE:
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
  if (st.ownTooltip && IsWindow(st.tooltip) && st.tooltip != tooltip) DestroyWindow(st.tooltip);
  st.tooltip = tooltip;
  st.ownTooltip = false;
  syncTools(hwnd, st);
  return 0;
}

LRESULT setNotifyWindow(HWND hwnd, ToolbarState& st, HWND parent) {
  HWND old = notifyWindow(hwnd, st);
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

void releaseOnDestroy(HWND hwnd, ToolbarState& st) {
  if (st.ownTooltip && IsWindow(st.tooltip)) DestroyWindow(st.tooltip);
  st.tooltip = nullptr;
  KillTimer(hwnd, kLeaveTimer);
}

}  // namespace

LRESULT CALLBACK toolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) g_states.create(hwnd);
  ToolbarState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_DESTROY) releaseOnDestroy(hwnd, *st);
  if (msg == WM_NCDESTROY) {
    if (st->ownImages) ImageList_Destroy(st->ownImages);
    g_states.destroy(hwnd);
  }
  if (msg == WM_DESTROY || msg == WM_NCDESTROY) return DefWindowProc(hwnd, msg, wParam, lParam);
  for (auto handler :
       {windowMessage, buttonMessage, stateMessage, imageMessage, layoutMessage, partnerMessage})
    if (std::optional<LRESULT> result = handler(hwnd, *st, msg, wParam, lParam)) return *result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
