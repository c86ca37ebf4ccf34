// Import speed. Goal: a comma-separated file of 100,000 address lines (quoted fields, one of them
// running over two lines) read through the import reader and the field mapping of a template in
// at most 0.5 s, in a fresh process too ("fresh_process_ms": the first, cold run of a new
// process). Sizes run at 0.1x, 1x and 10x ("ns_per_line" stays flat when the import is linear),
// each timed after one untimed import.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/support/BenchSupport.h"
#include "platform/base/PathMap.h"
#include "xferkit/CGetImportFields.h"

namespace fs = std::filesystem;
using skarn::bench::FreshProcessMs;
using skarn::bench::FreshRun;
using skarn::bench::TempFolder;

namespace {

struct ImportFiles {
  std::string data;
  std::string tpl;
};

// One data file per size and the template, in the program's own temporary folder.
const ImportFiles& filesFor(int lines) {
  static TempFolder folder("skarn-xfer-bench");
  static std::map<int, ImportFiles> made;
  ImportFiles& files = made[lines];
  if (!files.data.empty()) return files;
  const fs::path csvPath = folder.path() / ("addresses" + std::to_string(lines) + ".csv");
  std::ofstream csv(csvPath, std::ios::binary);
  for (int i = 0; i < lines; ++i) {
    csv << "\"Name" << i << "\",First" << i << ",Title,\"Company, Inc.\",555-" << i << ",\"Street " << i
        << "\nFloor 2\",City,ST," << (10000 + i % 90000) << ",Country,\"Note\"\"s\"\r\n";
  }
  const fs::path tplPath = folder.path() / "map.tpl";
  std::ofstream t(tplPath, std::ios::binary);
  t << "CSV,Addresses|*.csv|\r\n0,0\r\n1,1\r\n2,2\r\n3,3\r\n4,4\r\n5,Work\r\n14,5\r\n15,6\r\n16,7\r\n"
       "17,8\r\n18,9\r\n27,10,\\n,1\r\n";
  files.data = skarn::PathMap::toWindows(csvPath);
  files.tpl = skarn::PathMap::toWindows(tplPath);
  return files;
}

bool importOnce(const std::string& tpl, const std::string& data, int lines) {
  CGetImportFields engine(kAppAddress, 0, DeviceABMap, tpl.c_str(), data.c_str(), kCategoryAll);
  return engine.LoadImportData(0, data.c_str()) == IMP_OK && engine.GetRecordCount() == lines;
}

FreshRun freshImport("import-csv", [](const std::vector<std::string>& args) {
  return importOnce(args.at(0), args.at(1), std::stoi(args.at(2)));
});

void BM_ImportCsvThroughTemplate(benchmark::State& state) {
  const int lines = int(state.range(0));
  const ImportFiles& files = filesFor(lines);
  const double fresh = FreshProcessMs("import-csv", {files.tpl, files.data, std::to_string(lines)});
  // One untimed import first: the first takes its memory fresh from the system, which the fresh
  // process's figure counts; an import of 100,000 lines runs once or twice only, and would count it
  // in one run and not in another.
  if (!importOnce(files.tpl, files.data, lines)) return state.SkipWithError("import failed");
  for (auto _ : state) {
    if (!importOnce(files.tpl, files.data, lines)) {
      state.SkipWithError("import failed");
      break;
    }
  }
  if (fresh < 0) state.SkipWithError("import in a fresh process failed");
  state.counters["fresh_process_ms"] = fresh;
  state.counters["ns_per_line"] = benchmark::Counter(
      double(lines) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportCsvThroughTemplate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
