// Going from an alarm to its event in the desktop application.
#pragma once

#include <string>

#include "platform/ui/WinUser.h"

constexpr UINT WM_DESKTOP_SYNC_NOTIFY_PING = 0xBEC4;
constexpr UINT WM_DESKTOP_COMMAND_LINE_ATOM = 0x7401;
constexpr const char* kDesktopMainWindowClass = "Orrin VK-7";

// " /date: [[[ 1 <start> <end> <description>" cut to 251 characters, then "]]]".
std::string FormatGoToEventCommand(DWORD start, DWORD end, const std::string& description);
// The desktop's main window when it answers the ping within 5 seconds, else null.
HWND FindDesktopMainWindow();
// Hands the command to the running desktop through a global atom (5-second limit).
void SendGoToEventAtom(HWND desktop, const std::string& command);
// Brings the desktop forward and hands it the command (none: empty), or starts the desktop with
// startCommand as its one argument (a program's arguments are readable by every user of the
// machine, so a private alarm passes a command without its description there). FALSE when the
// desktop is neither running nor startable.
BOOL GoToDesktopEvent(const std::string& command, const std::string& startCommand);
