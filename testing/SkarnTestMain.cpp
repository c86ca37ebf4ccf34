// The main of every test program: every test runs in one fixed environment, and each test case
// with its own fresh SKARN_HOME. A test that leaves the environment, the working folder or another
// process-wide state (testing/StateChecks.h) changed fails by its name, and the state is put back,
// so tests hold when a program runs them all in one process, in any order;
// so does a test that leaves a program running (testing/LeftProcesses.h), and the test program
// fails when a child of it is still running at its end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"
#include "testing/LeftProcesses.h"
#include "testing/StateChecks.h"
#include "testing/TestHome.h"

extern char** environ;

namespace {

using skarn::testing::LeftProcesses;
using skarn::testing::StateChecks;

// The environment, less SDL's settings: the SDL display sets those once for the process when it
// starts (SDL_VIDEO_X11_WMCLASS), whichever test starts it.
std::map<std::string, std::string> environment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (text.starts_with("SDL_")) continue;
    const size_t equals = text.find('=');
    variables[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
  }
  return variables;
}

// What changed between two snapshots of the environment, and puts the first one back.
std::string restoreEnvironment(const std::map<std::string, std::string>& before) {
  std::string changed;
  const auto after = environment();
  for (const auto& [name, value] : after) {
    auto it = before.find(name);
    if (it == before.end()) {
      changed += name + " set; ";
      ::unsetenv(name.c_str());
    } else if (it->second != value) {
      changed += name + " changed; ";
      ::setenv(name.c_str(), it->second.c_str(), 1);
    }
  }
  for (const auto& [name, value] : before) {
    if (!after.count(name)) {
      changed += name + " removed; ";
      ::setenv(name.c_str(), value.c_str(), 1);
    }
  }
  return changed;
}

class FreshHomePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    m_home = std::make_unique<skarn::testing::TestHome>();
    m_children = LeftProcesses::pids(LeftProcesses::children());
    m_environment = environment();
    m_snapshots.clear();
    for (const auto& check : StateChecks::all()) m_snapshots.push_back(check.snapshot());
  }
  // Runs before the test's result is printed, so a failure added here fails the test.
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    checkProcesses();
    const auto& checks = StateChecks::all();
    for (size_t i = 0; i < checks.size() && i < m_snapshots.size(); ++i) {
      const std::string now = checks[i].snapshot();
      if (now == m_snapshots[i]) continue;
      if (checks[i].strict)
        ADD_FAILURE() << name << " left " << checks[i].name
                      << " changed (put back for the next test).\n  before: " << m_snapshots[i]
                      << "\n  after:  " << now;
      if (checks[i].reset) checks[i].reset();
    }
    if (const std::string changed = restoreEnvironment(m_environment); !changed.empty()) {
      ADD_FAILURE() << name << " left the environment changed (put back for the next test): " << changed;
      // The clock reads its virtual time from the environment.
      skarn::Clock::reload();
    }
    m_home.reset();
  }

 private:
  // Programs the test started and left running: its new children and whatever runs on its profile
  // (a server started for a module, a program its program started). They are ended here, before
  // their profile goes.
  void checkProcesses() {
    // A program already on its way out (one a launch ran for an instant, an application told to
    // exit) gets a moment to end before it counts as left.
    std::vector<LeftProcesses::Process> left;
    for (int wait = 0; wait <= 300; ++wait) {
      left = leftProcesses();
      if (left.empty()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "The test left programs running (ended now; every test ends what it starts and waits "
                     "for it):\n"
                  << LeftProcesses::list(left);
    LeftProcesses::end(left);
  }

  std::vector<LeftProcesses::Process> leftProcesses() const {
    auto left = LeftProcesses::without(LeftProcesses::children(), m_children);
    const auto known = LeftProcesses::pids(left);
    for (const auto& p : LeftProcesses::ofProfile(m_home->path()))
      if (!known.count(p.pid)) left.push_back(p);
    return left;
  }

  std::unique_ptr<skarn::testing::TestHome> m_home;
  std::set<int> m_children;
  std::map<std::string, std::string> m_environment;
  std::vector<std::string> m_snapshots;
};

// The folder the program started in: every test runs in it (a test that needs another one goes
// back before it ends).
std::string workingFolder() {
  std::error_code error;
  const auto folder = std::filesystem::current_path(error);
  return error ? "none (" + error.message() + ")" : folder.string();
}

void checkWorkingFolder() {
  static const std::string start = workingFolder();
  StateChecks::add({"the working folder", &workingFolder, [] {
                      std::error_code error;
                      std::filesystem::current_path(start, error);
                    }});
}

void setFixedEnvironment() {
  const std::string source = SKARN_SOURCE_DIR;
  const std::pair<const char*, std::string> fixed[] = {
      {"SKARN_DISPLAY", "headless"}, {"SKARN_TEST", "1"},
      {"LC_ALL", "C.UTF-8"},         {"SKARN_TZ", "America/New_York"},
      {"SDL_AUDIODRIVER", "dummy"},  {"FONTCONFIG_FILE", source + "/testing/fonts/fonts.conf"},
      {"SKARN_SOURCE_DIR", source},  {"SKARN_PWHASH_LIMITS", "min"},
  };
  for (const auto& [name, value] : fixed) ::setenv(name, value.c_str(), 1);
  // A clock or trace setting of the developer's shell must not leak into tests.
  ::unsetenv("SKARN_CLOCK");
  ::unsetenv("SKARN_CLOCK_OFFSET");
  ::unsetenv("SKARN_TRACE");
  ::unsetenv("SKARN_LAUNCH_RECORD");
  // The shell's zone would come after SKARN_TZ wherever a test unsets that to reach the system's.
  ::unsetenv("TZ");
}

// SKARN_TEST_LOCAL_TIME=HH:MM starts the program's real clock, and its children's, at that time of
// today in the tests' zone, so that a run shows whether any test depends on the time of day (CI
// runs the real-display tests at 23:58). Returns false on a malformed value.
bool setLocalTimeOfDay() {
  const char* wanted = std::getenv("SKARN_TEST_LOCAL_TIME");
  if (!wanted || !*wanted) return true;
  int hour = -1, minute = -1;
  char rest = 0;
  if (std::sscanf(wanted, "%d:%d%c", &hour, &minute, &rest) != 2 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59)
    return false;
  const auto zone = skarn::TimeZone::find(std::getenv(skarn::TimeZone::kEnvironmentVariable));
  std::tm fields{};
  const int64_t nowMs = skarn::Clock::nowMs();
  if (!zone || !zone->toLocal(nowMs / 1000, fields)) return false;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = 0;
  fields.tm_isdst = -1;
  const auto at = zone->toUtc(fields);
  if (!at) return false;
  ::setenv("SKARN_CLOCK_OFFSET", std::to_string(*at * 1000 - nowMs).c_str(), 1);
  skarn::Clock::reload();
  return true;
}

// A run in shuffled order that failed names its seed, and the command that runs the same tests in
// the same order again (a shard's set of tests comes from its variables).
class ShuffledOrder : public ::testing::EmptyTestEventListener {
 public:
  explicit ShuffledOrder(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {}
  // The seed of the iteration that runs: GoogleTest moves on to the next one after it.
  void OnTestIterationStart(const ::testing::UnitTest& unit, int) override { m_seed = unit.random_seed(); }
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    if (unit.Passed() || !GTEST_FLAG_GET(shuffle)) return;
    std::string command;
    for (const char* shard : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
      if (const char* value = std::getenv(shard)) command += std::string(shard) + "=" + value + " ";
    for (const std::string& argument : m_arguments)
      if (!argument.starts_with("--gtest_random_seed") && !argument.starts_with("--gtest_shuffle"))
        command += argument + " ";
    std::fprintf(stderr,
                 "The tests ran in shuffled order, seed %d. The same order again:\n  %s--gtest_shuffle "
                 "--gtest_random_seed=%d\n",
                 m_seed, command.c_str(), m_seed);
  }

 private:
  std::vector<std::string> m_arguments;
  int m_seed = 0;
};

}  // namespace

int main(int argc, char** argv) {
  setFixedEnvironment();
  if (!setLocalTimeOfDay()) {
    std::fprintf(stderr, "SKARN_TEST_LOCAL_TIME must be HH:MM\n");
    return 2;
  }
  const std::vector<std::string> arguments(argv, argv + argc);
  ::testing::InitGoogleTest(&argc, argv);
  checkWorkingFolder();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ShuffledOrder(arguments));
  int result = RUN_ALL_TESTS();
  // What no test owned (started before the first test or between tests) is the program's fault; a
  // program on its way out gets its moment first.
  auto left = LeftProcesses::children();
  for (int wait = 0; wait < 300 && !left.empty(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    left = LeftProcesses::children();
  }
  if (!left.empty()) {
    std::fprintf(stderr, "The test program left programs running (ended now):\n%s",
                 LeftProcesses::list(left).c_str());
    LeftProcesses::end(left);
    result = 1;
  }
  return result;
}
