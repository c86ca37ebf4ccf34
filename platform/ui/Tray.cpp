/*
 * Keeps the process-wide list of notification icons behind Shell_NotifyIcon, and shows each one
 * either as a StatusNotifierItem, when one can be created, or else as a small popup window from
 * makeIconWindow. All entries live in g_icons under g_mutex, and every function that reads or
 * changes them takes the lock. Windows are created and destroyed, items updated and icons painted
 * only after the lock is released. Entries whose owner window no longer exists are dropped at the
 * next Shell_NotifyIcon call and hidden from Tray::icons and Tray::find. Mouse input reaches the
 * owner as posted callback messages through post, whether it comes from an icon window or from
 * Tray::click.
 */
#include "platform/ui/Tray.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/ui/Backend.h"
#include "platform/ui/StatusNotifierItem.h"
#include "platform/ui/WinGdi.h"

using namespace skarn;

namespace {

constexpr int kIconSize = 32;
constexpr const char* kWindowClass = "SkarnTrayIcon";

// One icon: its recorded state and whichever of the two ways it is shown. After creation at most
// one of window and item is set, and both may be null.
struct Entry {
  TrayIcon icon;
  HWND window = nullptr;                     // the icon's window on a display with windows
  std::shared_ptr<StatusNotifierItem> item;  // the icon on a panel's D-Bus watcher
};

std::mutex g_mutex;
std::vector<Entry> g_icons;

std::vector<Entry>::iterator findLocked(HWND hwnd, UINT id) {
  return std::find_if(g_icons.begin(), g_icons.end(),
                      [&](const Entry& e) { return e.icon.hwnd == hwnd && e.icon.id == id; });
}

// Nothing is posted when the icon has no callback message; wParam is the icon's id and lParam the
// mouse message.
void post(const TrayIcon& icon, UINT mouseMessage) {
  if (icon.callbackMessage)
    PostMessage(icon.hwnd, icon.callbackMessage, icon.id, static_cast<LPARAM>(mouseMessage));
}

// The icon window shown on the sdl display: it paints the icon and hands mouse input to the
// icon's owner as callback messages.
LRESULT CALLBACK iconWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      // The entry is copied under the lock and drawn after the lock is released, so the icon
      // handle is used without holding g_mutex.
      std::optional<TrayIcon> icon;
      {
        std::lock_guard lock(g_mutex);
        for (const Entry& e : g_icons)
          if (e.window == hwnd) icon = e.icon;
      }
      if (icon && icon->icon) DrawIconEx(dc, 0, 0, icon->icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // Clicking the icon window does not activate it, so focus stays where it was.
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
      std::optional<TrayIcon> icon;
      {
        std::lock_guard lock(g_mutex);
        for (const Entry& e : g_icons)
          if (e.window == hwnd) icon = e.icon;
      }
      // Each mouse message listed above is passed on to the owner unchanged as the callback's
      // lParam.
      if (icon) post(*icon, msg);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// A window for the icon, only where a display shows windows; the icons line up from the
// bottom-right corner of the desktop's work area leftwards.
HWND makeIconWindow(size_t slot, const std::string& tip) {
  Backend* backend = Backend::active();
  if (!backend) return nullptr;
  // The window class is registered once, on the first call; if that fails, no icon windows are
  // made.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = iconWindowProc;
    wc.lpszClassName = kWindowClass;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    return RegisterClass(&wc) != 0;
  }();
  if (!registered) return nullptr;
  RECT area =
      backend->workArea().value_or(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  // Each slot is one icon width further left: slot 0 sits at area.right - 32, slot 2 at area.right
  // - 96.
  int x = area.right - kIconSize * static_cast<int>(slot + 1);
  int y = area.bottom - kIconSize;
  return CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, tip.c_str(), WS_POPUP | WS_VISIBLE, x,
                        y, kIconSize, kIconSize, nullptr, nullptr, nullptr, nullptr);
}

// Icons whose window is gone are taken away (their windows and items returned for destruction).
void dropDeadIconsLocked(std::vector<HWND>& windows,
                         std::vector<std::shared_ptr<StatusNotifierItem>>& items) {
  // Only entries whose owner window is gone are removed; their window and item are collected so
  // the caller can release them after unlocking.
  std::erase_if(g_icons, [&](const Entry& e) {
    if (IsWindow(e.icon.hwnd)) return false;
    if (e.window) windows.push_back(e.window);
    if (e.item) items.push_back(e.item);
    return true;
  });
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD dwMessage, PNOTIFYICONDATA data) {
  if (!data || data->cbSize < NOTIFYICONDATA_V1_SIZE || !IsWindow(data->hWnd)) return FALSE;
  // A structure too short to reach the end of the long tip field holds the 64-character form. The
  // tip is read up to tipRoom - 1 characters, or to an earlier nul.
  size_t tipRoom =
      data->cbSize < offsetof(NOTIFYICONDATA, szTip) + sizeof(data->szTip) ? 64 : sizeof(data->szTip);
  std::string tip(data->szTip, strnlen(data->szTip, tipRoom - 1));
  std::vector<HWND> toDestroy;
  std::vector<std::shared_ptr<StatusNotifierItem>> itemsToDrop;
  std::shared_ptr<StatusNotifierItem> item;
  HWND toCreate = nullptr;
  HWND repaintWindow = nullptr;
  size_t slot = 0;
  BOOL ok = FALSE;
  {
    std::lock_guard lock(g_mutex);
    dropDeadIconsLocked(toDestroy, itemsToDrop);
    auto it = findLocked(data->hWnd, data->uID);
    switch (dwMessage) {
      case NIM_ADD:
        if (it != g_icons.end()) break;
        // NIM_ADD appends a blank entry and falls through, so NIM_MODIFY's code applies the flags;
        // the new entry's index becomes its slot.
        g_icons.push_back(Entry{TrayIcon{data->hWnd, data->uID, 0, nullptr, {}}, nullptr, nullptr});
        it = std::prev(g_icons.end());
        slot = g_icons.size() - 1;
        toCreate = data->hWnd;
        [[fallthrough]];
      case NIM_MODIFY:
        if (it == g_icons.end()) break;
        if (data->uFlags & NIF_MESSAGE) it->icon.callbackMessage = data->uCallbackMessage;
        if (data->uFlags & NIF_ICON) it->icon.icon = data->hIcon;
        if (data->uFlags & NIF_TIP) it->icon.tip = tip;
        repaintWindow = it->window;
        item = it->item;
        // The stored tip is used from here on, so a change without NIF_TIP still gives the window
        // and the item the tip they already had.
        tip = it->icon.tip;
        ok = TRUE;
        break;
      case NIM_DELETE:
        if (it == g_icons.end()) break;
        if (it->window) toDestroy.push_back(it->window);
        if (it->item) itemsToDrop.push_back(it->item);
        g_icons.erase(it);
        ok = TRUE;
        break;
      default:
        break;
    }
  }
  // Windows are destroyed and items released only after g_mutex is unlocked; clearing the vector
  // drops these references.
  for (HWND w : toDestroy) DestroyWindow(w);
  itemsToDrop.clear();
  // On NIM_ADD the item or window is made outside the lock, and the entry is then looked up again,
  // since another call may have deleted it meanwhile. If the entry is gone, the new window and
  // item are not stored.
  if (toCreate) {
    // A panel with a watcher shows the icon; otherwise the sdl display gets the icon's window.
    std::shared_ptr<StatusNotifierItem> created =
        StatusNotifierItem::create(StatusNotifierItem::busAddress(), data->hWnd, data->uID,
                                   (data->uFlags & NIF_MESSAGE) ? data->uCallbackMessage : 0,
                                   (data->uFlags & NIF_ICON) ? data->hIcon : nullptr, tip);
    HWND window = created ? nullptr : makeIconWindow(slot, tip);
    std::lock_guard lock(g_mutex);
    if (auto it = findLocked(data->hWnd, data->uID); it != g_icons.end()) {
      it->window = window;
      it->item = created;
    }
  } else if (item) {
    // For NIM_MODIFY the item gets only the fields whose flags are set.
    if (data->uFlags & NIF_MESSAGE) item->setCallbackMessage(data->uCallbackMessage);
    if (data->uFlags & NIF_TIP) item->setTip(tip);
    if (data->uFlags & NIF_ICON) item->setIcon(data->hIcon);
  }
  // On NIM_ADD repaintWindow is still null, since the window has not been made yet.
  if (repaintWindow) {
    SetWindowText(repaintWindow, tip.c_str());
    InvalidateRect(repaintWindow, nullptr, TRUE);
  }
  return ok;
}

namespace skarn {

std::vector<TrayIcon> Tray::icons() {
  std::lock_guard lock(g_mutex);
  std::vector<TrayIcon> out;
  for (const Entry& e : g_icons)
    if (IsWindow(e.icon.hwnd)) out.push_back(e.icon);
  return out;
}

std::optional<TrayIcon> Tray::find(HWND hwnd, UINT id) {
  std::lock_guard lock(g_mutex);
  auto it = findLocked(hwnd, id);
  if (it == g_icons.end() || !IsWindow(hwnd)) return std::nullopt;
  return it->icon;
}

bool Tray::click(HWND hwnd, UINT id, Headless::Button button) {
  std::optional<TrayIcon> icon = find(hwnd, id);
  if (!icon) return false;
  // downs and ups are indexed by the button value, in the order left, right, middle.
  static const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  post(*icon, WM_MOUSEMOVE);
  post(*icon, downs[button]);
  post(*icon, ups[button]);
  return true;
}

bool Tray::doubleClick(HWND hwnd, UINT id) {
  // A double click is a full left click first, followed by the double-click message and a second
  // release.
  if (!click(hwnd, id)) return false;
  std::optional<TrayIcon> icon = find(hwnd, id);
  post(*icon, WM_LBUTTONDBLCLK);
  post(*icon, WM_LBUTTONUP);
  return true;
}

}  // namespace skarn
