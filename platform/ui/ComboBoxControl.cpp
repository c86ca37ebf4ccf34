// The combo box: a field (an edit control, or the chosen item for drop-down lists) with a list
// that drops down in a pop-up window, or stays below the field for simple combo boxes. An open list
// longer than its rows has a scroll bar and scrolls with the wheel and with the keys (arrows, Page
// Up and Down, Home, End, typed letters), which move its highlight; Enter chooses the highlighted
// item and Escape closes the list. While it is open the combo box asks a dialog for those two keys.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/WinText.h"
#include "platform/ui/ComboBoxEdit.h"
#include "platform/ui/ComboBoxList.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/ScrollBars.h"

namespace skarn::controls {

namespace {

// The id of the edit child. onEditCommand recognises the field's WM_COMMAND notifications by this
// id.
constexpr int kEditId = 1001;
ControlStates<ComboState> g_states;
// Lets popupProc, which receives only the pop-up's handle, reach the combo box's state.
ControlStates<HWND> g_popupOwners;  // pop-up list -> its combo box

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
DWORD kindOf(HWND hwnd) {
  // The two low style bits select CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST.
  return styleOf(hwnd) & 0x3;
}
bool ownerDrawn(HWND hwnd) {
  return styleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
}
// Owner-drawn combo boxes store text only with CBS_HASSTRINGS. Otherwise each item keeps the
// lParam it was added with as its data.
bool hasStrings(HWND hwnd) {
  return !ownerDrawn(hwnd) || (styleOf(hwnd) & CBS_HASSTRINGS);
}
int buttonWidth() {
  return GetSystemMetrics(SM_CXVSCROLL);
}

int textHeight(HWND hwnd, const ComboState& st) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return tm.tmHeight;
}

// The height is cached and 0 means not yet measured. Owner-drawn boxes ask the parent once through
// WM_MEASUREITEM, starting from the text height, and get at least 1 pixel. onSetFont clears the
// cache only for boxes that are not owner-drawn.
int itemHeight(HWND hwnd, ComboState& st) {
  if (st.itemHeight > 0) return st.itemHeight;
  st.itemHeight = textHeight(hwnd, st);
  if (ownerDrawn(hwnd)) {
    MEASUREITEMSTRUCT mis{
        ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, 0, static_cast<UINT>(st.itemHeight), 0};
    SendMessage(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    st.itemHeight = std::max<int>(1, static_cast<int>(mis.itemHeight));
  }
  return st.itemHeight;
}

RECT fieldRect(HWND hwnd, const ComboState& st) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The field is the top strip of the client area, cut to the client height if the window is
  // shorter than fieldHeight.
  return {0, 0, rc.right, std::min<LONG>(rc.bottom, st.fieldHeight)};
}

void drawItem(HWND combo, ComboState& st, HDC dc, RECT r, int index, bool selected, bool field) {
  if (ownerDrawn(combo)) {
    UINT state = (selected ? ODS_SELECTED : 0) | (field ? ODS_COMBOBOXEDIT : 0) |
                 (field && st.focused ? ODS_FOCUS : 0) | (IsWindowEnabled(combo) ? 0 : ODS_DISABLED);
    DRAWITEMSTRUCT dis{ODT_COMBOBOX,
                       static_cast<UINT>(GetDlgCtrlID(combo)),
                       static_cast<UINT>(index),
                       ODA_DRAWENTIRE,
                       state,
                       combo,
                       dc,
                       r,
                       index >= 0 && index < count(st) ? st.items[static_cast<size_t>(index)].data : 0};
    SendMessage(GetParent(combo), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetTextColor(dc, GetSysColor(!IsWindowEnabled(combo) ? COLOR_GRAYTEXT
                               : selected              ? COLOR_HIGHLIGHTTEXT
                                                       : COLOR_WINDOWTEXT));
  // An invalid index still gets the highlight fill but no text.
  if (index < 0 || index >= count(st)) return;
  RECT t = r;
  t.left += 2;
  DrawText(dc, st.items[static_cast<size_t>(index)].text.c_str(), -1, &t,
           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void drawList(HWND combo, ComboState& st, HDC dc, RECT area) {
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  int h = itemHeight(combo, st);
  for (int i = st.top; i < count(st); ++i) {
    RECT r{area.left, area.top + (i - st.top) * h, area.right, area.top + (i - st.top + 1) * h};
    if (r.top >= area.bottom) break;
    // While the list is open the highlight marks the hot item. Otherwise it marks the chosen one,
    // which a simple combo box shows in its fixed list.
    drawItem(combo, st, dc, r, i, i == (st.dropped ? st.hot : st.current), false);
  }
  SelectObject(dc, old);
}

void setEditText(ComboState& st) {
  if (!st.edit) return;
  // `writingField` keeps the EN_CHANGE caused by this SetWindowText from running followTypedText
  // and moving the highlight.
  st.writingField = true;
  SetWindowText(st.edit, st.current >= 0 && st.current < count(st)
                             ? st.items[static_cast<size_t>(st.current)].text.c_str()
                             : "");
  st.writingField = false;
}

void refresh(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
}

void closeUp(HWND combo, ComboState& st, bool accept) {
  if (!st.dropped) return;
  // `dropped` is cleared before capture is released, so the WM_CAPTURECHANGED the pop-up gets does
  // not call closeUp a second time.
  st.dropped = false;
  if (GetCapture() == st.popup) ReleaseCapture();
  ShowWindow(st.popup, SW_HIDE);
  if (accept && st.hot >= 0 && (st.hot != st.current || st.edit)) {
    // A field typed into shows the chosen item whole, even when it was chosen already.
    const bool changed = st.hot != st.current;
    st.current = st.hot;
    setEditText(st);
    if (changed) notifyParent(combo, CBN_SELCHANGE);
  }
  // Parents see CBN_SELCHANGE (when the choice changed), then CBN_SELENDOK or CBN_SELENDCANCEL,
  // then CBN_CLOSEUP, in that order.
  notifyParent(combo, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  refresh(combo);
  notifyParent(combo, CBN_CLOSEUP);
}

void dropDown(HWND combo, ComboState& st) {
  if (st.dropped || kindOf(combo) == CBS_SIMPLE || !st.popup) return;
  notifyParent(combo, CBN_DROPDOWN);
  RECT wr;
  GetWindowRect(combo, &wr);
  int h = itemHeight(combo, st);
  int rows = std::clamp(count(st), 1, kVisibleItems);
  // The list shows up to kVisibleItems rows, but a creation height larger than one row caps it.
  // With 16-pixel rows, three items and listHeight 200, the height is min(200, 3 * 16 + 2) = 50
  // and rows is 3.
  int height = st.listHeight > h ? std::min(st.listHeight, rows * h + 2) : rows * h + 2;
  st.rows = std::max(1, (height - 2) / h);
  int width = std::max<int>(wr.right - wr.left, st.droppedWidth);
  st.hot = st.current;
  // Scrolls so the chosen item is the last visible row. With current 10, 6 rows and 30 items, top
  // is 5. No choice (-1) clamps to 0.
  st.top = std::clamp(st.current - st.rows + 1, 0, std::max(0, count(st) - st.rows));
  st.dropped = true;
  LONG style = GetWindowLong(st.popup, GWL_STYLE) & ~static_cast<LONG>(WS_VSCROLL);
  // A scroll bar is added only when the items outnumber the rows. SWP_FRAMECHANGED applies the
  // changed style when the window is placed.
  if (count(st) > st.rows) style |= static_cast<LONG>(WS_VSCROLL);
  SetWindowLong(st.popup, GWL_STYLE, style);
  SetWindowPos(st.popup, HWND_TOP, wr.left, wr.bottom, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  syncScrollBar(st);
  InvalidateRect(st.popup, nullptr, TRUE);
  // Capture sends clicks anywhere on screen to the pop-up, which closes the list when they fall
  // outside it.
  SetCapture(st.popup);
  refresh(combo);
}

void select(HWND combo, ComboState& st, int index, bool notify) {
  if (count(st) == 0) return;
  // Out-of-range indexes are clamped to the first or last item. Choosing the item already chosen
  // sends nothing.
  index = std::clamp(index, 0, count(st) - 1);
  if (index == st.current) return;
  st.current = st.hot = index;
  setEditText(st);
  refresh(combo);
  if (notify) {
    notifyParent(combo, CBN_SELCHANGE);
    // CBN_SELENDOK is sent here only for a closed list. An open list sends it from closeUp.
    if (!st.dropped) notifyParent(combo, CBN_SELENDOK);
  }
}

int find(HWND hwnd, const ComboState& st, int after, const char* text, bool exact) {
  int n = count(st);
  size_t len = text ? std::strlen(text) : 0;
  // The search is circular, starting after `after` and ending with `after` itself. With 5 items
  // and after 3, the order is 4, 0, 1, 2, 3. A negative `after` starts at 0, and an empty list
  // returns CB_ERR at once.
  for (int k = 1; k <= n; ++k) {
    int i = ((after < 0 ? -1 : after) + k) % n;
    const ComboItem& item = st.items[static_cast<size_t>(i)];
    if (!hasStrings(hwnd)) {
      // Without strings the text pointer is compared with each item's data as a number.
      if (item.data == reinterpret_cast<ULONG_PTR>(text)) return i;
      continue;
    }
    if (exact ? _stricmp(item.text.c_str(), text) == 0 : _strnicmp(item.text.c_str(), text, len) == 0)
      return i;
  }
  return static_cast<int>(CB_ERR);
}

void paint(HWND hwnd, ComboState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  RECT field = fieldRect(hwnd, st);
  paintBackground(hwnd, dc, WM_CTLCOLORSTATIC, rc);
  RECT box = field;
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (kindOf(hwnd) != CBS_SIMPLE) {
    RECT button{box.right - buttonWidth(), box.top, box.right, box.bottom};
    DrawEdge(dc, &button, st.dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // A downward triangle 8 pixels wide and 4 high, drawn with the null pen so only the brush
    // fills it.
    POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    HGDIOBJ ob = SelectObject(dc, GetSysColorBrush(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, tri, 3);
    SelectObject(dc, ob);
    SelectObject(dc, op);
    // The field's inside ends where the button starts, so the chosen item is not drawn under it.
    box.right = button.left;
  }
  if (kindOf(hwnd) == CBS_DROPDOWNLIST) {
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
    SetBkMode(dc, TRANSPARENT);
    RECT item = box;
    InflateRect(&item, -1, -1);
    // The chosen item is shown highlighted only while the box has focus and the list is closed.
    drawItem(hwnd, st, dc, item, st.current, st.focused && !st.dropped, true);
    if (st.focused && !st.dropped && !ownerDrawn(hwnd)) DrawFocusRect(dc, &item);
    SelectObject(dc, old);
  }
  if (kindOf(hwnd) == CBS_SIMPLE) {
    RECT list{0, field.bottom, rc.right, rc.bottom};
    DrawEdge(dc, &list, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    drawList(hwnd, st, dc, list);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK popupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND* combo = g_popupOwners.get(hwnd);
  ComboState* st = combo ? g_states.get(*combo) : nullptr;
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  RECT rc;
  GetClientRect(hwnd, &rc);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  bool inside = PtInRect(&rc, p);
  // The row under the pointer is worked out for every message but is used only for mouse messages.
  // With top 4, 16-pixel rows and y 40, it is item 6.
  int at = st->top + p.y / std::max(1, itemHeight(*combo, *st));
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // The pop-up is never activated, so focus stays with the combo box or its field.
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
      // A scroll-bar thumb drag in progress takes the mouse moves instead of the highlight.
      if (st->dragFrom >= 0) {
        dragThumb(hwnd, *st, p.y);
        return 0;
      }
      if (inside && at < count(*st) && at != st->hot) {
        st->hot = at;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      // Because the pop-up holds capture, a click outside it arrives here. It closes the list
      // without choosing unless it hit the scroll bar.
      if (!inside && !pressScrollBar(hwnd, *st, p)) closeUp(*combo, *st, false);
      return 0;
    case WM_LBUTTONUP:
      if (st->dragFrom >= 0) {
        st->dragFrom = -1;
        return 0;
      }
      if (inside && at < count(*st)) {
        st->hot = at;
        closeUp(*combo, *st, true);
      }
      return 0;
    case WM_VSCROLL:
      return onListScroll(*st, wParam);
    case WM_MOUSEWHEEL:
      return onListWheel(*st, wParam);
    case WM_CAPTURECHANGED:
      // Capture taken by another window closes the list without choosing.
      if (reinterpret_cast<HWND>(lParam) != hwnd && st->dropped) closeUp(*combo, *st, false);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      drawList(*combo, *st, dc, rc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      g_popupOwners.destroy(hwnd);
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void createParts(HWND hwnd, ComboState& st, int height) {
  // The field is the text height plus 6 pixels, and the rest of the creation height becomes the
  // list's height. Height 150 with 16-pixel text gives field 22 and list 128.
  st.fieldHeight = textHeight(hwnd, st) + 6;
  st.listHeight = std::max(0, height - st.fieldHeight);
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (kindOf(hwnd) != CBS_DROPDOWNLIST) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    if (styleOf(hwnd) & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
    if (styleOf(hwnd) & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
    // The edit field sits 3 pixels inside the border and stops short of the drop-down button when
    // there is one.
    int right = kindOf(hwnd) == CBS_SIMPLE ? rc.right - 2 : rc.right - 2 - buttonWidth();
    st.edit = CreateWindowEx(0, "Edit", "", editStyle, 3, 3, std::max(0, right - 3), st.fieldHeight - 6, hwnd,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), nullptr, nullptr);
    if (kindOf(hwnd) == CBS_DROPDOWN) passListKeysToCombo(st.edit);
  }
  if (kindOf(hwnd) != CBS_SIMPLE) {
    // The pop-up class is registered once per process, on the first combo box with a drop-down
    // part.
    static bool registered = [] {
      WNDCLASS wc{};
      wc.style = CS_GLOBALCLASS;
      wc.lpfnWndProc = popupProc;
      wc.lpszClassName = "ComboLBox";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    st.popup = CreateWindowEx(WS_EX_TOOLWINDOW, "ComboLBox", "", WS_POPUP | WS_BORDER, 0, 0, 10, 10, hwnd,
                              nullptr, nullptr, nullptr);
    *g_popupOwners.create(st.popup) = hwnd;
    // The window is cut to the field's height. keepFieldHeight lets this size through because it
    // equals fieldHeight.
    SetWindowPos(hwnd, nullptr, 0, 0, rc.right, st.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---- message handlers ----

LRESULT onNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The state is created before the default procedure runs, so later creation messages find it.
  g_states.create(hwnd);
  // Scroll-bar styles are meant for the list; the field itself has no scroll bars.
  SetWindowLong(hwnd, GWL_STYLE,
                GetWindowLong(hwnd, GWL_STYLE) & ~static_cast<LONG>(WS_VSCROLL | WS_HSCROLL));
  return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

// The pop-up is destroyed here, while the combo box's state still exists for popupProc.
LRESULT onDestroy(ComboState& st) {
  if (st.popup) DestroyWindow(st.popup);
  st.popup = nullptr;
  return 0;
}

LRESULT onSetFont(HWND hwnd, ComboState& st, WPARAM wParam, LPARAM lParam) {
  st.font = reinterpret_cast<HFONT>(wParam);
  // A new font changes text rows, so the cached height is cleared. Owner-drawn heights come from
  // the parent and are kept.
  st.itemHeight = ownerDrawn(hwnd) ? st.itemHeight : 0;
  if (st.edit) SendMessage(st.edit, WM_SETFONT, wParam, lParam);
  if (LOWORD(lParam)) refresh(hwnd);
  return 0;
}

LRESULT onSetFocus(HWND hwnd, ComboState& st) {
  st.focused = true;
  // With an edit field, keyboard focus goes straight on to the field.
  if (st.edit) SetFocus(st.edit);
  refresh(hwnd);
  notifyParent(hwnd, CBN_SETFOCUS);
  return 0;
}

LRESULT onKillFocus(HWND hwnd, ComboState& st) {
  st.focused = false;
  // Losing focus closes an open list without choosing.
  closeUp(hwnd, st, false);
  refresh(hwnd);
  notifyParent(hwnd, CBN_KILLFOCUS);
  return 0;
}

// Text typed while the list is open highlights the first item it begins.
void followTypedText(HWND hwnd, ComboState& st) {
  if (!st.dropped || st.writingField || !hasStrings(hwnd)) return;
  std::string text(static_cast<size_t>(GetWindowTextLength(st.edit)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(st.edit, text.data(), static_cast<int>(text.size()))));
  // Empty text clears the highlight instead of searching.
  int found = text.empty() ? -1 : find(hwnd, st, -1, text.c_str(), false);
  if (found >= 0) {
    highlight(st, found);
    return;
  }
  st.hot = -1;
  InvalidateRect(st.popup, nullptr, TRUE);
}

// Notifications from the edit field become the combo box's own.
LRESULT onEditCommand(HWND hwnd, ComboState& st, WPARAM wParam) {
  if (LOWORD(wParam) == kEditId) {
    // The highlight moves before CBN_EDITCHANGE is sent, so a parent asking CB_GETCURSEL then gets
    // the new highlight.
    if (HIWORD(wParam) == EN_CHANGE) followTypedText(hwnd, st);
    if (HIWORD(wParam) == EN_CHANGE) notifyParent(hwnd, CBN_EDITCHANGE);
    if (HIWORD(wParam) == EN_UPDATE) notifyParent(hwnd, CBN_EDITUPDATE);
  }
  return 0;
}

LRESULT onSetText(HWND hwnd, ComboState& st, LPARAM lParam) {
  // With an edit field the text is simply set. Otherwise only an exact, case-insensitive item
  // match is accepted, and it is chosen without notification. With no match the choice is
  // unchanged and CB_ERR is returned.
  if (st.edit) return SetWindowText(st.edit, reinterpret_cast<const char*>(lParam));
  if (int found = find(hwnd, st, -1, reinterpret_cast<const char*>(lParam), true); found >= 0) {
    st.current = found;
    refresh(hwnd);
    return TRUE;
  }
  return CB_ERR;
}

// WM_GETTEXT and WM_GETTEXTLENGTH: the edit field's text, or the chosen item's.
LRESULT getText(const ComboState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (st.edit) return SendMessage(st.edit, msg, wParam, lParam);
  std::string text = st.current >= 0 ? st.items[static_cast<size_t>(st.current)].text : "";
  if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
  auto* out = reinterpret_cast<char*>(lParam);
  if (!out || wParam == 0) return 0;
  // At most wParam - 1 bytes are copied and the text is always terminated. With wParam 4, "Apple"
  // becomes "App" and 3 is returned.
  size_t n = std::min<size_t>(text.size(), wParam - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT onButtonDown(HWND hwnd, ComboState& st, LPARAM lParam) {
  if (kindOf(hwnd) == CBS_SIMPLE) {
    RECT field = fieldRect(hwnd, st);
    // The 2 pixels are the list's top border. With field bottom 22, y 40 and 16-pixel rows, the
    // row is (40 - 24) / 16 = 1, counted from `top`.
    int at = st.top + (GET_Y_LPARAM(lParam) - field.bottom - 2) / std::max(1, itemHeight(hwnd, st));
    if (GET_Y_LPARAM(lParam) > field.bottom && at < count(st)) select(hwnd, st, at, true);
    return 0;
  }
  SetFocus(hwnd);
  // A click on the field toggles the list and gives up the choice when closing it.
  if (st.dropped)
    closeUp(hwnd, st, false);
  else
    dropDown(hwnd, st);
  return 0;
}

// An open list takes Enter and Escape before the dialog does.
LRESULT dialogCode(const ComboState& st, const MSG* key) {
  LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // Enter and Escape are claimed only while the list is open. A closed combo box leaves them to
  // the dialog's default and cancel buttons.
  if (st.dropped && key && key->message == WM_KEYDOWN &&
      (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE))
    code |= DLGC_WANTALLKEYS;
  return code;
}

LRESULT onKeyDown(HWND hwnd, ComboState& st, WPARAM vk) {
  bool alt = GetKeyState(VK_MENU) < 0;
  // F4 and Alt+Up or Alt+Down toggle the list, and closing it this way keeps the highlighted item.
  if (vk == VK_F4 || ((vk == VK_DOWN || vk == VK_UP) && alt)) {
    if (st.dropped)
      closeUp(hwnd, st, true);
    else
      dropDown(hwnd, st);
    return 0;
  }
  if (st.dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    closeUp(hwnd, st, vk == VK_RETURN);
    return 0;
  }
  // A page is one row less than the visible rows. Home and End step by the whole count so clamping
  // lands on the first or last item: from item 3, Home gives 3 - count, clamped to 0.
  int page = std::max(1, st.dropped ? st.rows - 1 : kVisibleItems - 1);
  int step = vk == VK_UP      ? -1
             : vk == VK_DOWN  ? 1
             : vk == VK_PRIOR ? -page
             : vk == VK_NEXT  ? page
             : vk == VK_HOME  ? -count(st)
             : vk == VK_END   ? count(st)
                              : 0;
  if (!step) return 0;
  if (st.dropped) {
    // With nothing highlighted, End goes to the last item and every other key to the first.
    highlight(st, st.hot < 0 ? (vk == VK_END ? count(st) - 1 : 0) : st.hot + step);
    return 0;
  }
  // With nothing chosen, any movement key chooses item 0 rather than stepping from it.
  select(hwnd, st, st.current < 0 ? 0 : st.current + step, true);
  return 0;
}

// A drop-down list chooses the next item that starts with the character typed (a character beyond
// ASCII once all its bytes have come).
LRESULT onChar(HWND hwnd, ComboState& st, WPARAM byte) {
  if (kindOf(hwnd) != CBS_DROPDOWNLIST || !hasStrings(hwnd)) return 0;
  // Control characters clear the typed prefix, so the next letter starts a new search.
  if (byte < 0x20) {
    st.typed.reset();
    return 0;
  }
  std::string prefix = st.typed.add(static_cast<unsigned char>(byte));
  if (prefix.empty()) return 0;
  // The search starts after the current item, so pressing the same letter again moves on to the
  // next item with that start.
  int found = find(hwnd, st, st.dropped ? st.hot : st.current, prefix.c_str(), false);
  if (found >= 0 && st.dropped)
    highlight(st, found);
  else if (found >= 0)
    select(hwnd, st, found, true);
  return 0;
}

LRESULT addString(HWND hwnd, ComboState& st, UINT msg, int index, LPARAM lParam) {
  ComboItem item;
  if (hasStrings(hwnd))
    item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  else
    item.data = static_cast<ULONG_PTR>(lParam);
  // CB_INSERTSTRING with an index out of range, such as -1, appends. It is never sorted.
  int at = msg == CB_INSERTSTRING && index >= 0 && index <= count(st) ? index : count(st);
  if (msg == CB_ADDSTRING && (styleOf(hwnd) & CBS_SORT) && hasStrings(hwnd)) {
    at = 0;
    // With CBS_SORT a new item goes after every item that compares equal or lower, ignoring case,
    // so equal items keep the order they were added.
    while (at < count(st) && _stricmp(st.items[static_cast<size_t>(at)].text.c_str(), item.text.c_str()) <= 0)
      ++at;
  }
  st.items.insert(st.items.begin() + at, std::move(item));
  // The chosen index is moved so it still names the same item.
  if (st.current >= at) ++st.current;
  refresh(hwnd);
  return at;
}

LRESULT deleteString(HWND hwnd, ComboState& st, int index) {
  st.items.erase(st.items.begin() + index);
  // Deleting the chosen item leaves nothing chosen. Items after it move down one place. The
  // remaining count is returned.
  if (st.current == index) st.current = -1;
  if (st.current > index) --st.current;
  refresh(hwnd);
  return count(st);
}

LRESULT resetContent(HWND hwnd, ComboState& st) {
  st.items.clear();
  st.current = st.hot = -1;
  st.top = 0;
  if (st.edit) SetWindowText(st.edit, "");
  refresh(hwnd);
  return CB_OKAY;
}

// While the list is open its highlight is the selection.
LRESULT setCurrent(HWND hwnd, ComboState& st, int index, bool valid) {
  // An invalid index such as -1 clears the choice and the field and returns CB_ERR.
  st.current = valid ? index : -1;
  if (st.dropped && valid) highlight(st, index);
  if (st.dropped && !valid) st.hot = -1;
  setEditText(st);
  refresh(hwnd);
  return valid ? index : CB_ERR;
}

LRESULT getItemText(HWND hwnd, const ComboState& st, int index, LPARAM lParam) {
  const ComboItem& item = st.items[static_cast<size_t>(index)];
  if (!hasStrings(hwnd)) {
    // Without strings the item's data value is copied as raw bytes, and its size is returned.
    if (lParam) std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof item.data);
    return sizeof item.data;
  }
  // The terminator is copied too, so the caller's buffer must hold the length plus one. The
  // returned length leaves the terminator out.
  if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
  return static_cast<LRESULT>(item.text.size());
}

// CB_FINDSTRING, CB_FINDSTRINGEXACT and CB_SELECTSTRING.
LRESULT findString(HWND hwnd, ComboState& st, UINT msg, int after, LPARAM lParam) {
  if (st.items.empty()) return CB_ERR;
  int found = find(hwnd, st, after, reinterpret_cast<const char*>(lParam), msg == CB_FINDSTRINGEXACT);
  // CB_SELECTSTRING chooses the match through CB_SETCURSEL, which sends no notification.
  if (msg == CB_SELECTSTRING && found >= 0) SendMessage(hwnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  return found;
}

LRESULT showDropDown(HWND hwnd, ComboState& st, bool show) {
  if (show)
    dropDown(hwnd, st);
  else
    closeUp(hwnd, st, false);
  return TRUE;
}

LRESULT droppedWidth(HWND hwnd, const ComboState& st) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  // The reported width is never less than the combo box's own width.
  return std::max<int>(st.droppedWidth, wr.right - wr.left);
}

LRESULT droppedControlRect(HWND hwnd, const ComboState& st, LPARAM lParam) {
  if (!lParam) return CB_ERR;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  // The rectangle is in screen coordinates and includes the list's height below the field.
  wr.bottom += st.listHeight;
  *reinterpret_cast<RECT*>(lParam) = wr;
  return TRUE;
}

LRESULT setItemHeight(HWND hwnd, ComboState& st, WPARAM which, LPARAM height) {
  // Index -1 sets the field's height, and a combo box with a pop-up is resized to it. Any other
  // index sets the list rows' height, which is then used as-is without measuring.
  if (static_cast<int>(which) == -1) {
    st.fieldHeight = static_cast<int>(height);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    if (st.popup)
      SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, st.fieldHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else
    st.itemHeight = static_cast<int>(height);
  refresh(hwnd);
  return CB_OKAY;
}

LRESULT setTopIndex(HWND hwnd, ComboState& st, int index) {
  st.top = index;
  refresh(hwnd);
  return CB_OKAY;
}

// CB_LIMITTEXT, CB_GETEDITSEL, CB_SETEDITSEL: handed to the edit field.
LRESULT editFieldCommand(const ComboState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!st.edit) return msg == CB_LIMITTEXT ? FALSE : CB_ERR;
  if (msg == CB_LIMITTEXT) {
    SendMessage(st.edit, EM_LIMITTEXT, wParam, 0);
    return TRUE;
  }
  if (msg == CB_GETEDITSEL) return SendMessage(st.edit, EM_GETSEL, wParam, lParam);
  // Start and end are packed as signed 16-bit halves of lParam, so 0xFFFF in the high word becomes
  // -1.
  SendMessage(st.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
              static_cast<short>(HIWORD(lParam)));
  return TRUE;
}

LRESULT onEnable(HWND hwnd, const ComboState& st, WPARAM enable) {
  // The edit field is enabled or disabled along with the combo box.
  if (st.edit) EnableWindow(st.edit, static_cast<BOOL>(enable));
  refresh(hwnd);
  return 0;
}

// A combo box with a drop-down part is as tall as its field: a taller size given to it (a dialog
// template's, a view's layout) is the height its list may drop to. Were the window that tall, its
// paint would cover the controls below its field whenever it repainted alone (a focus change).
void keepFieldHeight(ComboState& st, WINDOWPOS& wp) {
  if (!st.popup || (wp.flags & SWP_NOSIZE) || wp.cy == st.fieldHeight) return;
  // A taller size raises the list's height, while a shorter one keeps it. With field 22 and cy
  // 150, listHeight becomes 128 and cy becomes 22.
  if (wp.cy > st.fieldHeight) st.listHeight = wp.cy - st.fieldHeight;
  wp.cy = st.fieldHeight;
}

// Window messages (creation, focus, text, keys, mouse, painting); false when not one of these.
bool windowMessage(HWND hwnd, ComboState& st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_CREATE:
      // The creation height is read before any resize has cut it to the field's height.
      createParts(hwnd, st, reinterpret_cast<CREATESTRUCT*>(lParam)->cy);
      return true;
    case WM_DESTROY:
      result = onDestroy(st);
      return true;
    case WM_WINDOWPOSCHANGING:
      // The WINDOWPOS is changed in place and the result stays 0.
      keepFieldHeight(st, *reinterpret_cast<WINDOWPOS*>(lParam));
      return true;
    case WM_SETFONT:
      result = onSetFont(hwnd, st, wParam, lParam);
      return true;
    case WM_GETFONT:
      result = reinterpret_cast<LRESULT>(st.font);
      return true;
    case WM_SETFOCUS:
      result = onSetFocus(hwnd, st);
      return true;
    case WM_KILLFOCUS:
      result = onKillFocus(hwnd, st);
      return true;
    case WM_COMMAND:
      result = onEditCommand(hwnd, st, wParam);
      return true;
    case WM_GETDLGCODE:
      result = dialogCode(st, reinterpret_cast<const MSG*>(lParam));
      return true;
    case WM_MOUSEWHEEL:
      result = onListWheel(st, wParam);
      return true;
    case WM_SETTEXT:
      result = onSetText(hwnd, st, lParam);
      return true;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      result = getText(st, msg, wParam, lParam);
      return true;
    case WM_LBUTTONDOWN:
      result = onButtonDown(hwnd, st, lParam);
      return true;
    case WM_KEYDOWN:
      result = onKeyDown(hwnd, st, wParam);
      return true;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam means Alt is held. Only Alt+Up and Alt+Down are taken, and all other
      // system keys go to the default procedure.
      if ((wParam != VK_DOWN && wParam != VK_UP) || !(lParam & (1 << 29))) return false;
      result = onKeyDown(hwnd, st, wParam);
      return true;
    case WM_CHAR:
      result = onChar(hwnd, st, wParam);
      return true;
    case WM_ENABLE:
      result = onEnable(hwnd, st, wParam);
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

// CB_ messages about the items; false when not one of these.
bool itemMessage(HWND hwnd, ComboState& st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  int index = static_cast<int>(wParam);
  // The same wParam is read as an item index for every CB_ message here, and `valid` is its range
  // check.
  bool valid = index >= 0 && index < count(st);
  switch (msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
      result = addString(hwnd, st, msg, index, lParam);
      return true;
    case CB_DELETESTRING:
      result = valid ? deleteString(hwnd, st, index) : CB_ERR;
      return true;
    case CB_RESETCONTENT:
      result = resetContent(hwnd, st);
      return true;
    case CB_GETCOUNT:
      result = count(st);
      return true;
    case CB_GETCURSEL:
      // While the list is open, the highlighted item counts as the selection.
      result = st.dropped ? st.hot : st.current;
      return true;
    case CB_SETCURSEL:
      result = setCurrent(hwnd, st, index, valid);
      return true;
    case CB_GETLBTEXT:
      result = valid ? getItemText(hwnd, st, index, lParam) : CB_ERR;
      return true;
    case CB_GETLBTEXTLEN:
      result = valid ? static_cast<LRESULT>(st.items[static_cast<size_t>(index)].text.size()) : CB_ERR;
      return true;
    case CB_GETITEMDATA:
      result = valid ? static_cast<LRESULT>(st.items[static_cast<size_t>(index)].data) : CB_ERR;
      return true;
    case CB_SETITEMDATA:
      if (valid) st.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
      result = valid ? CB_OKAY : CB_ERR;
      return true;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING:
      result = findString(hwnd, st, msg, index, lParam);
      return true;
    case CB_GETTOPINDEX:
      result = st.top;
      return true;
    case CB_SETTOPINDEX:
      // Only an existing index can become the top row.
      result = valid ? setTopIndex(hwnd, st, index) : CB_ERR;
      return true;
    default:
      return false;
  }
}

// CB_ messages about the list's look and the edit field; false when not one of these.
bool layoutMessage(HWND hwnd, ComboState& st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case CB_SHOWDROPDOWN:
      result = showDropDown(hwnd, st, wParam != 0);
      return true;
    case CB_GETDROPPEDSTATE:
      result = st.dropped;
      return true;
    case CB_SETDROPPEDWIDTH:
      st.droppedWidth = static_cast<int>(wParam);
      result = st.droppedWidth;
      return true;
    case CB_GETDROPPEDWIDTH:
      result = droppedWidth(hwnd, st);
      return true;
    case CB_GETDROPPEDCONTROLRECT:
      result = droppedControlRect(hwnd, st, lParam);
      return true;
    case CB_SETITEMHEIGHT:
      result = setItemHeight(hwnd, st, wParam, lParam);
      return true;
    case CB_GETITEMHEIGHT:
      // Index -1 asks for the field's height. Any other value gets the list rows' height, measured
      // if needed.
      result = static_cast<int>(wParam) == -1 ? st.fieldHeight : itemHeight(hwnd, st);
      return true;
    case CB_SETEXTENDEDUI:
      st.extendedUi = wParam != 0;
      result = CB_OKAY;
      return true;
    case CB_GETEXTENDEDUI:
      result = st.extendedUi;
      return true;
    case CB_LIMITTEXT:
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
      result = editFieldCommand(st, msg, wParam, lParam);
      return true;
    default:
      return false;
  }
}

}  // namespace

LRESULT CALLBACK comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The state is created inside onNcCreate, so this message never reaches the lookup below.
  if (msg == WM_NCCREATE) return onNcCreate(hwnd, wParam, lParam);
  ComboState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  // The state is freed on the last message the window receives.
  if (msg == WM_NCDESTROY) {
    g_states.destroy(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  LRESULT result = 0;
  // The groups are tried in order; the first that recognises the message supplies the result.
  if (windowMessage(hwnd, *st, msg, wParam, lParam, result) ||
      itemMessage(hwnd, *st, msg, wParam, lParam, result) ||
      layoutMessage(hwnd, *st, msg, wParam, lParam, result))
    return result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
