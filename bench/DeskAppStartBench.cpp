// The desktop's start on the headless display: from starting the program to its first painted main
// window (written as a picture), with the modules that are installed (Date Book, To Do, Address
// Book, Memo Pad) and a user holding 10,000 events and 5,000 tasks. Goal: at most 300 ms (Release).
//
// Each iteration starts DeskApp in a new process and stops the clock when the program reports its
// picture; the program then closes (saving, as a close does) outside the measured time.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/support/BenchSupport.h"
#include "outside/tabula50/Tabula50.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/Profile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEvents = 10000;
constexpr int kTasks = 5000;
const __int64 kJan2026 = 1767225600;  // 2026-01-01 00:00 GMT
constexpr __int64 kDay = 86400;
const std::string kProgram = std::string(SKARN_BIN_DIR) + "/DeskApp";

// One run of the program; `startedMs` is when it reported its first picture (negative: never).
struct Run {
  int exitCode = -1;
  double startedMs = -1;
  std::string output;
};

Run RunDeskApp(const fs::path& picture) {
  Run run;
  const std::string command = "SKARN_DESKAPP_SCREENSHOT='" + picture.string() + "' '" + kProgram + "' 2>&1";
  const auto start = std::chrono::steady_clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char line[1024];
  while (::fgets(line, sizeof line, pipe)) {
    run.output += line;
    if (run.startedMs < 0 && std::string(line).find("screenshot of the main window") != std::string::npos)
      run.startedMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

fs::path FindFile(const fs::path& root, const std::string& name) {
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().filename() == name) return entry.path();
  return {};
}

bool WriteEvents(const fs::path& path) {
  CDateTable table;
  table.GetCategoryManager()->Add("Business");
  table.GetCategoryManager()->Add("Personal");
  CDateRecord r(&table, 1);
  for (int i = 0; i < kEvents; ++i) {
    table.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    const __int64 start = kJan2026 + __int64(i % 730 - 365) * kDay + (8 + i % 10) * 3600;
    r.ReplaceCatID(0, 1 + i % 2, 1);
    r.SetField(eDateStart, start, 0);
    r.SetField(eDateEnd, start + 3600, 0);
    r.SetSummary(("Meeting with the team #" + std::to_string(i)).c_str());
    if (i % 10 == 0) r.SetNote("Bring the quarterly figures and the room key.");
    r.SetBool(eDateAlarm, i % 3 == 0, 0);
    r.SetField(eDateAlarmAdvance, 15, 0);
    r.SetField(eDateAlarmUnit, 0, 0);
  }
  return SaveTable(&table, path.string().c_str(), TRUE, FALSE) == 0;
}

bool WriteTasks(const fs::path& path) {
  CTodoTable table;
  table.GetCategoryManager()->Add("Errands");
  CTodoRecord r(&table, 1);
  for (int i = 0; i < kTasks; ++i) {
    table.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    r.SetDescription(("Task number " + std::to_string(i) + " of the spring list").c_str());
    r.SetPriority(1 + i % 5);
    if (i % 2) r.SetDueDate(kJan2026 + __int64(i % 120) * kDay);
    if (i % 4 == 0) r.SetCompleted(TRUE);
  }
  return SaveTable(&table, path.string().c_str(), TRUE, FALSE) == 0;
}

void BM_DesktopStartToFirstPaint(benchmark::State& state) {
  skarn::bench::TempFolder home("skarn-deskapp-start");
  ::setenv("SKARN_HOME", home.path().c_str(), 1);
  ::setenv("SKARN_DISPLAY", "headless", 1);
  ::setenv("USER", "Ann", 1);
  const fs::path picture = home.path() / "main-window.png";
  // The desktop alone: with alarms on, the Date Book would start the alarm application, which
  // outlives the run and keeps its output open.
  TUIWriteProfileInt("Alarms", "Startup", 0);

  // The first start sets the desktop up and writes the user's (empty) data files.
  Run first = RunDeskApp(picture);
  for (const char* module : {"Agendo.dll", "TaskList.dll", "Address.dll", "Jotter.dll"})
    if (first.output.find(std::string("registered ") + module) == std::string::npos) {
      state.SkipWithError((std::string(module) + " is not installed: " + first.output).c_str());
      return;
    }
  if (first.exitCode != 0) {
    state.SkipWithError(("the first start failed: " + first.output).c_str());
    return;
  }
  const fs::path events = FindFile(home.path(), "date.dat"), tasks = FindFile(home.path(), "todo.dat");
  if (events.empty() || tasks.empty() || !WriteEvents(events) || !WriteTasks(tasks)) {
    state.SkipWithError("the Date Book and To Do data could not be written");
    return;
  }
  for (auto _ : state) {
    Run run = RunDeskApp(picture);
    if (run.exitCode != 0 || run.startedMs < 0) {
      state.SkipWithError(("a start failed: " + run.output).c_str());
      break;
    }
    state.SetIterationTime(run.startedMs / 1000.0);
  }
  // Every start loaded the data and every close saved it: nothing may have been lost.
  CDateTable savedEvents;
  CTodoTable savedTasks;
  if (OpenTable(&savedEvents, events.string().c_str(), TRUE) != 0 ||
      savedEvents.GetRecordCount() != kEvents || OpenTable(&savedTasks, tasks.string().c_str(), TRUE) != 0 ||
      savedTasks.GetRecordCount() != kTasks)
    state.SkipWithError("the desktop did not keep the events and tasks");
  state.counters["events"] = kEvents;
  state.counters["tasks"] = kTasks;
  state.counters["datebook_MB"] = double(fs::file_size(events)) / 1e6;
}
BENCHMARK(BM_DesktopStartToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
