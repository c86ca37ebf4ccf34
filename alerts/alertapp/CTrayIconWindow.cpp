/*
 * Keeps a hidden window that hands each message to its owning object through the pointer stored in
 * the window's user data, and puts one icon in the notification area on that window. The handle
 * exists only between Create and Remove, and the destructor runs Remove again. A right click on
 * the icon opens the tray menu, and the chosen command goes through OnCommand. A 500 ms timer
 * swaps two icons until StopAnimation puts back the normal one. Engine-bound messages are
 * forwarded only after SetEngineThread has given a nonzero thread id.
 */
#include "alerts/alertapp/CTrayIconWindow.h"

#include <cstring>

#include "alerts/alertapp/AlertAppMessages.h"
#include "alerts/alertapp/AlertAppObjects.h"
#include "alerts/alertapp/AlertTrace.h"
#include "alerts/alertapp/CAlarmManager.h"
#include "alerts/alertapp/CAlertAboutDlg.h"
#include "platform/base/Clock.h"
#include "platform/base/Resources.h"
#include "platform/ui/Tray.h"

CTrayIconWindow::CTrayIconWindow(CAlarmManager* manager, DWORD mainThreadId)
    : m_manager(manager), m_mainThreadId(mainThreadId) {}

CTrayIconWindow::~CTrayIconWindow() {
  Remove();
}

BOOL CTrayIconWindow::Create(HINSTANCE instance) {
  m_instance = instance;
  WNDCLASS existing{};
  // A second Create in the same process finds the class already registered and skips
  // RegisterClass, which would fail for an existing class.
  if (!GetClassInfo(instance, kTrayWindowClass, &existing)) {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kTrayWindowClass;
    if (!RegisterClass(&wc)) return FALSE;
  }
  // With zero size and no WS_VISIBLE, the window is never shown; it exists to own the icon and to
  // receive messages.
  m_hwnd = CreateWindowEx(0, kTrayWindowClass, kTrayWindowTitle, 0, 0, 0, 0, 0, nullptr, nullptr, instance,
                          nullptr);
  if (!m_hwnd) return FALSE;
  // The pointer is stored only after creation returns, so messages sent during CreateWindowEx find
  // no object and go to DefWindowProc.
  SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  NOTIFYICONDATA data{};
  data.cbSize = sizeof data;
  data.hWnd = m_hwnd;
  data.uID = kTrayIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = WM_ALERT_TRAYICON;
  data.hIcon = LoadIcon(skarn::Resources::current(), MAKEINTRESOURCE(IDI_TRAY));
  LoadString(skarn::Resources::current(), IDS_TRAY_TIP, data.szTip, sizeof data.szTip);
  Shell_NotifyIcon(NIM_ADD, &data);
  return TRUE;
}

void CTrayIconWindow::Remove() {
  if (!m_hwnd) return;
  if (Animating()) StopAnimation();
  NOTIFYICONDATA data{};
  data.cbSize = sizeof data;
  data.hWnd = m_hwnd;
  data.uID = kTrayIconId;
  Shell_NotifyIcon(NIM_DELETE, &data);
  // The pointer is cleared before DestroyWindow, so the messages sent while the window is
  // destroyed no longer reach this object.
  SetWindowLongPtr(m_hwnd, GWLP_USERDATA, 0);
  DestroyWindow(m_hwnd);
  m_hwnd = nullptr;
}

void CTrayIconWindow::SetIcon(UINT icon) {
  NOTIFYICONDATA data{};
  data.cbSize = sizeof data;
  data.hWnd = m_hwnd;
  data.uID = kTrayIconId;
  data.uFlags = NIF_ICON;
  data.hIcon = LoadIcon(skarn::Resources::current(), MAKEINTRESOURCE(icon));
  Shell_NotifyIcon(NIM_MODIFY, &data);
}

void CTrayIconWindow::StartAnimation() {
  // A second start keeps the running timer; if SetTimer fails it returns 0, and Animating stays
  // false.
  if (!m_hwnd || m_animationTimer) return;
  m_animationTimer = SetTimer(m_hwnd, kTrayAnimationTimer, 500, nullptr);
}

