// Support the desktop's tests share: an application object, the desktop's language library as the
// resource handle, module registrations in the desktop configuration key, and a frame that records
// what the component manager asks of it.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "deskapp/CComponentManager.h"
#include "platform/base/CivilDate.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Headless.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PixelBuffer.h"
#include "platform/ui/DesktopEntry.h"
#include "sharekit/CRegistryHelper.h"
#include "testing/fakes/testmodule/TestModuleControl.h"

namespace deskapp_test {

// Calendar days as day numbers since 1970.
inline int64_t Day(int year, unsigned month, unsigned day) {
  return skarn::civil::daysFromCivil(year, month, day);
}

// A day number as YYYY-MM-DD.
inline std::string DayText(int64_t day) {
  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(day, y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

// The weekday of a day number, 0 for Sunday.
inline int Weekday(int64_t day) {
  return static_cast<int>(((day % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
}

// The messages handled as the program's loop handles them: the application's filter first (the
// frame's accelerators, the view's dialog keys).
inline void PumpAsTheProgram() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (AfxGetApp() && AfxGetApp()->PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// A PNG file's pixels; null when it cannot be read.
inline std::shared_ptr<skarn::PixelBuffer> ReadPng(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return skarn::ImageLoader::decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The program the Linux desktop starts for a menu entry (an id such as "app.desktop"), found as it
// finds it: the file of that name in $XDG_DATA_HOME/applications, else in the "applications"
// folder of each of $XDG_DATA_DIRS; the first word of its Exec, along PATH when it names no folder.
// Nothing when no folder holds the entry or its program is no executable file.
inline std::optional<std::filesystem::path> MenuEntryProgram(const std::string& id) {
  namespace fs = std::filesystem;
  std::vector<fs::path> folders{fs::path(std::getenv("XDG_DATA_HOME"))};
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  for (size_t at = 0; at <= list.size();) {
    const size_t colon = std::min(list.find(':', at), list.size());
    folders.emplace_back(list.substr(at, colon - at));
    at = colon + 1;
  }
  for (const fs::path& folder : folders) {
    if (!fs::exists(folder / "applications" / id)) continue;
    const auto entry = skarn::DesktopEntry::read(folder / "applications" / id);
    const auto exec =
        entry ? skarn::DesktopEntry::splitExec(entry->value("Exec")) : std::vector<std::string>{};
    if (exec.empty()) return std::nullopt;
    std::vector<fs::path> candidates{exec.front()};
    if (exec.front().find('/') == std::string::npos) {
      candidates.clear();
      std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
      for (size_t at = 0; at <= path.size();) {
        const size_t colon = std::min(path.find(':', at), path.size());
        candidates.push_back(fs::path(path.substr(at, colon - at)) / exec.front());
        at = colon + 1;
      }
    }
    for (const fs::path& program : candidates)
      if (fs::is_regular_file(program) && ::access(program.c_str(), X_OK) == 0) return program;
    return std::nullopt;
  }
  return std::nullopt;
}

// The default application of a MIME type as GLib, the Linux desktop's library, reads it (`gio
// mime`): it names only an entry it finds whose program it can start. "" when none; nothing when
// gio is not installed.
inline std::optional<std::string> LinuxDesktopDefault(const std::string& type) {
  if (std::system("command -v gio >/dev/null 2>&1") != 0) return std::nullopt;
  const std::string command = "LC_ALL=C gio mime '" + type + "' 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string found;
  char line[512];
  const std::string lead = "Default application for";
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text = line;
    const size_t colon = text.rfind(": ");
    if (text.rfind(lead, 0) == 0 && colon != std::string::npos)
      found = text.substr(colon + 2, text.find_last_not_of("\r\n") - colon - 1);
  }
  ::pclose(pipe);
  return found;
}

// What desktop-file-validate finds wrong in a desktop entry ("" when nothing); nothing when the
// program is not installed (scripts/install-deps installs it).
inline std::optional<std::string> DesktopEntryProblems(const std::filesystem::path& entry) {
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) return std::nullopt;
  const std::string command = "desktop-file-validate '" + entry.string() + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "desktop-file-validate could not be run";
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = ::pclose(pipe);
  if (status != 0 && output.empty()) output = "desktop-file-validate failed";
  return status == 0 && output.find("error") == std::string::npos ? std::string() : output;
}

// The visible window with the control id among a window's descendants (a dialog's pages hide the
// controls of the others), null when there is none.
inline HWND VisibleChild(HWND parent, int id) {
  struct Search {
    int id;
    HWND found = nullptr;
  } search{id};
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lParam);
        if (::GetDlgCtrlID(child) != s->id || !::IsWindowVisible(child)) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The visible window of the window class among a window's descendants, null when there is none.
inline HWND VisibleChildOfClass(HWND parent, const char* windowClass) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    ::GetClassName(child, name, sizeof name);
    if (std::string(name) == windowClass && ::IsWindowVisible(child)) return child;
    if (HWND inner = VisibleChildOfClass(child, windowClass)) return inner;
  }
  return nullptr;
}

inline std::string WindowTextOf(HWND window) {
  char text[512] = {};
  if (window) ::GetWindowText(window, text, sizeof text);
  return text;
}

// A click in the middle of the window, as a person's.
inline void ClickCentre(HWND window) {
  RECT box{};
  ::GetWindowRect(window, &box);
  skarn::Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// A property sheet's page shown by a click on its tab.
inline void ClickSheetTab(HWND sheet, int index) {
  HWND tabs = VisibleChild(sheet, AFX_IDC_TAB_CONTROL);
  RECT tab{};
  ::SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
  ::MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&tab), 2);
  skarn::Headless::click((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
}

// The application object (when the process has none) and DESKAPPLANG.DLL's resources.
class DesktopResources {
 public:
  DesktopResources() {
    if (!AfxGetApp()) m_app = std::make_unique<CWinApp>("Skarn Desktop");
    m_language = ::LoadLibrary("DESKAPPLANG.DLL");
    m_previous = AfxGetResourceHandle();
    if (m_language) AfxSetResourceHandle(m_language);
    skarn::testing::TestModuleControl::get().reset();
  }
  ~DesktopResources() {
    AfxSetResourceHandle(m_previous);
    if (m_language) ::FreeLibrary(m_language);
  }
  bool loaded() const { return m_language != nullptr; }

 private:
  std::unique_ptr<CWinApp> m_app;
  HMODULE m_language = nullptr;
  HINSTANCE m_previous = nullptr;
};

struct Registration {
  const char* key;
  const char* module;
  DWORD creator;  // 0: no "Creator" value
  const char* directory = "";
  const char* file = "";
};

inline void WriteRegistrations(const std::vector<Registration>& registrations) {
  HKEY root = nullptr;
  ::RegCreateKeyEx(HKEY_LOCAL_MACHINE, QMX_MACHINE_ROOT_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                   nullptr);
  CRegistryHelper registry;
  for (const Registration& r : registrations) {
    HKEY key = nullptr;
    ::RegCreateKeyEx(root, r.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (r.creator) registry.WriteDwordValue(key, "Creator", r.creator);
    registry.WriteStringValue(key, "Module", r.module);
    if (*r.directory) registry.WriteStringValue(key, "Directory", r.directory);
    if (*r.file) registry.WriteStringValue(key, "File0", r.file);
    ::RegCloseKey(key);
  }
  ::RegCloseKey(root);
}

// A frame that hosts modules for the component manager and records its errors and components.
class RecordingHost : public CFrameWnd, public CComponentHost {
 public:
  RecordingHost() { Create(nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)); }
  ~RecordingHost() override {
    if (m_hWnd) DestroyWindow();
  }
  CWnd* GetHostFrame() override { return this; }
  BOOL AddComponentToFrame(CComponent* component) override {
    CString text;
    if (!component->GetBarText(&text)) return FALSE;
    added.emplace_back(text.GetString());
    return TRUE;
  }
  void ReportError(const CString& text) override { errors.emplace_back(text.GetString()); }

  std::vector<std::string> errors;
  std::vector<std::string> added;

 protected:
  void PostNcDestroy() override {}
};

}  // namespace deskapp_test
