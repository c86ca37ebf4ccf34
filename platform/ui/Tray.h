// Icons in the notification area (Shell_NotifyIcon). Each icon belongs to a window and an id;
// a click on it posts the icon's callback message to its window (wParam the id, lParam the mouse
// message: WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, the right and middle forms, and
// WM_MOUSEMOVE). On the headless display the icons are a recorded state that tests read and
// click through skarn::Tray; on the sdl display each icon is a small always-on-top window at the
// bottom right of the desktop.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Headless.h"
#include "platform/ui/WinUser.h"

constexpr DWORD NIM_ADD = 0x00000000;
constexpr DWORD NIM_MODIFY = 0x00000001;
constexpr DWORD NIM_DELETE = 0x00000002;

constexpr UINT NIF_MESSAGE = 0x00000001;
constexpr UINT NIF_ICON = 0x00000002;
constexpr UINT NIF_TIP = 0x00000004;

struct NOTIFYICONDATA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  CHAR szInfo[256];
  union {
    UINT uTimeout;
    UINT uVersion;
  };
  CHAR szInfoTitle[64];
  DWORD dwInfoFlags;
};
typedef NOTIFYICONDATA NOTIFYICONDATAA;
typedef NOTIFYICONDATA* PNOTIFYICONDATA;
typedef NOTIFYICONDATA* PNOTIFYICONDATAA;

// The first form of the structure, whose tip holds 64 characters.
constexpr DWORD NOTIFYICONDATA_V1_SIZE = offsetof(NOTIFYICONDATA, szTip) + 64;

// Adds, changes or deletes the icon (hWnd, uID). FALSE when the structure is too small, the window
// does not exist, NIM_ADD finds the icon there already or NIM_MODIFY/NIM_DELETE finds none. The tip
// is cut to what the structure's form holds (63 or 127 characters).
BOOL Shell_NotifyIcon(DWORD dwMessage, PNOTIFYICONDATA lpData);
inline BOOL Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA lpData) {
  return Shell_NotifyIcon(dwMessage, lpData);
}

namespace skarn {

struct TrayIcon {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;  // 0: no callback
  HICON icon = nullptr;
  std::string tip;
};

class Tray {
 public:
  // The icons there are, in the order they were added.
  static std::vector<TrayIcon> icons();
  static std::optional<TrayIcon> find(HWND hwnd, UINT id);
  // What the user does on an icon: the callback messages are posted as the system would (a press
  // and a release; a double click adds the double-click message and another release). False when
  // the icon does not exist.
  static bool click(HWND hwnd, UINT id, Headless::Button button = Headless::Left);
  static bool doubleClick(HWND hwnd, UINT id);
};

}  // namespace skarn
