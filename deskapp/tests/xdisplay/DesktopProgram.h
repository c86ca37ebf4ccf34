// The build's DeskApp program started on the real display as a person starts it: the login "Ann",
// the sdl display, no sound device; its standard output and error go into a file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <algorithm>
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

// This process's environment with `set` ("NAME=value") in place of the variables of those names,
// and without the variables named in `dropped`.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set,
                                                const std::vector<std::string>& dropped = {}) {
  std::vector<std::string> names;
  for (const std::string& entry : set) names.push_back(entry.substr(0, entry.find('=') + 1));
  for (const std::string& name : dropped) names.push_back(name + "=");
  std::vector<std::string> environment = set;
  for (char** e = environ; *e; ++e) {
    const bool replaced = std::any_of(names.begin(), names.end(), [e](const std::string& name) {
      return std::strncmp(*e, name.c_str(), name.size()) == 0;
    });
    if (!replaced) environment.push_back(*e);
  }
  return environment;
}

// `program` started with `arguments` and `environment`, its standard output and error into
// `output` (after what is there when `append`): its process id, 0 when it could not be started.
inline pid_t StartWithOutput(const std::string& program, const std::vector<std::string>& arguments,
                             std::vector<std::string> environment, const std::string& output,
                             bool append = false) {
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(),
                                   O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

// The program's process id; 0 when it could not be started.
inline pid_t StartDesktopProgram(const DesktopStart& how) {
  std::vector<std::string> dropped;
  if (!how.asTest) dropped.push_back("SKARN_TEST");
  return StartWithOutput(std::string(SKARN_TEST_BIN_DIR) + "/DeskApp", how.arguments,
                         EnvironmentWith({"USER=Ann", "SKARN_DISPLAY=sdl", "SDL_AUDIODRIVER=dummy"}, dropped),
                         how.output, how.appendOutput);
}

}  // namespace xdisplay_test