void CTrayIconWindow::StopAnimation() {
  if (m_animationTimer) KillTimer(m_hwnd, m_animationTimer);
  m_animationTimer = 0;
  // The reset leaves m_toggle false, so the next animation begins with IDI_TRAY_ANIMATE_2.
  SetIcon(IDI_TRAY);
  m_toggle = false;
}

void CTrayIconWindow::AnimationStep() {
  // Starting from false, the icons go ANIMATE_2, ANIMATE_1, ANIMATE_2, and so on, one change per
  // 500 ms tick.
  SetIcon(m_toggle ? IDI_TRAY_ANIMATE_1 : IDI_TRAY_ANIMATE_2);
  m_toggle = !m_toggle;
}

void CTrayIconWindow::ShowTrayMenu() {
  HMENU menu = LoadMenu(skarn::Resources::current(), MAKEINTRESOURCE(IDM_TRAY));
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  POINT cursor{};
  GetCursorPos(&cursor);
  // The window must be in the foreground, and WM_NULL posted afterwards, so that the menu closes
  // when the user clicks elsewhere.
  SetForegroundWindow(m_hwnd);
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, 0, m_hwnd, nullptr));
  PostMessage(m_hwnd, WM_NULL, 0, 0);
  DestroyMenu(menu);
  // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, and returns 0 when the menu
  // was dismissed. The menu is destroyed before a command that may open a modal dialog.
  if (command) OnCommand(command);
}

void CTrayIconWindow::OnCommand(UINT id) {
  switch (id) {
    case ID_TRAY_DESKTOP:
      CAlarmManager::GoToEvent(nullptr);
      break;
    case ID_TRAY_ABOUT: {
      CAlertAboutDlg about;
      about.DoModal();
      break;
    }
    case ID_TRAY_EXIT:
    case ID_TRAY_END:
      // Both ids end the message loop of the thread given to the constructor.
      PostThreadMessage(m_mainThreadId, WM_QUIT, 0, 0);
      break;
    default:
      break;
  }
}

LRESULT CTrayIconWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ALERT_TRAYICON:
      // For this callback, lParam carries the mouse message that happened on the icon.
      if (lParam == WM_LBUTTONDOWN) SetForegroundWindow(m_hwnd);
      if (lParam == WM_RBUTTONDOWN) ShowTrayMenu();
      return 0;
    case WM_ALERT_SHOW_ALARM:
      // wParam carries the feedback object's pointer, cast back as it arrives.
      m_manager->ShowAlarm(reinterpret_cast<CAlarmFeedback*>(wParam));
      return 0;
    case WM_ALERT_ENGINE_COMMAND:
      // With no engine thread set, the command is dropped.
      if (m_engineThreadId) PostThreadMessage(m_engineThreadId, WM_ALERT_ENGINE_COMMAND, wParam, lParam);
      return 0;
    case WM_ALERT_TRAY_PING:
      // A nonzero answer tells a sender that the tray window is alive.
      return 1;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_ENDSESSION:
      // A nonzero wParam means the session really ends: the current time is saved as the base time
      // before the quit.
      if (wParam) {
        m_manager->SaveBaseTime(static_cast<DWORD>(skarn::Clock::nowSeconds()));
        OnCommand(ID_TRAY_END);
      }
      return 0;
    case WM_TIMECHANGE:
      AlertTrace("AlertApp: Tray: WM_TIMECHANGE received.\n");
      if (m_engineThreadId) PostThreadMessage(m_engineThreadId, WM_TIMECHANGE, 0, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved, so they are masked off; a close
      // request is swallowed.
      if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
      return DefWindowProc(m_hwnd, message, wParam, lParam);
    case WM_TIMER:
      // The timer id is not checked; the animation timer is the only one this class sets.
      AnimationStep();
      return 0;
    default:
      return DefWindowProc(m_hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK CTrayIconWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer is null before Create stores it and after Remove clears it.
  auto* self = reinterpret_cast<CTrayIconWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}
