// The desktop and the alarm application as a session runs them, on an X server of the test's own
// (which the test may stop, end or leave under a window manager): started, signalled and waited for
// from outside, as a session manager does.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "deskapp/tests/xdisplay/DesktopProgram.h"

namespace xdisplay_test {

enum class Program { Desktop, AlarmApplication };

inline const char* NameOf(Program program) {
  return program == Program::Desktop ? "Desktop" : "AlarmApplication";
}

// Started for Ann on the display named, the sdl display as a person's start has it (no SKARN_TEST,
// no sound device), its output and errors into `output`: its process id, 0 when it could not start.
inline pid_t StartOnDisplay(Program program, const std::string& display, const std::string& output) {
  return StartWithOutput(
      std::string(SKARN_TEST_BIN_DIR) + (program == Program::Desktop ? "/DeskApp" : "/AlertApp"), {},
      EnvironmentWith({"USER=Ann", "SKARN_DISPLAY=sdl", "SDL_AUDIODRIVER=dummy", "DISPLAY=" + display},
                      {"SKARN_TEST"}),
      output);
}

// Whether the process has a handler of its own for the signal (/proc's SigCgt).
inline bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// The child's wait status once it ended within `patience`; none when it did not (it is left running).
inline std::optional<int> EndsWithin(pid_t pid, std::chrono::milliseconds patience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

// A wait status as a person reads it.
inline std::string Describe(const std::optional<int>& status) {
  if (!status) return "still running";
  if (WIFSIGNALED(*status)) return "killed by signal " + std::to_string(WTERMSIG(*status));
  return "exit status " + std::to_string(WEXITSTATUS(*status));
}

inline bool EndedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

inline std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ends a child the test gave up on.
inline void Kill(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = 0;
}

}  // namespace xdisplay_test
