// The recording seam of CreateProcess, for tests of programs that start other programs of the
// system (the restarter starting the desktop, a server started on demand ...).
//
// While recording is on, CreateProcess starts nothing: it records the start and answers TRUE with
// handles of a process that has already ended with exit code 0 (so a caller that waits for it
// never hangs) and process id 0. A start is recorded as the program as the caller named it (the
// application name, else the first item of the command line: the shortest prefix naming a program
// when it is unquoted and one exists, else its first argument by the Windows rules), the
// arguments after it (split by the Windows rules), and the current folder given (empty when none).
//
// setRecording switches recording on in this process. The environment variable
// SKARN_PROCESS_RECORD=<file> switches it on in any process (child processes inherit it) and
// appends each start to <file> as one line: the program and its arguments separated by tabs, with
// '\\', tab and line feed written as "\\\\", "\\t" and "\\n". It is separate from the helper
// launcher's SKARN_LAUNCH_RECORD, so a test can record helper programs and still run servers.
#pragma once

#include <string>
#include <vector>

namespace skarn {

class ProcessRecorder {
 public:
  static constexpr const char* kEnvironmentVariable = "SKARN_PROCESS_RECORD";

  struct Start {
    std::string program;
    std::vector<std::string> arguments;
    std::string currentDirectory;
    bool operator==(const Start&) const = default;
  };

  static void setRecording(bool on);
  static bool recording();
  static std::vector<Start> recorded();
  static void clearRecorded();

  // For CreateProcess: records the start when recording is on (true), else does nothing (false).
  static bool recordIfRecording(const Start& start);
};

}  // namespace skarn
