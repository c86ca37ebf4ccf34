// Registry hive speed goal: a hive of 20,000 sibling keys, listed in no particular order, and a hive
// of 20,000 values in one key each load in at most 100 ms. A written hive of one key at the deepest
// level allowed (512 keys, each listed with its whole path: 264 KB) loads in time with its text,
// at most 3 ms, like any other text of that size.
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

std::string deepestKey() {
  std::string text = "SKARN REGISTRY 1\n[k";
  for (size_t i = 1; i < skarn::RegistryHive::kMaxDepth; ++i) text += "\\k";
  return text + "]\n@=dword:00000001\nEND\n";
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

// As written: every one of the 512 keys on a line of its own with its whole path.
void BM_LoadDeepestKeyAsWritten(benchmark::State& state) {
  std::string text = skarn::RegistryHive::parse(deepestKey()).serialize();
  for (auto _ : state) benchmark::DoNotOptimize(skarn::RegistryHive::parse(text));
  state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadDeepestKeyAsWritten)->Unit(benchmark::kMillisecond);

}  // namespace
