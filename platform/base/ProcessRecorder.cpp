/*
 * Keeps the process-wide record of starts that CreateProcess hands over instead of spawning. All
 * state sits behind one mutex. The record file is looked up from the environment on every call, so
 * setting or clearing the variable takes effect at once.
 */
#include "platform/base/ProcessRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace skarn {
namespace {

struct State {
  std::mutex mutex;
  bool recording = false;
  std::vector<ProcessRecorder::Start> starts;
};

State& state() {
  static State s;
  return s;
}

const char* recordFile() {
  const char* f = std::getenv(ProcessRecorder::kEnvironmentVariable);
  // An empty value counts as unset.
  return f && *f ? f : nullptr;
}

std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

void appendLine(const char* file, const ProcessRecorder::Start& start) {
  std::string line = escaped(start.program);
  for (const auto& a : start.arguments) line += '\t' + escaped(a);
  line += '\n';
  // Each start is appended with one write on a descriptor opened just for it; O_CLOEXEC keeps it
  // out of spawned children, and failures to open or write are dropped.
  int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t ignored = ::write(fd, line.data(), line.size());
  (void)ignored;
  ::close(fd);
}

}  // namespace

void ProcessRecorder::setRecording(bool on) {
  std::lock_guard lock(state().mutex);
  state().recording = on;
}

bool ProcessRecorder::recording() {
  std::lock_guard lock(state().mutex);
  return state().recording || recordFile() != nullptr;
}

std::vector<ProcessRecorder::Start> ProcessRecorder::recorded() {
  std::lock_guard lock(state().mutex);
  return state().starts;
}

void ProcessRecorder::clearRecorded() {
  std::lock_guard lock(state().mutex);
  state().starts.clear();
}

bool ProcessRecorder::recordIfRecording(const Start& start) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const char* file = recordFile();
  // setRecording(false) does not stop recording while the variable names a file.
  if (!s.recording && !file) return false;
  s.starts.push_back(start);
  if (file) appendLine(file, start);
  return true;
}

}  // namespace skarn
