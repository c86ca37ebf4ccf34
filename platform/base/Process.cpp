/*
 * Implements CreateProcess and the process-handle calls on posix_spawn. CreateProcess first builds
 * the start as the caller named it and, when ProcessRecorder takes it, hands out handles to an
 * already-ended ProcessObject. Otherwise it resolves the program and argument vector, gathers the
 * environment and folder, spawns, and starts a detached watcher thread that reaps the child. The
 * finished flag, exit code and termination code of ProcessObject are shared between that watcher
 * and the handle calls, and are touched only under the WaitLock mutex.
 */
#include "platform/base/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/CommandLine.h"
#include "platform/base/LastError.h"
#include "platform/base/ModuleLocator.h"
#include "platform/base/PathMap.h"
#include "platform/base/ProcessRecorder.h"
#include "platform/base/TerminationSignals.h"

extern char** environ;

namespace fs = std::filesystem;

namespace skarn {
namespace {

// A waitable kernel object for one child; it becomes signalled once watch() has reaped the child.
class ProcessObject : public KernelObject {
 public:
  explicit ProcessObject(pid_t pid) : m_pid(pid) {}
  // A process that ended with exit code 0 before anyone looked (a recorded start).
  static std::shared_ptr<ProcessObject> ended() {
    // Pid 0 never reaches kill: terminate() sees m_finished and returns false first.
    auto p = std::make_shared<ProcessObject>(0);
    p->m_finished = true;
    return p;
  }

  bool waitable() const override { return true; }
  bool signalled() const override { return m_finished; }

  pid_t pid() const { return m_pid; }

