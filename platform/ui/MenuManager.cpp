// Menus and the menu bar. A pop-up menu runs its own loop until an item is chosen or the menu is
// dismissed; keys go to the menu wherever they were aimed, the mouse is captured by it.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/Thread.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuCaptureLoan.h"
#include "platform/ui/MenuPlacement.h"
#include "platform/ui/MenuSelect.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WindowOps.h"

namespace {

// One menu entry. An entry with a submenu keeps the submenu handle in sub and leaves id at 0; a
// command entry keeps its id. Owner-drawn entries keep the caller's value in data instead of text.
struct Item {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  std::string text;
  ULONG_PTR data = 0;
  HMENU sub = nullptr;
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
};

// Recursive because locate, DestroyMenu and other callers hold the lock while calling menuOf,
// which locks again.
std::recursive_mutex g_mutex;
// Menus are shared so a tracking level's Level::data keeps its Menu alive even after DestroyMenu
// erases the handle.
std::map<HMENU, std::shared_ptr<Menu>> g_menus;
// Each window's menu bar, set by SetMenu.
std::map<HWND, HMENU> g_bars;
uintptr_t g_next = 0x60100000;

// Returns a shared copy, usable after the lock is dropped; null for an unknown handle.
std::shared_ptr<Menu> menuOf(HMENU h) {
  std::lock_guard lock(g_mutex);
  auto it = g_menus.find(h);
  return it == g_menus.end() ? nullptr : it->second;
}

HMENU newMenu(bool popup) {
  std::lock_guard lock(g_mutex);
  // Each call yields a value 4 above the previous one, so handles are not reused while the counter
  // keeps counting.
  HMENU h = reinterpret_cast<HMENU>(g_next += 4);
  g_menus[h] = std::make_shared<Menu>();
  g_menus[h]->popup = popup;
  return h;
}

// The item `item` names (a position, or a command searched through the submenus too).
Item* locate(HMENU menu, UINT item, bool byPosition, HMENU* owner = nullptr) {
  auto m = menuOf(menu);
  if (!m) return nullptr;
  if (byPosition) {
    // Positions are 0-based; any index at or past the end fails.
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = menu;
    return &m->items[item];
  }
  // Depth-first: a matching command earlier in this menu wins, and a submenu is searched fully
  // before the items after it; owner reports the menu that holds the match, which InsertMenu and
  // removeItem need to edit that menu's vector.
  for (Item& i : m->items) {
    if (!i.sub && i.id == item && !(i.type & MFT_SEPARATOR)) {
      if (owner) *owner = menu;
      return &i;
    }
    if (i.sub)
      if (Item* found = locate(i.sub, item, false, owner)) return found;
  }
  // Only when no command matched at all does the id name a submenu item by its handle value.
  for (Item& i : m->items)
    if (i.sub && reinterpret_cast<UINT_PTR>(i.sub) == item) {
      if (owner) *owner = menu;
      return &i;
    }
  return nullptr;
}

// Splits MF_ flags into type bits and state bits; any other bit, such as MF_BYPOSITION or MF_POPUP
// itself, is not stored. With MF_POPUP the id argument is the submenu handle.
Item itemFrom(UINT flags, UINT_PTR id, LPCSTR text) {
  Item i;
  i.type =
      flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  i.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  if (flags & MF_POPUP)
    i.sub = reinterpret_cast<HMENU>(id);
  else
    i.id = static_cast<UINT>(id);
  // For owner-drawn items the text argument is only kept as a value in data, never read as a
  // string.
  if (flags & MF_OWNERDRAW)
    i.data = reinterpret_cast<ULONG_PTR>(text);
  else if (text && !(flags & (MF_SEPARATOR | MF_BITMAP)))
    i.text = text;
  return i;
}

// Separators and grayed or disabled items never become hot through moveHot and are ignored by
// choose.
bool selectable(const Item& i) {
  return !(i.type & MFT_SEPARATOR) && !(i.state & (MF_GRAYED | MF_DISABLED));
}

// ---- the pop-up menu windows ----

// One open menu of a tracking: the root pop-up, or a submenu cascading from the level below.
struct Level {
  HMENU handle = nullptr;
  std::shared_ptr<Menu> data;
  std::vector<RECT> rects;  // client coordinates of the level's window
  // Index of the highlighted item, -1 for none.
  int hot = -1;
  HWND window = nullptr;
};

// State of the running TrackPopupMenu call, living on its stack; levels[0] is the root pop-up and
// back() the innermost submenu.
struct Tracking {
  std::vector<Level> levels;
  HWND owner = nullptr;
  UINT chosenId = 0;
  // Kept apart from chosenId because 0 can be a valid command id.
  bool chosen = false;
  // Read by the modal loop's finished check, so setting it ends the loop at its next message.
  bool done = false;
  UINT flags = 0;
  HFONT font = nullptr;
  DWORD thread = 0;  // the thread that tracks it
};
Tracking* g_tracking = nullptr;  // one menu at a time, on the thread that tracks it

// Pixel heights layOut gives each row.
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;

Level* levelOf(HWND hwnd) {
  for (Level& l : g_tracking->levels)
    if (l.window == hwnd) return &l;
  return nullptr;
}

Level& top() {
  return g_tracking->levels.back();
}

// Hit test in client coordinates; -1 off every row, such as in the top 2-pixel margin.
int itemAt(const Level& level, POINT client) {
  for (size_t i = 0; i < level.rects.size(); ++i)
    if (PtInRect(&level.rects[i], client)) return static_cast<int>(i);
  return -1;
}

// Draws only when the window belongs to the running tracking; otherwise just the background.
void paintMenu(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
  if (Level* level = g_tracking ? levelOf(hwnd) : nullptr) {
    HGDIOBJ old = SelectObject(dc, g_tracking->font);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < level->data->items.size(); ++i) {
      const Item& item = level->data->items[i];
      RECT r = level->rects[i];
      if (item.type & MFT_SEPARATOR) {
        // A 2-pixel band at the middle of the separator's row for the etched line.
        RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        continue;
      }
      bool hot = static_cast<int>(i) == level->hot;
      if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(!selectable(item) ? COLOR_GRAYTEXT
                                   : hot             ? COLOR_HIGHLIGHTTEXT
                                                     : COLOR_MENUTEXT));
      if (item.state & MF_CHECKED) {
        RECT mark{r.left + 6, r.top, r.left + 18, r.bottom};
        DrawText(dc, "\xE2\x9C\x93", -1, &mark, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
      }
      std::string label = item.text, accel;
      // Text after a tab is drawn right-aligned in the same rectangle: "Open\tCtrl+O" puts "Open"
      // at the left and "Ctrl+O" at the right.
      if (size_t tab = label.find('\t'); tab != std::string::npos) {
        accel = label.substr(tab + 1);
        label.resize(tab);
      }
      RECT t{r.left + 22, r.top, r.right - 12, r.bottom};
      DrawText(dc, label.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER);
      if (!accel.empty())
        DrawText(dc, accel.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
      if (item.sub) DrawText(dc, ">", -1, &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
}

// Invalidates without erasing, then passes the owner, flags, menu and hot index to
// announceMenuItem.
void redraw(const Level& level) {
  InvalidateRect(level.window, nullptr, FALSE);
  skarn::announceMenuItem(g_tracking->owner, g_tracking->flags, level.handle, level.hot);
}

// Steps from the hot item, wrapping, to the next selectable one; with none hot, +1 starts at the
// first item and -1 at the last. With 4 items and hot -1, step -1, k 1: (0 + (-1) + 8) % 4 = 3.
// Each item is tried at most once; an empty or all-unselectable menu leaves hot unchanged.
void moveHot(int step) {
  Level& level = top();
  int n = static_cast<int>(level.data->items.size());
  for (int k = 1; k <= n; ++k) {
    int i = ((level.hot < 0 ? (step > 0 ? -1 : 0) : level.hot) + step * k % n + n * 2) % n;
    if (selectable(level.data->items[static_cast<size_t>(i)])) {
      level.hot = i;
      redraw(level);
      return;
    }
  }
}

// Declared early because openLevel needs it before the window procedure is defined.
HWND menuWindow(POINT at, SIZE size);

// The item rectangles of a menu's items and the size of its window.
SIZE layOut(Level& level) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, g_tracking->font);
  int width = 80, y = 2;
  for (const Item& i : level.data->items) {
    int h = (i.type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    if (!(i.type & MFT_SEPARATOR)) {
      RECT size{0, 0, 0, 0};
      DrawText(dc, i.text.c_str(), -1, &size, DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS);
      width = std::max<int>(width, size.right + 22 + 30);
    }
    level.rects.push_back({0, y, 0, y + h});
    y += h;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  for (RECT& r : level.rects) r.right = width;
  return {width + 2, y + 4};
}

// Opens a menu as a new level at a screen point, placed as `placeMenu` says.
void openLevel(HMENU menu, POINT at, UINT align, std::optional<LONG> leftEdge = std::nullopt) {
  Level level;
  level.handle = menu;
  level.data = menuOf(menu);
  // An unknown handle pushes no level at all.
  if (!level.data) return;
  SIZE size = layOut(level);
  level.window = menuWindow(skarn::placeMenu(at, size, align, leftEdge, skarn::workAreaRect()), size);
  g_tracking->levels.push_back(std::move(level));
  // SW_SHOWNA shows the pop-up without activating it, so the owner keeps the focus.
  ShowWindow(g_tracking->levels.back().window, SW_SHOWNA);
}

// Keeps the first keep levels, destroying the others' windows from the top down, then repaints and
// re-announces the new top.
void closeLevelsAbove(size_t keep) {
  while (g_tracking->levels.size() > keep) {
    DestroyWindow(g_tracking->levels.back().window);
    g_tracking->levels.pop_back();
  }
  if (!g_tracking->levels.empty()) redraw(g_tracking->levels.back());
}

// Opens the submenu of item `index` of level `at`, to the right of the item.
void openSubmenu(size_t at, int index, bool selectFirst) {
  Level& level = g_tracking->levels[at];
  const Item& item = level.data->items[static_cast<size_t>(index)];
  // Deeper levels close even when this item has no submenu to open.
  closeLevelsAbove(at + 1);
  if (!item.sub || !selectable(item)) return;
  HMENU sub = item.sub;
  // Sent before layOut, so items the owner changes in response are the ones shown.
  if (!(g_tracking->flags & TPM_NONOTIFY) && g_tracking->owner)
    SendMessage(g_tracking->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(index, FALSE));
  RECT r = g_tracking->levels[at].rects[static_cast<size_t>(index)];
  // The submenu's corner sits at the item's right edge, 2 pixels up to match the parent's top
  // margin; the parent's left edge goes to placeMenu as well.
  POINT corner{r.right, r.top - 2};
  ClientToScreen(g_tracking->levels[at].window, &corner);
  RECT from{};
  GetWindowRect(g_tracking->levels[at].window, &from);
  openLevel(sub, corner, 0, from.left);
  if (selectFirst) moveHot(1);
}

// No hot item (-1) or an unselectable item does nothing; a submenu item opens with its first
// selectable item hot instead of ending; a command item records its id and ends the loop.
void choose(size_t at, int index) {
  if (index < 0) return;
  const Item& item = g_tracking->levels[at].data->items[static_cast<size_t>(index)];
  if (!selectable(item)) return;
  if (item.sub) {
    openSubmenu(at, index, true);
    return;
  }
  g_tracking->chosenId = item.id;
  g_tracking->chosen = true;
  g_tracking->done = true;
}

// The first item whose mnemonic (the letter after '&') is `ch`, in any case; -1 when none.
int itemWithMnemonic(const std::vector<Item>& items, char ch) {
  char key = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& t = items[i].text;
    // Only the first '&' of each text is looked at.
    size_t amp = t.find('&');
    if (amp != std::string::npos && amp + 1 < t.size() &&
        std::tolower(static_cast<unsigned char>(t[amp + 1])) == key)
      return static_cast<int>(i);
  }
  return -1;
}

// Searches the innermost level only; true whenever an item has the letter, even if choose then
// ignores it as unselectable.
bool mnemonicChoose(char ch) {
  int i = itemWithMnemonic(top().data->items, ch);
  if (i < 0) return false;
  choose(g_tracking->levels.size() - 1, i);
  return true;
}

void onKey(const MSG& msg) {
  size_t depth = g_tracking->levels.size();
  switch (msg.wParam) {
    case VK_DOWN:
      moveHot(1);
      break;
    case VK_UP:
      moveHot(-1);
      break;
    case VK_RIGHT:
      if (int hot = top().hot; hot >= 0 && top().data->items[static_cast<size_t>(hot)].sub)
        openSubmenu(depth - 1, hot, true);
      break;
    // Closes the innermost submenu; on the root level nothing happens.
    case VK_LEFT:
      if (depth > 1) closeLevelsAbove(depth - 1);
      break;
    case VK_RETURN:
      choose(depth - 1, top().hot);
      break;
    // Closes one submenu level; on the root it ends the tracking with nothing chosen.
    case VK_ESCAPE:
      if (depth > 1)
        closeLevelsAbove(depth - 1);
      else
        g_tracking->done = true;
      break;
    // Alt alone dismisses the menu without choosing.
    case VK_MENU:
      g_tracking->done = true;
      break;
    // TranslateMessage posts the key's character, which is taken at once and used as a mnemonic.
    default: {
      MSG chars;
      TranslateMessage(&msg);
      if (PeekMessage(&chars, nullptr, WM_CHAR, WM_SYSCHAR, PM_REMOVE))
        mnemonicChoose(static_cast<char>(chars.wParam));
      break;
    }
  }
}

// Mouse input during the tracking, whichever window it was aimed at (the root has the capture),
// as a client-area message kind at its screen point:
// moving over an item makes it hot and opens its submenu, releasing a button chooses.
void onMouse(const MSG& msg) {
  POINT screen = msg.pt;
  int at = -1;
  // Searches from the innermost level down, so a submenu overlapping its parent gets the point.
  for (int i = static_cast<int>(g_tracking->levels.size()) - 1; i >= 0 && at < 0; --i) {
    RECT wr;
    GetWindowRect(g_tracking->levels[static_cast<size_t>(i)].window, &wr);
    if (PtInRect(&wr, screen)) at = i;
  }
  // Outside every menu window a button press dismisses; moves and releases are ignored.
  if (at < 0) {
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) g_tracking->done = true;
    return;
  }
  Level& level = g_tracking->levels[static_cast<size_t>(at)];
  POINT client = screen;
  ScreenToClient(level.window, &client);
  int index = itemAt(level, client);
  switch (msg.message) {
    case WM_MOUSEMOVE:
      // Staying on the same item or margin does nothing, so an open submenu isn't closed and
      // reopened on every move.
      if (index == level.hot) return;
      level.hot = index;
      redraw(level);
      // Moving back onto a lower level closes the submenus above it.
      closeLevelsAbove(static_cast<size_t>(at) + 1);
      if (index >= 0 && level.data->items[static_cast<size_t>(index)].sub)
        openSubmenu(static_cast<size_t>(at), index, false);
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // A right-button release chooses only with TPM_RIGHTBUTTON.
      if (msg.message == WM_RBUTTONUP && !(g_tracking->flags & TPM_RIGHTBUTTON)) return;
      // The submenu is already open from the hover, so releasing here keeps it instead of
      // choosing.
      if (index >= 0 && level.data->items[static_cast<size_t>(index)].sub) return;  // already open
      choose(static_cast<size_t>(at), index);
      return;
    default:
      return;
  }
}

LRESULT CALLBACK menuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Outside a tracking these windows behave as plain windows.
  if (!g_tracking) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // Clicks never activate a menu window, so the owner stays active.
      return MA_NOACTIVATE;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining capture; losing it ends the tracking unless a MenuCaptureLoan
      // lent it to a dialog.
      if (reinterpret_cast<HWND>(lParam) != hwnd && !skarn::MenuCaptureLoan::IsLentBy(hwnd))
        g_tracking->done = true;
      return 0;
    case WM_ERASEBKGND:
      // paintMenu fills the background itself.
      return 1;
    case WM_PAINT:
      paintMenu(hwnd);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

HWND menuWindow(POINT at, SIZE size) {
  // Registered once per process on first use; the class name is the one MenuCaptureLoan compares
  // against, so loans recognise these windows.
  static bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
    wc.lpfnWndProc = menuWindowProc;
    wc.lpszClassName = "#32768";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  // WS_EX_TOOLWINDOW keeps the pop-up off the taskbar; it has no parent or owner window.
  return CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER, at.x, at.y,
                        size.cx, size.cy, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

HMENU CreateMenu() {
  return newMenu(false);
}
HMENU CreatePopupMenu() {
  return newMenu(true);
}

// Submenus go first, recursively; a tracking still showing the menu keeps its data through
// Level::data.
BOOL DestroyMenu(HMENU menu) {
  auto m = menuOf(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (const Item& i : m->items)
    if (i.sub) DestroyMenu(i.sub);
  std::lock_guard lock(g_mutex);
  g_menus.erase(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  return menuOf(menu) != nullptr;
}

// By position, -1 or any index past the end appends. By command, the new item goes before the
// found item in whichever menu holds it, possibly a submenu; -1 by command appends to menu itself.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  std::lock_guard lock(g_mutex);
  auto m = menuOf(menu);
  if (!m) return FALSE;
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    if (position != static_cast<UINT>(-1)) at = std::min<size_t>(position, m->items.size());
  } else if (position != static_cast<UINT>(-1)) {
    HMENU owner = nullptr;
    Item* target = locate(menu, position, false, &owner);
    if (!target) return FALSE;
    auto om = menuOf(owner);
    // The found item's index within its owner's vector.
    at = static_cast<size_t>(target - om->items.data());
    om->items.insert(om->items.begin() + static_cast<long>(at), itemFrom(flags, id, text));
    return TRUE;
  }
  m->items.insert(m->items.begin() + static_cast<long>(at), itemFrom(flags, id, text));
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

// Replaces the whole item, so state bits not repeated in flags are cleared; the old data survives
// unless the new item is owner-drawn.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  std::lock_guard lock(g_mutex);
  Item* i = locate(menu, position, flags & MF_BYPOSITION);
  if (!i) return FALSE;
  ULONG_PTR data = i->data;
  *i = itemFrom(flags, id, text);
  if (!(flags & MF_OWNERDRAW)) i->data = data;
  return TRUE;
}

namespace {
// DeleteMenu also destroys the item's submenu; RemoveMenu only detaches it, leaving the handle to
// the caller.
BOOL removeItem(HMENU menu, UINT position, UINT flags, bool destroy) {
  std::lock_guard lock(g_mutex);
  HMENU owner = nullptr;
  Item* i = locate(menu, position, flags & MF_BYPOSITION, &owner);
  if (!i) return FALSE;
  if (destroy && i->sub) DestroyMenu(i->sub);
  auto om = menuOf(owner);
  om->items.erase(om->items.begin() + (i - om->items.data()));
  return TRUE;
}
}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return removeItem(menu, position, flags, true);
}
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  return removeItem(menu, position, flags, false);
}

// Returns the previous MF_CHECKED bit, or all bits set when the item is not found.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard lock(g_mutex);
  Item* i = locate(menu, item, check & MF_BYPOSITION);
  if (!i) return static_cast<DWORD>(-1);
  DWORD old = i->state & MF_CHECKED;
  i->state = (i->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

// Returns the previous grayed and disabled bits.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard lock(g_mutex);
  Item* i = locate(menu, item, enable & MF_BYPOSITION);
  if (!i) return -1;
  BOOL old = static_cast<BOOL>(i->state & (MF_GRAYED | MF_DISABLED));
  i->state = (i->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

// Walks every id or position from first to last inclusive, skipping ones not found; only the one
// equal to check gets MF_CHECKED and the radio mark. Returns TRUE even when none was found.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard lock(g_mutex);
  for (UINT k = first; k <= last; ++k)
    if (Item* i = locate(menu, k, flags & MF_BYPOSITION)) {
      i->state = (i->state & ~MF_CHECKED) | (k == check ? MF_CHECKED : 0);
      if (k == check) i->type |= MFT_RADIOCHECK;
    }
  return TRUE;
}

// -1 for an unknown handle.
int GetMenuItemCount(HMENU menu) {
  auto m = menuOf(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// A submenu item answers -1, as an unknown position does.
UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard lock(g_mutex);
  Item* i = position < 0 ? nullptr : locate(menu, static_cast<UINT>(position), true);
  if (!i || i->sub) return static_cast<UINT>(-1);
  return i->id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard lock(g_mutex);
  Item* i = position < 0 ? nullptr : locate(menu, static_cast<UINT>(position), true);
  return i ? i->sub : nullptr;
}

// For a submenu item the second byte carries its item count: a pop-up of 3 items adds MF_POPUP and
// 0x300.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_mutex);
  Item* i = locate(menu, item, flags & MF_BYPOSITION);
  if (!i) return static_cast<UINT>(-1);
  UINT state = i->state | i->type;
  if (i->sub) state |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(i->sub)) << 8);
  return state;
}

