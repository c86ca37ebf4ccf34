// The one way this system starts outside helper programs (xdg-open, xdg-email, lp, lpstat ...):
// by name (looked up along PATH) with an argument vector, never through a shell, standard input
// from /dev/null, no descriptor of ours inherited.
//
// Tests switch the launcher to recording mode: nothing is started, each launch is recorded and
// run() answers with the response set for that program (exit code 0 and no output unless set).
// The environment variable SKARN_LAUNCH_RECORD=<file> switches recording on in any process (so
// child processes of a test never start helpers either) and appends each launch to <file> as one
// line: the program and its arguments separated by tabs, with '\\', tab and line feed written as
// "\\\\", "\\t" and "\\n".
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace skarn {

class Launcher {
 public:
  struct Launch {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const Launch&) const = default;
  };

  // Starts the program without waiting for it; false when it could not be started.
  static bool start(const std::string& program, const std::vector<std::string>& arguments);
  // Runs the program and waits for it at most `timeout` (then kills it). Returns its exit code,
  // or -1 when it could not be started, was killed or timed out. Its standard output is collected
  // into `output` when given (else it goes to ours).
  static int run(const std::string& program, const std::vector<std::string>& arguments,
                 std::string* output = nullptr, std::chrono::milliseconds timeout = std::chrono::seconds(30));

  static void setRecording(bool on);
  static bool recording();
  static std::vector<Launch> recorded();
  static void clearRecorded();
  // What run() answers in recording mode for `program`.
  static void setResponse(const std::string& program, int exitCode, std::string output = {});
};

}  // namespace skarn
