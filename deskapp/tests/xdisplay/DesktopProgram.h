// The build's DeskApp program started on the real display as a person starts it: the login "Ann",
// the sdl display, no sound device; its standard output and error go into a file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xdisplay_test {

struct DesktopStart {
  std::string output;                       // where its output goes
  bool appendOutput = false;                // after what earlier starts wrote there
  bool asTest = true;                       // keeps SKARN_TEST, which a person's own start does not have
  std::vector<std::string> arguments = {};  // its command line after the program
};

// Whether `done` holds within a minute (generous: a machine under heavy load takes seconds to
// start a program or show a window), looked at every 2 ms while the program runs beside the test.
template <class Done>
bool Until(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The program's process id; 0 when it could not be started.
inline pid_t StartDesktopProgram(const DesktopStart& how) {
  const std::string program = std::string(SKARN_TEST_BIN_DIR) + "/DeskApp";
  std::vector<std::string> environment = {"USER=Ann", "SKARN_DISPLAY=sdl", "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "USER=", 5) != 0 && std::strncmp(*e, "SKARN_DISPLAY=", 14) != 0 &&
        (how.asTest || std::strncmp(*e, "SKARN_TEST=", 11) != 0))
      environment.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, how.output.c_str(),
                                   O_WRONLY | O_CREAT | (how.appendOutput ? O_APPEND : O_TRUNC), 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : how.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

}  // namespace xdisplay_test