// Without a buffer it returns the full length; otherwise it copies at most size-1 bytes and
// terminates: "Open" with size 3 writes "Op" and returns 2.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  std::lock_guard lock(g_mutex);
  Item* i = locate(menu, item, flags & MF_BYPOSITION);
  if (!i) return 0;
  if (!buffer || size <= 0) return static_cast<int>(i->text.size());
  int n = std::min(static_cast<int>(i->text.size()), size - 1);
  std::memcpy(buffer, i->text.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
  std::lock_guard lock(g_mutex);
  Item* i = locate(menu, item, byPosition);
  if (!i || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = i->type;
  if (info->fMask & MIIM_STATE) info->fState = i->state;
  if (info->fMask & MIIM_ID) info->wID = i->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = i->sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = i->data;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (info->dwTypeData && info->cch > 0) {
      size_t n = std::min<size_t>(i->text.size(), info->cch - 1);
      std::memcpy(info->dwTypeData, i->text.data(), n);
      info->dwTypeData[n] = 0;
    }
    // Set to the full text length whether or not the buffer held it all.
    info->cch = static_cast<UINT>(i->text.size());
  }
  return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
  std::lock_guard lock(g_mutex);
  Item* i = locate(menu, item, byPosition);
  if (!i || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) i->type = info->fType;
  if (info->fMask & MIIM_STATE) i->state = info->fState;
  if (info->fMask & MIIM_ID) i->id = info->wID;
  if (info->fMask & MIIM_SUBMENU) i->sub = info->hSubMenu;
  if (info->fMask & MIIM_DATA) i->data = info->dwItemData;
  // Checked against the type as this same call may have just changed it.
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData &&
      !(i->type & (MFT_SEPARATOR | MFT_BITMAP)))
    i->text = info->dwTypeData;
  return TRUE;
}

