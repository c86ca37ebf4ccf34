#include "deskapp/CFirstUseSetup.h"

#include <cstdlib>

#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/userstore/UserStore.h"
#include "sharekit/CRegistryHelper.h"
#include "sharekit/HostMessages.h"

namespace {

constexpr const char* kModuleKeyPrefix = "UiModule";

void Note(CString* report, const CString& text) {
  if (report) *report += text + "\n";
}

}  // namespace

const std::vector<CFirstUseSetup::ModuleEntry>& CFirstUseSetup::KnownModules() {
  static const std::vector<ModuleEntry> modules = {
      {"Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
      // The address and memo tables lie in the user's folder itself, where the synchronisation
      // manager hands them to the conduits.
      {"Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"},
      {"TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"},
      {"Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat"},
  };
  return modules;
}

const CFirstUseSetup::ModuleEntry& CFirstUseSetup::FallbackModule() {
  static const ModuleEntry module{"TestModule.dll", 0x74657374 /* "test" */, "TestModule", "test.dat"};
  return module;
}

CString CFirstUseSetup::LoginName() {
  for (const char* variable : {"USER", "LOGNAME"})
    if (const char* name = std::getenv(variable); name && *name) return name;
  return "User";
}

BOOL CFirstUseSetup::HasModuleRegistrations() {
  HKEY root = nullptr;
  if (QMXRegOpenKeyEx(nullptr, 0, KEY_READ, &root, nullptr) != ERROR_SUCCESS) return FALSE;
  BOOL found = FALSE;
  char name[256];
  for (DWORD index = 0; !found; ++index) {
    DWORD length = sizeof name;
    if (::RegEnumKeyEx(root, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    found = CString(name).Left(8).CompareNoCase(kModuleKeyPrefix) == 0;
  }
  ::RegCloseKey(root);
  return found;
}

BOOL CFirstUseSetup::IsNeeded() {
  CString dataPath = TUIGetProfileString("Core", "Path", "");
  if (dataPath.IsEmpty() || ::GetFileAttributes(dataPath) == INVALID_FILE_ATTRIBUTES ||
      !HasModuleRegistrations())
    return TRUE;
  CUserMgr users;
  return users.ReadUsers() != CUserMgr::kRead;
}

BOOL CFirstUseSetup::IsInstalledModule(const char* module) {
  HMODULE library = ::LoadLibrary(module);
  if (!library) return FALSE;
  BOOL hasInit = ::GetProcAddress(library, MODULE_EXPORT_INIT) != nullptr;
  ::FreeLibrary(library);
  return hasInit;
}

BOOL CFirstUseSetup::RegisterModules(CString* report) {
  std::vector<ModuleEntry> installed;
  for (const ModuleEntry& entry : KnownModules())
    if (IsInstalledModule(entry.module)) installed.push_back(entry);
  if (installed.empty() && IsInstalledModule(FallbackModule().module)) installed.push_back(FallbackModule());
  if (installed.empty()) {
    Note(report, "no module library is installed beside the program");
    return FALSE;
  }
  HKEY root = nullptr;
  CString rootPath = "Software\\Kelvory\\Desktop";
  if (::RegCreateKeyEx(HKEY_LOCAL_MACHINE, rootPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                       nullptr) != ERROR_SUCCESS) {
    Note(report, "the desktop configuration key cannot be written");
    return FALSE;
  }
  CRegistryHelper registry;
  BOOL written = TRUE;
  int number = 1;
  for (const ModuleEntry& entry : installed) {
    CString keyName;
    keyName.Format("%s%d", kModuleKeyPrefix, number++);
    HKEY key = nullptr;
    if (::RegCreateKeyEx(root, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      written = FALSE;
      continue;
    }
    written = registry.WriteDwordValue(key, "Creator", entry.creator) && written;
    written = registry.WriteStringValue(key, "Module", entry.module) && written;
    written = registry.WriteStringValue(key, "Directory", entry.directory) && written;
    written = registry.WriteStringValue(key, "File0", entry.file) && written;
    ::RegCloseKey(key);
    Note(report, CString("registered ") + entry.module);
  }
  ::RegCloseKey(root);
  if (!written) Note(report, "a module registration could not be written");
  return written;
}

BOOL CFirstUseSetup::AddFirstUser(CString* report) {
  CUserMgr users;
  if (users.ReadUsers() == CUserMgr::kRead && users.GetFirstUser(CUserMgr::kHandheldUser)) return TRUE;
  CString name = LoginName();
  int result = UserStoreAddUser(name, 0);
  if (result == kUserStoreBadName) {
    name = "User";
    result = UserStoreAddUser(name, 0);
  }
  if (result != 0 && result != kUserStoreNameExists) {
    Note(report, "the first user could not be added");
    return FALSE;
  }
  TUIWriteProfileString("Preferences", "DesktopUser", name);
  Note(report, "first user " + name);
  return TRUE;
}

// Makes every missing level of the folder ("C:\Tuvo\" makes "C:\" and "C:\Tuvo").
BOOL CFirstUseSetup::MakeFolder(const CString& folder) {
  for (int at = folder.Find('\\'); at >= 0; at = folder.Find('\\', at + 1)) {
    CString level = folder.Left(at + 1);
    if (::GetFileAttributes(level) == INVALID_FILE_ATTRIBUTES) ::CreateDirectory(level, nullptr);
  }
  if (::GetFileAttributes(folder) == INVALID_FILE_ATTRIBUTES) ::CreateDirectory(folder, nullptr);
  DWORD attributes = ::GetFileAttributes(folder);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CFirstUseSetup::Run(CString* report) {
  // The user list first: writing it makes the data root that the data folder lies in.
  BOOL done = AddFirstUser(report);
  if (TUIGetProfileString("Core", "Path", "").IsEmpty() &&
      !TUIWriteProfileString("Core", "Path", kDataPath)) {
    Note(report, "the data folder setting cannot be written");
    done = FALSE;
  }
  CString dataPath = TUIGetProfileString("Core", "Path", "");
  if (!dataPath.IsEmpty() && !MakeFolder(dataPath)) {
    Note(report, "the data folder " + dataPath + " cannot be made");
    done = FALSE;
  }
  if (!HasModuleRegistrations()) done = RegisterModules(report) && done;
  return done;
}