  // Runs on the process's watcher thread until the process has ended. The child stays a zombie
  // (so its id cannot be reused) until it is marked finished under the wait lock.
  void watch() {
    siginfo_t info{};
    // WNOWAIT waits for the exit without reaping; the loop repeats only when a signal interrupts
    // the wait.
    while (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    int status = 0;
    {
      // Reaping and setting m_finished in one locked step means terminate(), which checks
      // m_finished under the same lock, can only kill this child and never a process that reused
      // its id.
      std::lock_guard lock(WaitLock::mutex());
      ::waitpid(m_pid, &status, 0);
      // A code given to terminate() wins over the status: TerminateProcess(h, 5) reports 5, not
      // the 128 + 9 = 137 that SIGKILL would give.
      if (!m_terminatedWith) {
        m_exitCode = WIFEXITED(status)     ? static_cast<DWORD>(WEXITSTATUS(status))
                     : WIFSIGNALED(status) ? static_cast<DWORD>(128 + WTERMSIG(status))
                                           : 1;
      }
      m_finished = true;
    }
    WaitLock::notifyAll();
  }

  bool terminate(UINT code) {
    std::lock_guard lock(WaitLock::mutex());
    if (m_finished) return false;
    // Only the first termination code is kept; a later call sends SIGKILL again without changing
    // the reported code.
    if (!m_terminatedWith) {
      m_terminatedWith = code;
      m_exitCode = code;
    }
    ::kill(m_pid, SIGKILL);
    return true;
  }

  DWORD exitCode() const {
    std::lock_guard lock(WaitLock::mutex());
    return m_finished ? m_exitCode : STILL_ACTIVE;
  }

 private:
  pid_t m_pid;
  bool m_finished = false;  // these three are guarded by the wait lock
  DWORD m_exitCode = 0;
  std::optional<UINT> m_terminatedWith;
};

// Any error number not listed becomes ERROR_INVALID_FUNCTION.
DWORD errorFromSpawn(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOEXEC:
    case ELIBBAD:
      return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
    case EAGAIN:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

struct Target {
  fs::path program;
  std::vector<std::string> arguments;
};

// The program and arguments of a command line without an application name.
std::optional<Target> fromCommandLine(std::string_view line) {
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  if (line.empty()) return std::nullopt;
  if (line.front() == '"') {
    size_t close = line.find('"', 1);
    // Without a closing quote the name runs to the end of the line.
    std::string_view name =
        line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    auto program = ModuleLocator::findProgram(name);
    if (!program) return std::nullopt;
    return Target{*program, CommandLine::split(line)};
  }
  // Unquoted: "C:\Program Files\App\Run.exe x" tries "C:\Program", then "C:\Program Files\App\Run.exe".
  for (size_t end = 0; end <= line.size();) {
    // For "a b c" the candidates are "a", "a b" and "a b c"; the first that findProgram resolves
    // ends the search.
    end = line.find_first_of(" \t", end);
    if (end == std::string_view::npos) end = line.size();
    std::string_view name = line.substr(0, end);
    if (auto program = ModuleLocator::findProgram(name)) {
      // The child's argument 0 is the whole matched prefix, blanks included, and the rest of the
      // line is split into the arguments after it.
      std::vector<std::string> arguments{std::string(name)};
      for (auto& a : CommandLine::splitArguments(line.substr(end))) arguments.push_back(std::move(a));
      return Target{*program, std::move(arguments)};
    }
    if (end == line.size()) break;
    ++end;
  }
  return std::nullopt;
}

std::vector<std::string> environmentBlock(const char* block) {
  std::vector<std::string> out;
  // Each step moves past the string just copied and its terminator, so a block that starts with a
  // NUL yields no entries.
  for (const char* p = block; *p; p += out.back().size() + 1) out.emplace_back(p);
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  // The pointers point into strings, which must stay alive and unchanged until the spawn has used
  // them; the trailing nullptr ends the vector as argv and envp require.
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A start as the recording seam keeps it: the program as the caller named it and the arguments
// after it.
ProcessRecorder::Start recordedStart(LPCSTR applicationName, LPCSTR commandLine, LPCSTR currentDirectory) {
  ProcessRecorder::Start start;
  std::vector<std::string> items;
  // Example: with no application name and an unquoted line whose prefix C:\Program
  // Files\App\Run.exe resolves, followed by " x", the start is that prefix with arguments ["x"].
  if (applicationName && *applicationName) {
    start.program = applicationName;
    if (commandLine && *commandLine) items = CommandLine::split(commandLine);
  } else if (auto target = fromCommandLine(commandLine)) {
    items = std::move(target->arguments);
  } else {
    // When no program is found the first split item still stands as the program, so the start can
    // be recorded.
    items = CommandLine::split(commandLine);
  }
  if (!items.empty()) {
    if (start.program.empty()) start.program = items.front();
    start.arguments.assign(items.begin() + 1, items.end());
  }
  if (currentDirectory) start.currentDirectory = currentDirectory;
  return start;
}

void handOut(const std::shared_ptr<ProcessObject>& process, pid_t pid,
             LPPROCESS_INFORMATION processInformation) {
  PROCESS_INFORMATION info{};
  // Both handles refer to the same object. With no PROCESS_INFORMATION to receive them they are
  // closed at once; a spawned child's watcher thread still holds its object.
  info.hProcess = HandleTable::add(process);
  info.hThread = HandleTable::add(process);
  info.dwProcessId = static_cast<DWORD>(pid);
  info.dwThreadId = static_cast<DWORD>(pid);
  if (processInformation) {
    *processInformation = info;
  } else {
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
}

}  // namespace
}  // namespace skarn

BOOL CreateProcess(LPCSTR applicationName, LPCSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                   BOOL, DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA,
                   LPPROCESS_INFORMATION processInformation) {
  using namespace skarn;
  // One of the two must be given; an empty application name counts as absent.
  if (!(applicationName && *applicationName) && !commandLine) return fail(ERROR_INVALID_PARAMETER);
  const ProcessRecorder::Start start = recordedStart(applicationName, commandLine, currentDirectory);
  // An empty command line gives an empty program and is never recorded; it fails below with
  // ERROR_FILE_NOT_FOUND.
  if (!start.program.empty() && ProcessRecorder::recordIfRecording(start)) {
    handOut(ProcessObject::ended(), 0, processInformation);
    return TRUE;
  }
  std::optional<Target> target;
  if (applicationName && *applicationName) {
    auto program = ModuleLocator::findProgram(applicationName);
    if (!program) return fail(ERROR_FILE_NOT_FOUND);
    std::vector<std::string> arguments;
    if (commandLine && *commandLine) arguments = CommandLine::split(commandLine);
    // Argument 0 falls back to the application name when the command line is missing or splits
    // into nothing.
    if (arguments.empty()) arguments.emplace_back(applicationName);
    target = Target{*program, std::move(arguments)};
  } else {
    if (!commandLine) return fail(ERROR_INVALID_PARAMETER);
    target = fromCommandLine(commandLine);
    if (!target) return fail(ERROR_FILE_NOT_FOUND);
  }
  std::vector<std::string> env;
  if (environment) {
    env = environmentBlock(static_cast<const char*>(environment));
  } else {
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
  }
  std::string folder;
  if (currentDirectory && *currentDirectory) {
    folder = PathMap::toLinux(currentDirectory).string();
    std::error_code ec;
    // A missing folder, or a path that is not a directory, fails before anything is spawned; the
    // error_code keeps is_directory from throwing.
    if (!fs::is_directory(folder, ec)) return fail(ERROR_DIRECTORY);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A detached process has no console: it neither reads nor holds open its starter's terminal or
  // pipes, so a long-lived server outliving its starter does not keep the starter's output open.
  if (creationFlags & DETACHED_PROCESS)
    for (int fd : {0, 1, 2})
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t held, all;
  sigemptyset(&held);
  sigfillset(&all);
  // The child's signal mask is set explicitly: empty, or with SIGTERM, SIGINT and SIGHUP blocked
  // when kStartHeld is given.
  if (creationFlags & TerminationSignals::kStartHeld) {
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGHUP);
  }
  posix_spawnattr_setsigmask(&attributes, &held);
  // Every signal's disposition is reset to default in the child, so signals ignored in this
  // process are not ignored there.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  auto argv = pointers(target->arguments);
  auto envp = pointers(env);
  pid_t pid = 0;
  // posix_spawn takes the resolved path with no search and returns its error number rather than
  // setting errno.
  int rc = ::posix_spawn(&pid, target->program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail(errorFromSpawn(rc));

  // The thread's copy of the shared pointer keeps the object alive until watch() returns, even
  // after every handle is closed.
  auto process = std::make_shared<ProcessObject>(pid);
  std::thread([process] { process->watch(); }).detach();
  handOut(process, pid, processInformation);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto object = skarn::HandleTable::getAs<skarn::ProcessObject>(process);
  if (!object) return skarn::fail(ERROR_INVALID_HANDLE);
  if (!exitCode) return skarn::fail(ERROR_INVALID_PARAMETER);
  *exitCode = object->exitCode();
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto object = skarn::HandleTable::getAs<skarn::ProcessObject>(process);
  if (!object) return skarn::fail(ERROR_INVALID_HANDLE);
  if (!object->terminate(exitCode)) return skarn::fail(ERROR_ACCESS_DENIED);
  return TRUE;
}

DWORD GetCurrentProcessId() {
  return static_cast<DWORD>(::getpid());
}

DWORD WaitForInputIdle(HANDLE process, DWORD) {
  if (!skarn::HandleTable::getAs<skarn::ProcessObject>(process)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return 0;
}
