// The command line of SyncMgr, the synchronisation manager stand-in (see README.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace skarn::syncmgr {

struct Injection {
  std::string operation;
  int skipCalls = 0;
  LONG code = 0;
};

struct Options {
  bool help = false;
  bool serve = false;             // only the manager's window, until it is closed
  bool configure = false;         // open the conduit's settings dialog instead of running it
  std::string handheld;           // folder of the emulated handheld (Linux or Windows form)
  std::string conduit;            // conduit file name or path
  std::string user;               // desktop user name
  std::optional<DWORD> syncType;  // none: the user's choice in the conduit's settings dialog
  std::string dataDirectory;      // empty: the desktop's data directory
  std::optional<DWORD> creator;
  std::string fileName;
  std::string database;
  std::vector<Injection> injections;
};

// What the manager knows of a conduit: the handheld database it synchronises and the desktop
// table's file name.
struct ConduitDefaults {
  const char* baseName;
  DWORD creator;
  const char* fileName;
  const char* database;
};
// The defaults of a conduit file ("NoteCond.dll", "C:\...\ContactCond.dll", "NoteCond"); null
// for a conduit the manager does not know.
const ConduitDefaults* defaultsFor(const std::string& conduitFile);

// The options, or an error message (and no options).
struct Parsed {
  std::optional<Options> options;
  std::string error;
};
Parsed parseOptions(const std::vector<std::string>& arguments);

// The synchronisation type's name on the command line ("fast", ...), and back.
std::optional<DWORD> syncTypeFromName(const std::string& name);
const char* syncTypeName(DWORD type);

const char* usage();

}  // namespace skarn::syncmgr
