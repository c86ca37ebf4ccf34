/*
 * Looks up a user's device family and that family's settings in "Family.ini" under the desktop
 * folder, using the data format the user store keeps for the user. GetFamily is the base of all
 * the per-family queries: each call reads the file again through read, and lists are split at
 * vertical bars by appendList. Layout strings are parsed into button command ids so that a stored
 * component-bar layout can be kept or replaced by the family default. The one piece of state is
 * the remembered family, which HasDeviceFamilyChanged compares with the user's current one; a
 * change can lead to RestartForDeviceFamily.
 */
#include "deskapp/CDeviceFamily.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/CommandLine.h"
#include "platform/base/PrivateProfile.h"
#include "platform/base/Process.h"

namespace {

constexpr DWORD kFormatSize = 1024;
constexpr DWORD kFamilySize = 512;
constexpr DWORD kListSize = 1024;
constexpr DWORD kLayoutSize = 2048;
constexpr const char* kUserStoreApplication = "Tuvo Desktop";

// The command identities of a layout string's buttons: one leading character, a decimal count,
// then six numbers per button, each after one separator character.
std::vector<long> buttonCommands(const CString& layout) {
  // Parsing stops at the first character or number that is missing and returns the commands
  // gathered so far. For example, "L2,10,1,2,3,4,5,20,1,2,3,4,5" gives 10 and 20.
  std::vector<long> commands;
  const char* text = layout;
  if (!*text) return commands;
  ++text;
  char* end = nullptr;
  const long count = std::strtol(text, &end, 10);
  if (end == text) return commands;
  text = end;
  for (long button = 0; button < count; ++button) {
    for (int number = 0; number < 6; ++number) {
      if (!*text) return commands;
      ++text;  // the separator
      const long value = std::strtol(text, &end, 10);
      if (end == text) return commands;
      text = end;
      if (number == 0) commands.push_back(value);
    }
  }
  return commands;
}

}  // namespace

CString CDeviceFamily::IniPath() {
  return TUIGetProfileString("Core", "DesktopPath", "") + "\\Family.ini";
}

CString CDeviceFamily::read(const CString& section, const char* key, const char* defaultText, DWORD size) {
  std::string buffer(size, '\0');
  // The API copies at most size-1 characters and returns the count it copied, so a longer value
  // comes back truncated.
  const DWORD length = ::GetPrivateProfileString(section, key, defaultText, buffer.data(), size, IniPath());
  buffer.resize(length);
  return CString(buffer.c_str());
}

void CDeviceFamily::appendList(const CString& list, std::vector<CString>& groups) {
  if (list.IsEmpty()) return;
  int start = 0;
  for (;;) {
    const int bar = list.Find('|', start);
    // A missing bar takes the rest of the string. "A|B||C" gives "A", "B", "", "C", and a trailing
    // bar adds an empty last group.
    groups.push_back(list.Mid(start, bar < 0 ? list.GetLength() - start : bar - start));
    if (bar < 0) return;
    start = bar + 1;
  }
}

CString CDeviceFamily::GetDefaultDataFormat() {
  return read("Default", "DeviceType", "", kFormatSize);
}

CString CDeviceFamily::GetDataFormat(const CString& userName) {
  const CString fallback = GetDefaultDataFormat();
  DWORD userId = 0;
  // A non-zero result means the user was not found, so the file's default format applies.
  if (UserStoreFindUser(userName, &userId) != 0) return fallback;
  std::string buffer(kFormatSize, '\0');
  // The file's default is passed to the store as the fallback when the user has no "DataFormat".
  UserStoreGetString(userId, kUserStoreApplication, "DataFormat", buffer.data(), kFormatSize, fallback);
  return CString(buffer.c_str());
}

CString CDeviceFamily::GetFamily(const CString& userName) {
  const CString format = GetDataFormat(userName);
  // An empty format would name no section, so the file is not read for it.
  return format.IsEmpty() ? CString() : read(format, "Family", "", kFamilySize);
}

void CDeviceFamily::GetExtensionGroups(const CString& userName, std::vector<CString>& groups) {
  const CString family = GetFamily(userName);
  if (!family.IsEmpty()) appendList(read(family, "ExtensionGroup", "", kListSize), groups);
}

void CDeviceFamily::GetAddinGroups(const CString& userName, std::vector<CString>& groups) {
  const CString family = GetFamily(userName);
  if (!family.IsEmpty()) appendList(read(family, "AddinGroup", "", kListSize), groups);
}

BOOL CDeviceFamily::IsNativeEnabled(const CString& userName) {
  const CString family = GetFamily(userName);
  // The default "0" and the case-sensitive compare make anything other than "1" disable the
  // desktop's modules for a known family.
  return family.IsEmpty() || read(family, "EnableNative", "0", kListSize) == "1";
}

CString CDeviceFamily::GetDefaultComponentBarLayout(const CString& defaultUserName) {
  const CString family = GetFamily(defaultUserName);
  return family.IsEmpty() ? CString() : read(family, "DefaultComponentBarLayout", "", kLayoutSize);
}

BOOL CDeviceFamily::LayoutsShareButton(const CString& first, const CString& second) {
  const std::vector<long> a = buttonCommands(first), b = buttonCommands(second);
  // Command 0 never counts as shared. For example, layouts whose commands are {0,5} and {0,7}
  // share nothing.
  for (long command : a)
    if (command != 0)
      for (long other : b)
        if (other == command) return TRUE;
  return FALSE;
}

CString CDeviceFamily::ChooseComponentBarLayout(const CString& familyDefault, const CString& stored) {
  if (familyDefault.IsEmpty()) return stored;
  if (stored.IsEmpty()) return familyDefault;
  // A stored layout survives only if it overlaps the family's; with no common command the family
  // default replaces it.
  return LayoutsShareButton(stored, familyDefault) ? stored : familyDefault;
}

BOOL CDeviceFamily::StoreDefaultDataFormat(DWORD userId) {
  return UserStoreSetString(userId, kUserStoreApplication, "DataFormat", GetDefaultDataFormat()) == 0;
}

BOOL CDeviceFamily::HasDeviceFamilyChanged(const CString& userName) {
  const CString family = GetFamily(userName);
  // An unknown family on either side is never a change and leaves the remembered family as it was.
  if (family.IsEmpty() || m_strFamily.IsEmpty() || family.CompareNoCase(m_strFamily) == 0) return FALSE;
  m_strFamily = family;
  return TRUE;
}

BOOL CDeviceFamily::RestartForDeviceFamily(CWnd* frame) {
  const CString restarter = TUIGetProfileString("Core", "DesktopPath", "") + "\\Restarter.exe";
  // The restarter gets this process's id as its one argument after its own path.
  const std::string commandLine =
      skarn::CommandLine::join({restarter.GetString(), std::to_string(::GetCurrentProcessId())});
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcess(restarter, commandLine.c_str(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                       nullptr, &startup, &process))
    return FALSE;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // Posted rather than sent, so the frame closes only after this returns and the restarter is
  // already running.
  if (frame && frame->GetSafeHwnd()) frame->PostMessage(WM_CLOSE);
  return TRUE;
}
