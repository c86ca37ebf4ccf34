// SyncMgr: the synchronisation manager stand-in. It opens an emulated handheld, loads a conduit
// library by its file name and runs it for one desktop user with the chosen synchronisation type,
// then prints the entries the run added to the synchronisation log. The notifiers hear about the
// run before and after it; meanwhile its window "Lakemoor" answers the desktop.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "syncmgr/ConduitSession.h"
#include "syncmgr/ConduitSettings.h"
#include "syncmgr/Lakemoor.h"
#include "syncmgr/SyncNotifiers.h"
#include "syncmgr/UserSetup.h"
#include "outside/linkapi20/LinkApi20.h"
#include "syncmgr/SyncMgrOptions.h"
#include "outside/qdlog20/QdLog20.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/userstore/UserDatabase.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/LastError.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/ParentProcess.h"
#include "platform/base/PathMap.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Roots.h"
#include "platform/base/StopPoints.h"
#include "platform/base/TerminationSignals.h"
#include "platform/ui/SessionEnd.h"

namespace {

using skarn::syncmgr::Options;

enum ExitCode {
  kSynchronised = 0,
  kConduitFailed = 1,
  kBadArguments = 2,
  kCannotRun = 3,
  kRefused = 4,
  kEndedBeforeRun = 5,  // a termination signal came before the run started: nothing was synchronised
};

int cannotRun(const std::string& message) {
  std::fprintf(stderr, "SyncMgr: %s\n", message.c_str());
  return kCannotRun;
}

bool copyInto(char* field, size_t size, const std::string& text) {
  if (text.size() >= size) return false;
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

// The user's data folder ("...\Ann\"), made when missing; empty when it cannot be had.
std::string userFolder(const Options& o, LONG& userId, std::string& error) {
  CUserMgr users;
  if (users.ReadUsers() == CUserMgr::kListDamaged) {
    skarn::UserDatabase list;
    list.load();
    error = "the user list cannot be used: " + list.problem();
    return {};
  }
  const CUser* user = users.FindUser(o.user.c_str());
  if (!user) {
    error = "there is no desktop user named \"" + o.user + "\"";
    return {};
  }
  userId = static_cast<LONG>(user->GetUserId());
  std::string data =
      o.dataDirectory.empty() ? std::string(users.GetDataDirectory().GetString()) : o.dataDirectory;
  if (data.empty()) {
    error = "the desktop has no data folder set: give --data FOLDER";
    return {};
  }
  if (data.back() != '\\' && data.back() != '/') data += '\\';
  const std::string name = user->GetFolderName().GetString();
  if (!skarn::UserDatabase::isSafeFolder(name)) {
    error = "the folder \"" + name + "\" of user \"" + o.user + "\" is not a folder inside the data folder";
    return {};
  }
  std::string folder = data + name + "\\";
  if (!skarn::Roots::createPrivateFolders(skarn::PathMap::toLinux(folder))) {
    error = "cannot make the user's data folder " + folder + ": " + std::strerror(errno);
    return {};
  }
  return folder;
}

// The log entries from `first` on, one a line; error entries show their activity.
void printLog(size_t first) {
  auto entries = skarn::qdlog::readEntries();
  std::printf("Synchronisation log:\n");
  for (size_t i = first; i < entries.size(); ++i) {
    const auto& e = entries[i];
    if (e.activity < 0)
      std::printf("  %s\n", e.text.c_str());
    else
      std::printf("  [%d] %s\n", e.activity, e.text.c_str());
  }
}

// True for the first synchronisation of the conduit's data with this handheld: the handheld holds
// no database of that name, or one that no run has filled (no record, no category).
bool firstSynchronisation(const std::string& database) {
  BYTE handle = 0;
  LONG rc = SyncOpenDatabaseByName(database.c_str(), 0, &handle, kOpenRead);
  if (rc == kLinkNotFound) return true;
  if (rc != 0) return false;  // a damaged database is the conduit's to report
  WORD count = 0;
  std::vector<BYTE> info(0x4000, 0);
  HandheldAppInfoBlock block{};
  block.bufferSize = DWORD(info.size());
  block.buffer = info.data();
  bool empty = SyncGetDBRecordCount(handle, &count) == 0 && count == 0 &&
               SyncReadAppInfoBlock(handle, &block) == 0 &&
               std::all_of(info.begin(), info.end(), [](BYTE b) { return b == 0; });
  SyncCloseDBEx(handle, 0);
  return empty;
}

// The user store section of a conduit's settings: its file's base name ("NoteCond").
std::string conduitSection(const std::string& conduitFile) {
  if (const skarn::syncmgr::ConduitDefaults* known = skarn::syncmgr::defaultsFor(conduitFile))
    return known->baseName;
  std::string name = conduitFile;
  if (size_t slash = name.find_last_of("\\/"); slash != std::string::npos) name.erase(0, slash + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

// What a run of the type does, for the first line of the output.
std::string runName(DWORD type) {
  if (type == kSyncDoNothing) return "nothing to do (the conduit is set to do nothing)";
  return std::string(skarn::syncmgr::syncTypeName(type)) + " synchronisation";
}

class Conduit {
 public:
  explicit Conduit(const std::string& file) : m_module(LoadLibrary(file.c_str())) {}
  ~Conduit() {
    if (m_module) FreeLibrary(m_module);
  }
  Conduit(const Conduit&) = delete;
  Conduit& operator=(const Conduit&) = delete;

  bool loaded() const { return m_module != nullptr; }
  template <class F>
  F entry(const char* name) const {
    return reinterpret_cast<F>(GetProcAddress(m_module, name));
  }

 private:
  HMODULE m_module;
};

// A termination signal that came before the run started: nothing is started then.
bool askedToEnd() {
  if (!skarn::SessionEnd::endAsked()) return false;
  std::printf("Asked to end before the synchronisation started: nothing was synchronised.\n");
  return true;
}

int run(const Options& o, skarn::syncmgr::Lakemoor& window) {
  const skarn::syncmgr::ConduitDefaults* known = skarn::syncmgr::defaultsFor(o.conduit);
  ConduitSessionProperties props;
  props.creator = o.creator ? *o.creator : known->creator;
  const std::string fileName = o.fileName.empty() ? known->fileName : o.fileName;
  const std::string database = o.database.empty() ? known->database : o.database;
  props.databaseNames[0] = database.c_str();

  std::string error;
  LONG userId = 0;
  std::string folder = userFolder(o, userId, error);
  if (folder.empty()) return cannotRun(error);
  // Without a type on the command line the run does what the user chose in the conduit's settings
  // dialog: a choice for the next synchronisation only holds until a run took it.
  const skarn::syncmgr::ConduitSettings settings(DWORD(userId), conduitSection(o.conduit));
  const bool takesNext = !o.syncType && settings.next();
  props.syncType = o.syncType ? *o.syncType : settings.current();
  if (!copyInto(props.userFolder, sizeof props.userFolder, folder) ||
      !copyInto(props.fileName, sizeof props.fileName, fileName) ||
      !copyInto(props.userName, sizeof props.userName, o.user) || database.size() > 31)
    return cannotRun("the user's folder, the file name, the user name or the database name is too long");

  Conduit conduit(o.conduit);
  if (!conduit.loaded())
    return cannotRun("cannot load the conduit \"" + o.conduit + "\" (error " +
                     std::to_string(GetLastError()) + ")");
  auto open = conduit.entry<int (*)(ConduitCallback, const ConduitSessionProperties*)>("OpenConduit");
  auto name = conduit.entry<int (*)(char*, int)>("GetConduitName");
  if (!open || !name) return cannotRun("\"" + o.conduit + "\" is not a conduit");
  char title[80] = {};
  name(title, sizeof title);

  const std::string handheld = skarn::PathMap::toLinux(o.handheld).string();
  if (LONG rc = LinkConnectHandheld(handheld.c_str()))
    return cannotRun("cannot open the handheld in " + handheld + " (error " + std::to_string(rc) + ")");
  // A first synchronisation is a slow one that takes the desktop's records and categories as
  // changed, so they reach the handheld rather than being taken for deleted there.
  const bool first = props.syncType <= kSyncSlow && firstSynchronisation(database);
  if (first) {
    props.syncType = kSyncSlow;
    props.firstSyncMode = 2;
  }
  for (const auto& i : o.injections) LinkInjectError(i.operation.c_str(), i.skipCalls, i.code);

  skarn::StopPoints::reached("start");
  if (askedToEnd()) {
    LinkDisconnectHandheld();
    return kEndedBeforeRun;
  }
  skarn::syncmgr::SyncNotifiers notifiers;
  if (!notifiers.mayStart()) {
    LinkDisconnectHandheld();
    std::printf("A notified program does not let the synchronisation start now.\n");
    return kRefused;
  }
  // The desktop knows the manager whose run it saved its data for by this answer.
  window.setRunning(true);
  if (!notifiers.starting(userId)) {
    window.setRunning(false);
    notifiers.ended(false, userId);
    LinkDisconnectHandheld();
    std::printf("A notified program refused the synchronisation of %s.\n", o.user.c_str());
    return kRefused;
  }
  if (askedToEnd()) {
    window.setRunning(false);
    notifiers.ended(false, userId);
    LinkDisconnectHandheld();
    return kEndedBeforeRun;
  }
  std::printf("%s: %s%s of %s (%s%s) with the handheld in %s\n", title, runName(props.syncType).c_str(),
              first ? " (the first with this handheld)" : "", o.user.c_str(), folder.c_str(),
              fileName.c_str(), handheld.c_str());
  std::fflush(stdout);
  const size_t logStart = skarn::qdlog::readEntries().size();
  int token = 0;  // the manager's callback: kept by the conduit, never called
  int result = open(&token, &props);
  LONG saved = LinkDisconnectHandheld();
  window.setRunning(false);
  notifiers.ended(result == 0 && saved == 0, userId);
  if (takesNext && result == 0 && saved == 0) settings.clearNext();
  printLog(logStart);
  if (skarn::SessionEnd::endAsked())
    std::printf("Asked to end during the synchronisation: it was finished first.\n");
  if (saved != 0) std::printf("The handheld's files could not all be written (error %ld).\n", long(saved));
  std::printf("Result: %d (0x%X)\n", result, unsigned(result));
  return result == 0 && saved == 0 ? kSynchronised : kConduitFailed;
}

// Opens the conduit's settings dialog for the user, on the action the next run would take, and
// keeps what the user chose: for the next synchronisation only, or as the default.
int configure(const Options& o) {
  DWORD userId = 0;
  if (int rc = UserStoreFindUser(o.user.c_str(), &userId); rc != 0)
    return cannotRun(rc == kUserStoreDamaged ? "the user list cannot be used"
                                             : "there is no desktop user named \"" + o.user + "\"");
  Conduit conduit(o.conduit);
  if (!conduit.loaded())
    return cannotRun("cannot load the conduit \"" + o.conduit + "\" (error " +
                     std::to_string(GetLastError()) + ")");
  auto name = conduit.entry<int (*)(char*, int)>("GetConduitName");
  auto cfg = conduit.entry<int (*)(int, ConduitCfgRequest*, DWORD*)>("CfgConduit");
  auto configureOld = conduit.entry<int (*)(ConduitSettingsBlock*)>("ConfigureConduit");
  if (!name || (!cfg && !configureOld)) return cannotRun("\"" + o.conduit + "\" has no settings dialog");
  char title[80] = {};
  name(title, sizeof title);
  const skarn::syncmgr::ConduitSettings settings(userId, conduitSection(o.conduit));
  const DWORD current = settings.current();
  DWORD chosen = 0, checkBox = 0;
  int rc;
  if (cfg) {
    ConduitCfgRequest request{};
    request.version = 1;
    request.creator = o.creator ? *o.creator : skarn::syncmgr::defaultsFor(o.conduit)->creator;
    request.userId = userId;
    std::strncpy(request.userName, o.user.c_str(), 63);
    request.currentType = current;
    DWORD size = sizeof request;
    rc = cfg(0, &request, &size);
    chosen = request.chosenType;
    checkBox = request.checkBox;
  } else {
    ConduitSettingsBlock block{};
    block.syncType = current;
    rc = configureOld(&block);
    chosen = block.syncType;
    checkBox = block.checkBox;
  }
  if (rc == -1) {
    std::printf("%s for %s: the settings stay as they were (%s).\n", title, o.user.c_str(),
                skarn::syncmgr::actionName(current));
    return kSynchronised;
  }
  if (rc != 0)
    return cannotRun("the settings dialog of \"" + o.conduit + "\" failed (" + std::to_string(rc) + ")");
  const bool asDefault = checkBox == 1;
  if (!settings.choose(chosen, asDefault)) return cannotRun("the user store cannot be written");
  std::printf("%s for %s: %s: %s\n", title, o.user.c_str(),
              asDefault ? "every synchronisation (the default)" : "the next synchronisation",
              skarn::syncmgr::actionName(chosen));
  return kSynchronised;
}

// A run beside the manager's window, or (--serve) the window alone until it is closed. A
// termination signal waits while `endHeld` lives: a run goes on to its end (or its undo), so the
// program ends only where the desktop and the handheld agree; the dialog and the window alone
// answer it as any program's windows do.
int runOrServe(const Options& options, skarn::SessionEnd::Hold& endHeld) {
  if (options.configure) {
    endHeld.release();
    return configure(options);
  }
  auto say = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  skarn::syncmgr::Lakemoor window(say);
  if (options.serve) {
    // The manager that serves the desktop opens its user set-up when asked. It has no window of
    // its own to be closed by: it ends with the desktop that started it, and once the set-up is
    // closed.
    if (!window.handle()) return kCannotRun;
    endHeld.release();
    skarn::syncmgr::UserSetup setup(say);
    window.setUserSetup([&] { setup.run(); });
    window.setEndAfterUserSetup(true);
    skarn::ParentProcess::watch([manager = window.handle()] { ::PostMessage(manager, WM_CLOSE, 0, 0); });
    return skarn::standin::ServeMessages();
  }
  // The run goes on beside the window, which answers the desktop meanwhile.
  int code = kCannotRun;
  std::thread runner([&] {
    try {
      code = run(options, window);
    } catch (const std::exception& e) {
      code = cannotRun(std::string("cannot go on: ") + e.what());
    }
    std::fflush(stdout);
    ::PostMessage(window.handle(), WM_CLOSE, 0, 0);
  });
  skarn::standin::ServeMessages();
  runner.join();
  return code;
}

}  // namespace

namespace {

int start(int argc, char** argv, skarn::SessionEnd::Hold& endHeld) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  skarn::syncmgr::Parsed parsed = skarn::syncmgr::parseOptions(arguments);
  if (!parsed.options) {
    std::fprintf(stderr, "SyncMgr: %s\n\n%s", parsed.error.c_str(), skarn::syncmgr::usage());
    return kBadArguments;
  }
  if (parsed.options->help) {
    std::fputs(skarn::syncmgr::usage(), stdout);
    return kSynchronised;
  }
  if (!skarn::ProgramFolders::usable("SyncMgr")) return kCannotRun;
  try {
    return runOrServe(*parsed.options, endHeld);
  } catch (const std::exception& e) {
    return cannotRun(std::string("cannot go on: ") + e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Held from the first line: a signal that comes before the handlers would otherwise end the
  // program by the default action, in the middle of whatever it was doing.
  skarn::SessionEnd::Hold endHeld;
  const int code = start(argc, argv, endHeld);
  // The process ends here, with the run's status, whatever signal waits: the held end is not
  // answered again.
  std::fflush(nullptr);
  skarn::TerminationSignals::exitNow(code);
}
