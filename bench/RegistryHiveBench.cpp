// Registry hive speed goal: a hive of 20,000 sibling keys, listed in no particular order, and a hive
// of 20,000 values in one key each load in at most 100 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/base/RegistryHive.h"

namespace {

constexpr int kCount = 20000;

std::string unsortedSiblings() {
  std::string text = "SKARN REGISTRY 1\n";
  for (int i = 0; i < kCount; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "[Software\\Key%05d]\n\"v\"=dword:1\n", (i * 7919) % kCount);
    text += line;
  }
  return text + "END\n";
}

std::string manyValues() {
  std::string text = "SKARN REGISTRY 1\n[Software]\n";
  for (int i = 0; i < kCount; ++i) text += "\"Value" + std::to_string(kCount - i) + "\"=dword:1\n";
  return text + "END\n";
}

void BM_LoadUnsortedSiblings(benchmark::State& state) {
  std::string text = unsortedSiblings();
  for (auto _ : state) benchmark::DoNotOptimize(skarn::RegistryHive::parse(text));
}
BENCHMARK(BM_LoadUnsortedSiblings)->Unit(benchmark::kMillisecond);

void BM_LoadManyValues(benchmark::State& state) {
  std::string text = manyValues();
  for (auto _ : state) benchmark::DoNotOptimize(skarn::RegistryHive::parse(text));
}
BENCHMARK(BM_LoadManyValues)->Unit(benchmark::kMillisecond);

}  // namespace
