// A run of the desktop program for the benchmarks that time it from outside: started with the
// benchmark's environment plus some variables, its output (both streams) read here, and the marks
// the window layer writes when SKARN_UI_MARKS names the watched window ("skarn-ui-mark <name> <ns>",
// the monotonic clock's time) taken apart from the rest. The program is stopped, and waited for,
// when the object goes: no process outlives a benchmark.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skarn::bench {

class DesktopProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `program` with the environment of this process plus `variables` ("NAME=value").
  DesktopProcess(const std::string& program, const std::vector<std::string>& variables);
  ~DesktopProcess();
  DesktopProcess(const DesktopProcess&) = delete;
  DesktopProcess& operator=(const DesktopProcess&) = delete;

  bool started() const { return m_pid > 0; }
  pid_t pid() const { return m_pid; }
  // When the program was started.
  Clock::time_point startTime() const { return m_start; }
  // The next mark of that name (earlier marks of other names are dropped), as its time; none when the
  // program ended or `patience` passed first.
  std::optional<Clock::time_point> nextMark(const std::string& name, std::chrono::milliseconds patience);
  // Milliseconds from the start to the next mark of that name; negative when it did not come.
  double msToMark(const std::string& name, std::chrono::milliseconds patience);
  // Reads what came and drops every mark so far; then waits until no mark came for `quiet` (at most
  // `patience`): true when the program was quiet that long.
  bool settle(std::chrono::milliseconds quiet, std::chrono::milliseconds patience);
  // Asks the program to end (SIGTERM, as a session's end does) and waits for it, at most `patience`
  // before it is killed; its exit code, -1 when it did not end by itself.
  int stop(std::chrono::milliseconds patience);
  // Waits for the program to end by itself, at most `patience` before it is killed; as stop().
  int wait(std::chrono::milliseconds patience);
  // Everything the program wrote except the marks.
  const std::string& output() const { return m_output; }

 private:
  // Reads what the program wrote, waiting at most until `until`; false once its output ended.
  bool readUntil(Clock::time_point until);
  void takeLines();
  int reap(std::chrono::milliseconds patience);

  pid_t m_pid = -1;
  int m_outputFd = -1;
  bool m_ended = false;
  int m_exitCode = -1;
  Clock::time_point m_start;
  std::string m_pending;
  std::string m_output;
  std::deque<std::pair<std::string, Clock::time_point>> m_marks;
};

}  // namespace skarn::bench