// Inserts an empty string item, then copies info onto it. By position, -1 means the new last item,
// and other positions are clamped to the last index, as InsertMenu clamps them.
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
  if (!info || !InsertMenu(menu, item, (byPosition ? MF_BYPOSITION : 0) | MF_STRING, 0, "")) return FALSE;
  UINT at = item;
  if (byPosition && item == static_cast<UINT>(-1)) at = static_cast<UINT>(GetMenuItemCount(menu) - 1);
  MENUITEMINFO all = *info;
  return byPosition ? SetMenuItemInfo(menu, std::min<UINT>(at, static_cast<UINT>(GetMenuItemCount(menu) - 1)),
                                      TRUE, &all)
                    : TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  auto m = menuOf(menu);
  // g_tracking is a single pointer, so a second tracking fails while one runs.
  if (!m || g_tracking) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Sent before layout so the owner can adjust items first.
  if (!(flags & TPM_NONOTIFY) && owner) {
    SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  }
  Tracking t;
  t.owner = owner;
  t.flags = flags;
  t.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  t.thread = GetCurrentThreadId();
  // Points at the stack object only until the loop ends.
  g_tracking = &t;
  openLevel(menu, {x, y}, flags);
  HWND popup = t.levels.front().window;
  // With the root holding capture, mouse input anywhere reaches this loop; onMouse finds the level
  // by screen point.
  SetCapture(popup);
  skarn::ModalLoop loop("pop-up menu", nullptr);
  loop.setFinished([&t] { return t.done; });
  MSG msg;
  while (loop.next(msg)) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      onKey(msg);
      continue;
    }
    // A character that comes apart from its key (the display's keyboard layout types it after the
    // key, or the key was typed ahead) chooses as the key's own does.
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
      mnemonicChoose(static_cast<char>(msg.wParam));
      continue;
    }
    // Key-ups and other key messages are swallowed so they never reach the focused window.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
    if (msg.message >= WM_NCMOUSEMOVE && msg.message <= 0x00A9 /* the last non-client button */) {
      // Shifts a non-client message onto its client counterpart: WM_NCLBUTTONDOWN becomes
      // WM_LBUTTONDOWN. msg.pt is already in screen coordinates.
      msg.message += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
      onMouse(msg);
      continue;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
      onMouse(msg);
      continue;
    }
    // Everything else is dispatched, so timers and painting keep running during the tracking.
    DispatchMessage(&msg);
  }
  closeLevelsAbove(1);
  // Cleared before the root is destroyed and capture released, so the window procedure falls back
  // to DefWindowProc and WM_CAPTURECHANGED cannot touch the ending Tracking.
  g_tracking = nullptr;
  if (GetCapture() == popup) ReleaseCapture();
  DestroyWindow(popup);
  skarn::announceMenuClosed(owner, flags);
  // With nothing chosen the result is 0, with or without TPM_RETURNCMD.
  if (!t.chosen) return 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosenId);
  // Posted, not sent, so the owner handles the command after this call returns.
  if (owner) PostMessage(owner, WM_COMMAND, MAKEWPARAM(t.chosenId, 0), 0);
  return TRUE;
}

