/*
 * Starts a program with its standard output and error joined on one pipe, and reads that pipe only
 * while a caller waits: readUntil polls up to a deadline, takeLines cuts the bytes into whole
 * lines, and each line becomes either a queued mark with its time or plain output. nextMark and
 * settle both consume that one queue. reap waits for the child while still draining the pipe, and
 * kills it when patience runs out; stop, wait and the destructor all end there.
 */
#include "bench/support/DesktopProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

extern char** environ;

namespace skarn::bench {

namespace {

constexpr const char* kMarkPrefix = "skarn-ui-mark ";
// How long the destructor lets a still running program end after SIGTERM before it is killed.
constexpr auto kKillPatience = std::chrono::seconds(5);

// This process's environment with `variables` set over it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables) {
  std::vector<std::string> all;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& v : variables) replaced = replaced || v.substr(0, v.find('=')) == name;
    if (!replaced) all.push_back(entry);
  }
  all.insert(all.end(), variables.begin(), variables.end());
  return all;
}

// The pointers point into `words`, so `words` must stay alive and unresized while they are used;
// the trailing null ends the list as spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> out;
  for (std::string& w : words) out.push_back(w.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

DesktopProcess::DesktopProcess(const std::string& program, const std::vector<std::string>& variables) {
  int ends[2];
  // Close-on-exec keeps both original ends out of the child and out of any later spawned program;
  // the child still gets the copies the file actions place on its stdout and stderr.
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  std::vector<std::string> args{program};
  std::vector<std::string> env = EnvironmentWith(variables);
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
  // Taken just before the spawn, so msToMark includes the cost of starting the process.
  m_start = Clock::now();
  if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  m_outputFd = ends[0];
  // A failed spawn counts as ended output, so every later read returns false at once.
  if (m_pid <= 0) m_ended = true;
}

DesktopProcess::~DesktopProcess() {
  if (m_pid > 0) stop(kKillPatience);
  if (m_outputFd >= 0) ::close(m_outputFd);
}

bool DesktopProcess::readUntil(Clock::time_point until) {
  if (m_ended) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  pollfd p{m_outputFd, POLLIN, 0};
  // A timeout or poll error returns true: the program is treated as still running, only quiet so
  // far.
  if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(left, 0))) <= 0) return true;
  char buffer[4096];
  const ssize_t n = ::read(m_outputFd, buffer, sizeof buffer);
  // Zero bytes (end of output) or a read error both mark the output as ended for good.
  if (n <= 0) {
    m_ended = true;
    return false;
  }
  m_pending.append(buffer, static_cast<size_t>(n));
  takeLines();
  return true;
}

void DesktopProcess::takeLines() {
  size_t end;
  // A trailing partial line stays in m_pending until its newline arrives in a later read.
  while ((end = m_pending.find('\n')) != std::string::npos) {
    const std::string line = m_pending.substr(0, end);
    m_pending.erase(0, end + 1);
    if (line.rfind(kMarkPrefix, 0) != 0) {
      m_output += line + "\n";
      continue;
    }
    std::istringstream words(line.substr(std::strlen(kMarkPrefix)));
    std::string name;
    long long ns = 0;
    // A mark line whose name or number does not parse is dropped, going to neither the marks nor
    // the output; "skarn-ui-mark shown 1500000000" queues "shown" at 1.5 s on the steady clock.
    if (words >> name >> ns)
      m_marks.emplace_back(
          name, Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns))));
  }
}

std::optional<DesktopProcess::Clock::time_point> DesktopProcess::nextMark(
    const std::string& name, std::chrono::milliseconds patience) {
  const auto until = Clock::now() + patience;
  // Queued marks are looked at before the deadline check, so even zero patience finds a mark
  // already read.
  for (;;) {
    while (!m_marks.empty()) {
      auto [mark, at] = m_marks.front();
      m_marks.pop_front();
      if (mark == name) return at;
    }
    if (Clock::now() >= until || !readUntil(until)) return std::nullopt;
  }
}

double DesktopProcess::msToMark(const std::string& name, std::chrono::milliseconds patience) {
  const auto at = nextMark(name, patience);
  return at ? std::chrono::duration<double, std::milli>(*at - m_start).count() : -1;
}

// Every mark restarts the quiet window: with quiet 500 ms, a mark arriving 300 ms in means another
// full 500 ms must pass without one.
bool DesktopProcess::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds patience) {
  const auto until = Clock::now() + patience;
  auto quietFrom = Clock::now();
  m_marks.clear();
  while (Clock::now() < until) {
    if (!readUntil(std::min(until, quietFrom + quiet))) return false;
    if (!m_marks.empty()) {
      m_marks.clear();
      quietFrom = Clock::now();
    } else if (Clock::now() >= quietFrom + quiet) {
      return true;
    }
  }
  return false;
}

int DesktopProcess::reap(std::chrono::milliseconds patience) {
  const auto until = Clock::now() + patience;
  int status = 0;
  // Polled without blocking so the pipe can be drained between checks.
  while (::waitpid(m_pid, &status, WNOHANG) != m_pid) {
    if (Clock::now() >= until) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, &status, 0);
      m_pid = -1;
      return -1;
    }
    // Its output is read meanwhile, so a program with much to say does not block on a full pipe.
    if (!readUntil(Clock::now() + std::chrono::milliseconds(20)))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  m_pid = -1;
  // A program ended by a signal reports -1, the same as one that had to be killed.
  m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return m_exitCode;
}

int DesktopProcess::stop(std::chrono::milliseconds patience) {
  // After reap has run, m_pid is -1, so further calls return the exit code already recorded.
  if (m_pid <= 0) return m_exitCode;
  ::kill(m_pid, SIGTERM);
  return reap(patience);
}

int DesktopProcess::wait(std::chrono::milliseconds patience) {
  if (m_pid <= 0) return m_exitCode;
  return reap(patience);
}

}  // namespace skarn::bench
