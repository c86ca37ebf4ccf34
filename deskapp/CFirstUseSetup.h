// What an installer writes before the desktop's first start, written on first use instead: the
// data folder setting ("Core" "Path"), a registration ("UiModule<n>" under the desktop
// configuration key) for each module library that is installed beside the program, and the first
// user, named after the login.
//
// A module library counts as installed when it loads and exports InitDLL. The registrations name
// the desktop's own modules first; when none is installed, the small module of the test support
// ("TestModule.dll", when it is there) is registered so the desktop still starts.
#pragma once

#include <vector>

#include "platform/base/Base.h"

class CFirstUseSetup {
 public:
  struct ModuleEntry {
    const char* module;
    DWORD creator;
    const char* directory;
    const char* file;
  };

  // The data folder the setup writes when none is set.
  static constexpr const char* kDataPath = "C:\\Tuvo\\";

  // TRUE when a piece is missing: no data folder (setting or folder), no module registration or no
  // user.
  static BOOL IsNeeded();
  // Writes what is missing (what is there stays). FALSE when a write failed; `report` then says
  // what.
  static BOOL Run(CString* report = nullptr);

  // The modules the setup looks for, in registration order.
  static const std::vector<ModuleEntry>& KnownModules();
  static const ModuleEntry& FallbackModule();
  // The login name the first user is named after ("User" when none can be read).
  static CString LoginName();
  static BOOL HasModuleRegistrations();
  static BOOL MakeFolder(const CString& folder);

 private:
  static BOOL IsInstalledModule(const char* module);
  static BOOL RegisterModules(CString* report);
  static BOOL AddFirstUser(CString* report);
};
