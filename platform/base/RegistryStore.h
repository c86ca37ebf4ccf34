// The registry's hives as files of the profile root, shared by every process of the user.
//
//   <profile>/registry/HKEY_CURRENT_USER.reg    (HKEY_LOCAL_MACHINE.reg, HKEY_CLASSES_ROOT.reg)
//   <profile>/registry/HKEY_CURRENT_USER.lock   taken (flock) by each writer
//
// A reader uses its cached copy while the file's identity (device, inode, size, change time) is
// unchanged, and reads the file again when another process replaced it. A writer takes the lock,
// reads the newest file, changes a copy and saves it atomically, so concurrent writers of
// different values lose nothing. A hive file that cannot be parsed is reported (ERROR_BADDB and
// problem()) and never rewritten: every read and write of that hive fails until it is mended.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/RegistryHive.h"
#include "platform/base/WinTypes.h"

namespace skarn {

class RegistryStore {
 public:
  enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

  // Runs fn on the current content of the hive; its result is returned. ERROR_BADDB when the hive
  // file is damaged, ERROR_CANTREAD when it cannot be read.
  static LONG read(Hive hive, const std::function<LONG(const RegistryHive&)>& fn);
  // Runs fn on a copy of the newest content under the hive's lock. When fn returns ERROR_SUCCESS
  // and sets *changed, the copy is saved atomically (ERROR_CANTWRITE when that fails, leaving the
  // file as it was).
  static LONG write(Hive hive, const std::function<LONG(RegistryHive&, bool* changed)>& fn);

  static std::filesystem::path hivePath(Hive hive);
  // Why the last read or write of the hive failed ("" after a success): a damaged file with the
  // line and reason, or the failed save.
  static std::string problem(Hive hive);
};

}  // namespace skarn
