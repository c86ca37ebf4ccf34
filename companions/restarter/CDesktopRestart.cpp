#include "companions/restarter/CDesktopRestart.h"

#include <string>
#include <vector>

#include "outside/tuvoutility/ProfileReaders.h"
#include "platform/base/CommandLine.h"
#include "platform/ui/UI.h"

namespace {

constexpr const char* kDesktopFrameClass = "Orrin VK-7";
constexpr const char* kDesktopMarker = "SkarnDesktopMutex";

}  // namespace

CString CDesktopRestart::DesktopProgram() {
  CString folder = TUIGetProfileString("Core", "DesktopPath", "");
  CString file = TUIGetProfileString("Core", "DesktopExe", "");
  if (folder.IsEmpty() || file.IsEmpty()) return CString();
  return folder + "\\" + file;
}

// The marker can be made only once the old desktop let go of it; the probe is closed at once so
// the new desktop finds it free.
BOOL CDesktopRestart::IsDesktopProcessRunning() {
  HANDLE probe = ::CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, kDesktopMarker);
  if (!probe) return FALSE;
  BOOL held = ::GetLastError() == ERROR_ALREADY_EXISTS;
  ::CloseHandle(probe);
  return held;
}

// The program by its own name and "/NoSpl" as an argument: a folder with blanks stays one path.
BOOL CDesktopRestart::StartDesktop() {
  CString program = DesktopProgram();
  if (program.IsEmpty()) return FALSE;
  std::string commandLine = skarn::CommandLine::join({program.GetString(), "/NoSpl"});
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWDEFAULT;
  PROCESS_INFORMATION process{};
  if (!::CreateProcess(program, commandLine.c_str(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                       nullptr, &startup, &process))
    return FALSE;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return TRUE;
}

CDesktopRestart::Action CDesktopRestart::Tick() {
  const BOOL window = ::FindWindow(kDesktopFrameClass, nullptr) != nullptr;
  if (m_bStarted) return window ? Action::done : Action::wait;
  if (window || IsDesktopProcessRunning()) return Action::wait;
  // Started once, whether or not the start succeeded: the window closes only when a desktop runs.
  StartDesktop();
  m_bStarted = TRUE;
  return Action::started;
}
