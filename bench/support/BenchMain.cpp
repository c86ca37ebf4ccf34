// The main of every benchmark program: runs the benchmarks and exits non-zero when one of them
// reported an error, or runs one registered operation when started as a fresh process.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <stdexcept>

#include "bench/support/BenchSupport.h"
#include "testing/LeftProcesses.h"

extern char** environ;

namespace skarn::bench {

bool SmokeRun() {
  static const bool smoke = std::getenv("SKARN_BENCH_SMOKE") != nullptr;
  return smoke;
}

namespace {

constexpr const char* kFreshSwitch = "--fresh-run";

std::map<std::string, FreshTimedOperation>& operations() {
  static std::map<std::string, FreshTimedOperation> table;
  return table;
}

// Runs the operation named by argv[2] with the rest as its arguments; prints its time.
int runFresh(int argc, char** argv) {
  auto it = operations().find(argv[2]);
  if (it == operations().end()) return 2;
  const std::vector<std::string> args(argv + 3, argv + argc);
  const double ms = it->second(args);
  if (ms < 0) return 1;
  std::printf("%.3f\n", ms);
  return 0;
}

class FailureTrackingReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, as the library's own reporter does.
  FailureTrackingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) failed = true;
    ConsoleReporter::ReportRuns(runs);
  }
  bool failed = false;
};

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(device()));
    if (std::filesystem::create_directory(candidate)) {
      m_path = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
  // Programs started on this folder as their profile (a server started for a benchmark, the alarm
  // application the desktop started) would go on writing into it, and make parts of it again.
  skarn::testing::LeftProcesses::end(skarn::testing::LeftProcesses::ofProfile(m_path));
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

PerCall::PerCall(benchmark::State& state, int perBatch) : m_state(state), m_perBatch(std::max(1, perBatch)) {
  m_samples.reserve(1 << 16);
}

double PerCall::median() {
  if (m_samples.empty()) return 0;
  std::nth_element(m_samples.begin(), m_samples.begin() + std::ptrdiff_t(m_samples.size() / 2),
                   m_samples.end());
  return m_samples[m_samples.size() / 2];
}

PerCall::~PerCall() {
  if (m_samples.empty()) return;
  std::sort(m_samples.begin(), m_samples.end());
  m_state.counters["p50_us"] = m_samples[m_samples.size() / 2];
  m_state.counters["p90_us"] = m_samples[m_samples.size() * 9 / 10];
}

FreshRun::FreshRun(const std::string& name, FreshOperation operation) {
  operations()[name] = [operation = std::move(operation)](const std::vector<std::string>& args) {
    bool ok = false;
    const double ms = TimeOnceMs([&] { ok = operation(args); });
    return ok ? ms : -1.0;
  };
}

FreshTimedRun::FreshTimedRun(const std::string& name, FreshTimedOperation operation) {
  operations()[name] = std::move(operation);
}

double FreshProcessMs(const std::string& name, const std::vector<std::string>& args) {
  std::vector<std::string> words{"/proc/self/exe", kFreshSwitch, name};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  pid_t child = 0;
  const int rc = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  std::string out;
  char buffer[256];
  ssize_t n = 0;
  while (rc == 0 && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  ::close(pipeEnds[0]);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) return -1;
  return std::strtod(out.c_str(), nullptr);
}

}  // namespace skarn::bench

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == skarn::bench::kFreshSwitch)
    return skarn::bench::runFresh(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  skarn::bench::FailureTrackingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failed) std::fprintf(stderr, "%s: a benchmark failed\n", argv[0]);
  return reporter.failed ? 1 : 0;
}
