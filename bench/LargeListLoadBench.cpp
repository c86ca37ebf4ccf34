// Loading the largest lists a user can have: a handheld database of 65,535 records and a user
// list of n users, each with a value (goal: linear in n; 65,535 records and 100,000 users each
// well under a second).
#include <benchmark/benchmark.h>

#include <string>

#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/userstore/UserDatabase.h"

namespace {

void HandheldDatabaseParse(benchmark::State& state) {
  std::string text = "SKARN-HANDHELD-DATABASE 1\nname Memos\n";
  for (int64_t i = 0; i < state.range(0); ++i) text += "record " + std::to_string(i + 1) + " 0 0 414200\n";
  for (auto _ : state) benchmark::DoNotOptimize(skarn::linkapi::parseDatabase(text, nullptr));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(HandheldDatabaseParse)
    ->Arg(16384)
    ->Arg(65535)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void UserListParse(benchmark::State& state) {
  std::string text = "SKARN USERS 1\n";
  for (int64_t i = 0; i < state.range(0); ++i) {
    const std::string id = std::to_string(256 + i);
    text += "user " + id + " \"User " + id + "\" \"U" + id + "\" \"\"\nvalue " + id + " \"S\" \"K\" \"v\"\n";
  }
  text += "END\n";
  for (auto _ : state) {
    skarn::UserDatabase list("/nonexistent/users.txt");
    benchmark::DoNotOptimize(list.parse(text));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(UserListParse)->Arg(16000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