BOOL EndMenu() {
  // Works only on the tracking's own thread; the loop ends at its next finished check.
  if (!g_tracking || g_tracking->thread != GetCurrentThreadId()) return FALSE;
  g_tracking->chosen = false;
  g_tracking->done = true;
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  auto it = g_bars.find(hwnd);
  return it == g_bars.end() ? nullptr : it->second;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  // A null menu removes the bar.
  if (!IsWindow(hwnd) || (menu && !IsMenu(menu))) return FALSE;
  {
    std::lock_guard lock(g_mutex);
    if (menu)
      g_bars[hwnd] = menu;
    else
      g_bars.erase(hwnd);
  }
  // The client area changes with the bar.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  // The bar lies in the frame, so invalidating the frame repaints it.
  skarn::invalidateFrame(hwnd);
  return TRUE;
}

namespace skarn {

namespace {

// Rectangles of the bar's items, from the bar's left edge.
std::vector<RECT> barItems(HMENU menu, HDC dc, RECT bar) {
  std::vector<RECT> out;
  auto m = menuOf(menu);
  if (!m) return out;
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int x = bar.left;
  for (const Item& i : m->items) {
    RECT size{0, 0, 0, 0};
    DrawText(dc, i.text.c_str(), -1, &size, DT_SINGLELINE | DT_CALCRECT);
    out.push_back({x, bar.top, x + size.right + 16, bar.bottom});
    x += size.right + 16;
  }
  SelectObject(dc, old);
  return out;
}

// The menuBarHeight pixels just above the client origin, from the client's left to the window's
// right edge less the left border width.
RECT barRectOnScreen(HWND hwnd) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  POINT client{0, 0};
  ClientToScreen(hwnd, &client);
  return {client.x, client.y - menuBarHeight(hwnd), wr.right - (client.x - wr.left), client.y};
}

}  // namespace

