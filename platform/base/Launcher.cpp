/*
 * Starts helper programs with posix_spawnp, or only records them while recording is on. start()
 * and run() both call recordIfRecording first. It holds the state mutex while it appends the
 * launch to the in-memory list and to the SKARN_LAUNCH_RECORD file, then returns the canned
 * response. Only when it returns nothing does spawn() create a child: run() reads that child's
 * output and reaps it within its time-out, while start() leaves the reaping to a detached thread.
 */
#include "platform/base/Launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

extern char** environ;

namespace skarn {
namespace {

struct Response {
  int exitCode = 0;
  std::string output;
};

struct State {
  std::mutex mutex;
  bool recording = false;
  std::vector<Launcher::Launch> launches;
  std::map<std::string, Response> responses;
};

State& state() {
  static State s;
  return s;
}

// Read on each call, so the variable takes effect at the next launch; an empty value counts as
// unset.
const char* recordFile() {
  const char* f = std::getenv("SKARN_LAUNCH_RECORD");
  return f && *f ? f : nullptr;
}

std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Records the launch when recording is on; returns the response to give, or nothing when the
// program is to be started for real.
std::optional<Response> recordIfRecording(const std::string& program,
                                          const std::vector<std::string>& arguments) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const char* file = recordFile();
  if (!s.recording && !file) return std::nullopt;
  s.launches.push_back({program, arguments});
  // The file is opened per launch with O_APPEND, so several processes can append to one file; a
  // failure to open or write is ignored.
  if (file) {
    std::string line = escaped(program);
    for (const auto& a : arguments) line += '\t' + escaped(a);
    line += '\n';
    int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ssize_t ignored = ::write(fd, line.data(), line.size());
      (void)ignored;
      ::close(fd);
    }
  }
  // A program with no response set gets exit code 0 and no output.
  auto it = s.responses.find(program);
  return it == s.responses.end() ? Response{} : it->second;
}

// Starts the program; outputFd (when not -1) becomes its standard output. Returns the pid or -1.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, int outputFd) {
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // dup2 clears close-on-exec on descriptor 1, so the O_CLOEXEC pipe end survives only as the
  // child's standard output.
  if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with no signal blocked and every signal at its default action, whatever this
  // process has set.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int exitCodeOf(int status) {
  // A child ended by a signal, such as the SIGKILL of a time-out, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool Launcher::start(const std::string& program, const std::vector<std::string>& arguments) {
  if (auto response = recordIfRecording(program, arguments)) return true;
  pid_t pid = spawn(program, arguments, -1);
  if (pid < 0) return false;
  // Reaps the child so it does not stay a zombie; its exit status is dropped.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

int Launcher::run(const std::string& program, const std::vector<std::string>& arguments, std::string* output,
                  std::chrono::milliseconds timeout) {
  if (auto response = recordIfRecording(program, arguments)) {
    if (output) *output = response->output;
    return response->exitCode;
  }
  int pipeFds[2] = {-1, -1};
  if (output) {
    output->clear();
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  }
  pid_t pid = spawn(program, arguments, pipeFds[1]);
  // The parent closes its write end so that read() sees end of file once the child exits.
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  if (pid < 0) {
    if (pipeFds[0] >= 0) ::close(pipeFds[0]);
    return -1;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  bool timedOut = false;
  if (output) {
    char buffer[4096];
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        timedOut = true;
        break;
      }
      pollfd p{pipeFds[0], POLLIN, 0};
      // Waits at most the milliseconds left before the deadline; a result of 0 means the deadline
      // passed.
      int ready = ::poll(&p, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) {
        timedOut = ready == 0;
        break;
      }
      ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      output->append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    if (timedOut) ::kill(pid, SIGKILL);
  }
  int status = 0;
  for (;;) {
    // After a kill the wait blocks; otherwise it polls every 5 ms, so a child that closed its
    // output but keeps running is still killed at the deadline.
    pid_t r = ::waitpid(pid, &status, timedOut ? 0 : WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return -1;
    if (r == 0) {
      if (Clock::now() >= deadline) {
        timedOut = true;
        ::kill(pid, SIGKILL);
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // A killed child gives -1 even if it exited between the kill and the reap.
  if (timedOut) return -1;
  return exitCodeOf(status);
}

void Launcher::setRecording(bool on) {
  std::lock_guard lock(state().mutex);
  state().recording = on;
}

// Also true when only the environment variable is set, which setRecording(false) cannot clear.
bool Launcher::recording() {
  std::lock_guard lock(state().mutex);
  return state().recording || recordFile() != nullptr;
}

std::vector<Launcher::Launch> Launcher::recorded() {
  std::lock_guard lock(state().mutex);
  return state().launches;
}

// The responses that were set are cleared as well.
void Launcher::clearRecorded() {
  std::lock_guard lock(state().mutex);
  state().launches.clear();
  state().responses.clear();
}

void Launcher::setResponse(const std::string& program, int exitCode, std::string output) {
  std::lock_guard lock(state().mutex);
  state().responses[program] = Response{exitCode, std::move(output)};
}

}  // namespace skarn
