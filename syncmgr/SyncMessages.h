// The window messages the stand-ins answer: the synchronisation manager's window "Lakemoor" gets
// the desktop's requests, the install tool's window "Dropwin" the install notifier's notices. The
// numbers and codes are those the desktop and the notifiers use.
#pragma once

#include "platform/base/WinTypes.h"

namespace skarn::standin {

constexpr const char* kManagerWindowClass = "Lakemoor";
constexpr const char* kInstallToolWindowClass = "Dropwin";
constexpr const char* kInstallToolWindowTitle = "Install Tool";

// To the manager (wParam below).
constexpr UINT kManagerRequest = 0xBEC5;
constexpr WPARAM kManagerPing = 0;  // answered with kManagerRequest
constexpr WPARAM kDesktopExiting = 1;
constexpr WPARAM kRunQuery = 2;  // -1 while a run goes on
constexpr WPARAM kShowManager = 5;
constexpr WPARAM kDesktopUser = 7;  // lParam the user id
constexpr WPARAM kUserSetup = 9;

// To the desktop's main window: the user list changed (wParam as the desktop notifier posts it
// after a change, lParam the user's id).
constexpr const char* kDesktopWindowClass = "Orrin VK-7";
constexpr UINT kDesktopUsersChanged = 0xBECF;
constexpr WPARAM kUsersChangedNotice = 9;

// To the install tool (wParam below).
constexpr UINT kSyncNotice = 0xBEC4;
constexpr WPARAM kNoticePing = 0;  // answered with kSyncNotice
constexpr WPARAM kRunStarts = 1;
constexpr WPARAM kRunEndedWell = 2;
constexpr WPARAM kRunEndedBadly = 3;
constexpr WPARAM kMayRunStart = 5;
constexpr WPARAM kReloadUsers = 6;

}  // namespace skarn::standin