int menuBarHeight(HWND hwnd) {
  // Child windows never show a bar, even with a menu stored for them.
  bool child = GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(WS_CHILD);
  return (!child && GetMenu(hwnd)) ? GetSystemMetrics(SM_CYMENU) : 0;
}

void drawMenuBar(HWND hwnd, HDC dc, RECT bar) {
  HMENU menu = GetMenu(hwnd);
  // The bar is filled even when no menu is set.
  FillRect(dc, &bar, GetSysColorBrush(COLOR_MENUBAR));
  auto m = menuOf(menu);
  if (!m) return;
  std::vector<RECT> rects = barItems(menu, dc, bar);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < rects.size(); ++i) {
    SetTextColor(dc, GetSysColor(selectable(m->items[i]) ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
    DrawText(dc, m->items[i].text.c_str(), -1, &rects[i], DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, old);
}

bool keyMenuBar(HWND hwnd, char mnemonic) {
  HMENU menu = GetMenu(hwnd);
  auto m = menuOf(menu);
  if (!m) return false;
  int i = itemWithMnemonic(m->items, mnemonic);
  if (i < 0 || !selectable(m->items[static_cast<size_t>(i)])) return false;
  HDC dc = GetDC(nullptr);
  // The same rectangles clickMenuBar uses, so the pop-up opens under its item.
  std::vector<RECT> rects = barItems(menu, dc, barRectOnScreen(hwnd));
  ReleaseDC(nullptr, dc);
  const Item& item = m->items[static_cast<size_t>(i)];
  if (item.sub) {
    // TrackPopupMenu runs modally, so this returns only after the pop-up closes.
    TrackPopupMenu(item.sub, TPM_LEFTALIGN, rects[static_cast<size_t>(i)].left,
                   rects[static_cast<size_t>(i)].bottom, 0, hwnd, nullptr);
  } else {
    PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
  }
  return true;
}

void clickMenuBar(HWND hwnd, POINT screen) {
  HMENU menu = GetMenu(hwnd);
  auto m = menuOf(menu);
  if (!m) return;
  RECT bar = barRectOnScreen(hwnd);
  HDC dc = GetDC(nullptr);
  std::vector<RECT> rects = barItems(menu, dc, bar);
  ReleaseDC(nullptr, dc);
  for (size_t i = 0; i < rects.size(); ++i) {
    // The first item containing the point decides; a click on an unselectable item or between
    // items does nothing.
    if (!PtInRect(&rects[i], screen) || !selectable(m->items[i])) continue;
    if (HMENU sub = m->items[i].sub)
      TrackPopupMenu(sub, TPM_LEFTALIGN, rects[i].left, rects[i].bottom, 0, hwnd, nullptr);
    else
      PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(m->items[i].id, 0), 0);
    return;
  }
}

}  // namespace skarn
