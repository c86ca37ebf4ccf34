// Loading the largest lists a user can have: a handheld database of 65,535 records and a user
// list of n users, each with a value (goal: linear in n; 65,535 records and 100,000 users each
// well under a second, also in a fresh process). The timed loads parse the list's text from
// memory; "fresh_process_ms" is the first load in a new process, reading the list's file as the
// program does.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/support/BenchSupport.h"
#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/userstore/UserDatabase.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/WholeFile.h"

using skarn::bench::FreshProcessMs;
using skarn::bench::FreshRun;
using skarn::bench::TempFolder;

namespace {

std::string databaseText(int64_t records) {
  std::string text = "SKARN-HANDHELD-DATABASE 1\nname Memos\n";
  for (int64_t i = 0; i < records; ++i) text += "record " + std::to_string(i + 1) + " 0 0 414200\n";
  return text;
}

std::string userListText(int64_t users) {
  std::string text = "SKARN USERS 1\n";
  for (int64_t i = 0; i < users; ++i) {
    const std::string id = std::to_string(256 + i);
    text += "user " + id + " \"User " + id + "\" \"U" + id + "\" \"\"\nvalue " + id + " \"S\" \"K\" \"v\"\n";
  }
  text += "END\n";
  return text;
}

// The text written once into a file of the program's own temporary folder; empty when it could
// not be written.
std::string fileOf(const std::string& name, const std::string& text) {
  static TempFolder folder("skarn-list-bench");
  static std::map<std::string, std::string> files;
  std::string& path = files[name];
  if (path.empty() && skarn::AtomicFile::write(folder.path() / name, text))
    path = (folder.path() / name).string();
  return path;
}

FreshRun freshDatabase("load-handheld-database", [](const std::vector<std::string>& args) {
  auto text = skarn::WholeFile::read(args.at(0));
  auto db = text ? skarn::linkapi::parseDatabase(*text, nullptr) : std::nullopt;
  return db && db->records.size() == std::stoul(args.at(1));
});

FreshRun freshUsers("load-user-list", [](const std::vector<std::string>& args) {
  skarn::UserDatabase list(args.at(0));
  return list.load() == skarn::UserDatabase::Status::ok && list.users().size() == std::stoul(args.at(1));
});

// The first load of the list's file in a fresh process, as "fresh_process_ms".
void reportFresh(benchmark::State& state, const char* operation, const std::string& file) {
  const double fresh = file.empty() ? -1 : FreshProcessMs(operation, {file, std::to_string(state.range(0))});
  if (fresh < 0) state.SkipWithError("the load in a fresh process failed");
  state.counters["fresh_process_ms"] = fresh;
}

void HandheldDatabaseParse(benchmark::State& state) {
  const std::string text = databaseText(state.range(0));
  reportFresh(state, "load-handheld-database", fileOf("db" + std::to_string(state.range(0)), text));
  for (auto _ : state) benchmark::DoNotOptimize(skarn::linkapi::parseDatabase(text, nullptr));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(HandheldDatabaseParse)
    ->Arg(16384)
    ->Arg(65535)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void UserListParse(benchmark::State& state) {
  const std::string text = userListText(state.range(0));
  reportFresh(state, "load-user-list", fileOf("users" + std::to_string(state.range(0)), text));
  for (auto _ : state) {
    skarn::UserDatabase list("/nonexistent/users.txt");
    benchmark::DoNotOptimize(list.parse(text));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(UserListParse)->Arg(16000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
