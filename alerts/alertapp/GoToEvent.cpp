/*
 * Builds the go-to-event command text and delivers it to the desktop application. A running
 * desktop is found by window class and must echo a private ping, and it then receives the command
 * as a global atom. Otherwise the desktop is started from the folder and program named in the Core
 * profile section.
 */
#include "alerts/alertapp/GoToEvent.h"

#include <cstdio>

#include "outside/tuvoutility/ProfileReaders.h"
#include "platform/base/CommandLine.h"
#include "platform/base/Process.h"
#include "platform/ipc/Atoms.h"

std::string FormatGoToEventCommand(DWORD start, DWORD end, const std::string& description) {
  char head[64];
  std::snprintf(head, sizeof head, " /date: [[[ 1 %d %d ", static_cast<int>(start), static_cast<int>(end));
  std::string command = head + description;
  // For start 100 and end 200, the head " /date: [[[ 1 100 200 " takes 22 characters, which leaves
  // 229 for the description. The finished text is at most 254 characters, within the 255 an atom
  // name can hold.
  if (command.size() > 251) command.resize(251);
  return command + "]]]";
}

HWND FindDesktopMainWindow() {
  HWND desktop = FindWindow(kDesktopMainWindowClass, nullptr);
  if (!desktop) return nullptr;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeout(desktop, WM_DESKTOP_SYNC_NOTIFY_PING, 0, 0, SMTO_NORMAL, 5000, &answer))
    return nullptr;
  // A window of that class counts only if it answers with the ping's own message number.
  return answer == WM_DESKTOP_SYNC_NOTIFY_PING ? desktop : nullptr;
}

void SendGoToEventAtom(HWND desktop, const std::string& command) {
  ATOM atom = GlobalAddAtom(command.c_str());
  if (!atom) return;
  DWORD_PTR answer = 0;
  SendMessageTimeout(desktop, WM_DESKTOP_COMMAND_LINE_ATOM, atom, 0, SMTO_NORMAL, 5000, &answer);
  // The atom is deleted once the desktop has handled the message or the 5 seconds have run out.
  GlobalDeleteAtom(atom);
}

BOOL GoToDesktopEvent(const std::string& command, const std::string& startCommand) {
  if (HWND desktop = FindDesktopMainWindow()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(desktop, &placement);
    // A maximized desktop stays maximized; any other state is restored.
    ShowWindow(desktop, placement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_RESTORE);
    SetForegroundWindow(desktop);
    if (!command.empty() && IsWindowEnabled(desktop)) SendGoToEventAtom(desktop, command);
    return TRUE;
  }
  const std::string folder(static_cast<LPCSTR>(ZOVGetProfileString("Core", "DesktopPath", "")));
  const std::string exe(static_cast<LPCSTR>(ZOVGetProfileString("Core", "DesktopExe", "")));
  if (exe.empty()) return FALSE;
  // The go-to request travels as one argument, so nothing in a description is read as a switch.
  std::vector<std::string> arguments{folder + "\\" + exe};
  if (!startCommand.empty()) {
    // Leading spaces are dropped; a start command made only of spaces is passed on unchanged.
    const size_t first = startCommand.find_first_not_of(' ');
    arguments.push_back(first == std::string::npos ? startCommand : startCommand.substr(first));
  }
  std::string commandLine = skarn::CommandLine::join(arguments);
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &startup, &process))
    return FALSE;
  // The handles are closed at once; nothing waits for the started desktop.
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return TRUE;
}
