#include "testing/LeftProcesses.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace skarn::testing {
namespace {

// A file of /proc, nothing when it cannot be opened (another user's process, or one gone), empty
// when the read fails (the process may end while it is read).
std::optional<std::string> readFile(const fs::path& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return n < 0 ? std::string() : text;
}

std::string readWhole(const fs::path& path) {
  return readFile(path).value_or(std::string());
}

struct Status {
  char state = '?';
  int parent = 0;
  bool kernelThread = false;
  std::string name;  // the program's name as the kernel keeps it
};

// From /proc/<pid>/stat: "pid (name) state ppid pgrp session tty tpgid flags ...", where the name
// may hold blanks and ")".
std::optional<Status> statusOf(int pid) {
  const std::string stat = readWhole(fs::path("/proc") / std::to_string(pid) / "stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 4 > stat.size()) return std::nullopt;
  Status status;
  if (const size_t open = stat.find('('); open < close) status.name = stat.substr(open + 1, close - open - 1);
  status.state = stat[close + 2];
  std::istringstream fields(stat.substr(close + 4));
  long long pgrp = 0, session = 0, tty = 0, tpgid = 0;
  unsigned long long flags = 0;
  fields >> status.parent >> pgrp >> session >> tty >> tpgid >> flags;
  constexpr unsigned long long kKernelThread = 0x00200000;  // PF_KTHREAD
  status.kernelThread = (flags & kKernelThread) != 0;
  return status;
}

// Running: not ended, and not only waiting for its parent to reap it.
bool runningState(const Status& status) {
  return status.state != 'Z' && status.state != 'X';
}

std::string commandOf(int pid) {
  const std::string raw = readWhole(fs::path("/proc") / std::to_string(pid) / "cmdline");
  std::string command;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    std::string argument = raw.substr(start, end - start);
    // The program's file name (started with a Windows-form path, as COM starts servers, it has
    // backslashes).
    if (command.empty()) argument = argument.substr(argument.find_last_of("/\\") + 1);
    if (!command.empty()) command += ' ';
    command += argument;
    start = end + 1;
  }
  return command;
}

// The environment /proc shows of a process: nothing when it cannot be read (another user's, or
// gone), and empty while a program is between the start of its exec and the setting up of its new
// memory, when the kernel shows neither its arguments nor its environment (a spawn may have returned
// already: its starter is let go as soon as the old memory is left). A program in that moment is
// read again until it shows them, or ends, within `patience`.
std::optional<std::string> environmentOf(int pid, std::chrono::steady_clock::time_point patience) {
  const fs::path folder = fs::path("/proc") / std::to_string(pid);
  while (true) {
    auto environment = readFile(folder / "environ");
    if (!environment || !environment->empty() || !readWhole(folder / "cmdline").empty()) return environment;
    const auto status = statusOf(pid);
    if (!status || !runningState(*status) || status->kernelThread) return std::nullopt;
    if (std::chrono::steady_clock::now() >= patience) return environment;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::optional<std::string> homeOf(int pid, std::chrono::steady_clock::time_point patience) {
  const auto read = environmentOf(pid, patience);
  if (!read) return std::nullopt;
  const std::string& environment = *read;
  constexpr std::string_view kName = "SKARN_HOME=";
  size_t start = 0;
  while (start < environment.size()) {
    size_t end = environment.find('\0', start);
    if (end == std::string::npos) end = environment.size();
    const std::string_view entry(environment.data() + start, end - start);
    if (entry.starts_with(kName)) return std::string(entry.substr(kName.size()));
    start = end + 1;
  }
  return std::nullopt;
}

// Every running process but this one, with `keep` deciding which are listed.
template <class Keep>
std::vector<LeftProcesses::Process> running(Keep keep) {
  std::vector<LeftProcesses::Process> found;
  const int self = static_cast<int>(::getpid());
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::atoi(name.c_str());
    if (pid == self) continue;
    const auto status = statusOf(pid);
    if (!status || !runningState(*status) || !keep(pid, *status)) continue;
    // No command line yet (a program just started, its arguments not yet set up: a spawn returns
    // before that) or any more (on its way out): its name stands for it, and a program on its way
    // out is given its moment by whoever asks.
    std::string command = commandOf(pid);
    if (command.empty()) command = status->name;
    found.push_back({pid, std::move(command)});
  }
  return found;
}

bool inside(const fs::path& folder, const fs::path& home) {
  const std::string a = folder.lexically_normal().string(), b = home.lexically_normal().string();
  return a == b || (a.size() > b.size() && a.starts_with(b) && (b.ends_with('/') || a[b.size()] == '/'));
}

}  // namespace

bool LeftProcesses::isRunning(int pid) {
  const auto status = statusOf(pid);
  return status && runningState(*status);
}

std::string LeftProcesses::Process::describe() const {
  return command + " (pid " + std::to_string(pid) + ")";
}

std::vector<LeftProcesses::Process> LeftProcesses::children() {
  const int self = static_cast<int>(::getpid());
  return running([self](int, const Status& status) { return status.parent == self; });
}

std::vector<LeftProcesses::Process> LeftProcesses::ofProfile(const fs::path& home) {
  // One scan waits at most this long, in all, for programs in the middle of their exec.
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  return running([&home, patience](int pid, const Status& status) {
    if (status.kernelThread) return false;
    const auto theirs = homeOf(pid, patience);
    return theirs && !theirs->empty() && inside(*theirs, home);
  });
}

void LeftProcesses::end(const std::vector<Process>& processes) {
  for (const Process& p : processes) ::kill(p.pid, SIGKILL);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (const Process& p : processes) {
    while (std::chrono::steady_clock::now() < deadline) {
      const auto status = statusOf(p.pid);
      if (!status || !runningState(*status)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

std::vector<LeftProcesses::Process> LeftProcesses::without(const std::vector<Process>& now,
                                                           const std::set<int>& before) {
  std::vector<Process> added;
  for (const Process& p : now)
    if (!before.count(p.pid)) added.push_back(p);
  return added;
}

std::set<int> LeftProcesses::pids(const std::vector<Process>& processes) {
  std::set<int> result;
  for (const Process& p : processes) result.insert(p.pid);
  return result;
}

std::string LeftProcesses::list(const std::vector<Process>& processes) {
  std::string text;
  for (const Process& p : processes) text += "  " + p.describe() + "\n";
  return text;
}

}  // namespace skarn::testing
