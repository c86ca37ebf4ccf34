// The alarm application's private messages and its fixed window names.
#pragma once

#include "platform/ui/WinUser.h"

// Tray window.
constexpr UINT WM_ALERT_TRAYICON = 0x84D2;
constexpr UINT WM_ALERT_SHOW_ALARM = 0x84D3;  // wParam: CAlarmFeedback* (this process only)
constexpr UINT WM_ALERT_ENGINE_COMMAND = 0x9F40;
constexpr UINT WM_ALERT_TRAY_PING = 0x9F41;

// Action-notify window (wParam/lParam pointers: this process only).
constexpr UINT WM_ACTION_ALARM_FIRED = 0x8929;
constexpr UINT WM_ACTION_RELEASE_NOTIFY = 0x892A;
constexpr UINT WM_ACTION_ATTACH_NOTIFY = 0x892B;
constexpr UINT WM_ACTION_CREATE_NOTIFY = 0x892C;

constexpr const char* kTrayWindowClass = "__TrayIconWindowClass__";
constexpr const char* kTrayWindowTitle = "TuvoDesktop_AlertApp";
constexpr const char* kActionNotifyWindowTitle = "ActionNotifyWindow";

// Engine commands (wParam of WM_ALERT_ENGINE_COMMAND).
constexpr WPARAM kEngineStopPolling = 1;
constexpr WPARAM kEngineStartPolling = 2;
constexpr WPARAM kEngineRestartPolling = 3;

// Class context the application creates sources and objects with.
constexpr DWORD kAlarmClassContext = 0x17;

// Declares the pointer-carrying messages above to the window layer, so that other processes
// cannot send them.
void DeclareAlertAppPointerMessages();
