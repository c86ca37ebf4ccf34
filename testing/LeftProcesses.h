// Processes a test leaves running: children of the test program, and programs of a test's profile
// (their SKARN_HOME is the test's home, or a folder inside it), which outlive their starter once it
// ended (a server started for a module, a program a program started). The test main fails a test,
// and the test program, that leaves one behind, naming it, and ends it so nothing lingers on the
// machine. Ended processes waiting to be reaped by their parent count as gone.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace skarn::testing {

class LeftProcesses {
 public:
  struct Process {
    int pid = 0;
    std::string command;  // the program's file name and its arguments, as started

    // "AlertApp -Embedding (pid 1234)"
    std::string describe() const;
  };

  // The running children of this process.
  static std::vector<Process> children();
  // The running processes (this one aside) whose SKARN_HOME is `home` or lies inside it; a program
  // caught in the middle of its exec, which shows no environment yet, is read again until it does.
  static std::vector<Process> ofProfile(const std::filesystem::path& home);
  // True while the process runs (not ended, not only waiting to be reaped).
  static bool isRunning(int pid);
  // Ends them (SIGKILL) and waits, bounded, until each is gone or only waits to be reaped.
  static void end(const std::vector<Process>& processes);

  // The processes of `now` whose pid is not in `before`.
  static std::vector<Process> without(const std::vector<Process>& now, const std::set<int>& before);
  static std::set<int> pids(const std::vector<Process>& processes);
  // One line per process, each started with "  ".
  static std::string list(const std::vector<Process>& processes);
};

}  // namespace skarn::testing
