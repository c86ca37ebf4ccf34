// Import speed goal: a comma-separated file of 100,000 address lines read through the import
// reader and the field mapping of a template, at most 1 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/PathMap.h"
#include "xferkit/CGetImportFields.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 100000;

struct Files {
  fs::path folder = fs::temp_directory_path() / "skarn-xfer-bench";
  std::string data;
  std::string tpl;

  Files() {
    fs::create_directories(folder);
    std::ofstream csv(folder / "addresses.csv", std::ios::binary);
    for (int i = 0; i < kLines; ++i) {
      csv << "\"Name" << i << "\",First" << i << ",Title,\"Company, Inc.\",555-" << i << ",\"Street " << i
          << "\nFloor 2\",City,ST," << (10000 + i % 90000) << ",Country,\"Note\"\"s\"\r\n";
    }
    std::ofstream t(folder / "map.tpl", std::ios::binary);
    t << "CSV,Addresses|*.csv|\r\n0,0\r\n1,1\r\n2,2\r\n3,3\r\n4,4\r\n5,Work\r\n14,5\r\n15,6\r\n16,7\r\n"
         "17,8\r\n18,9\r\n27,10,\\n,1\r\n";
    data = skarn::PathMap::toWindows(folder / "addresses.csv");
    tpl = skarn::PathMap::toWindows(folder / "map.tpl");
  }
  ~Files() { fs::remove_all(folder); }
};

void BM_ImportCsvThroughTemplate(benchmark::State& state) {
  static Files files;
  for (auto _ : state) {
    CGetImportFields engine(kAppAddress, 0, DeviceABMap, files.tpl.c_str(), files.data.c_str(), kCategoryAll);
    if (engine.LoadImportData(0, files.data.c_str()) != IMP_OK || engine.GetRecordCount() != kLines) {
      state.SkipWithError("import failed");
    }
  }
}
BENCHMARK(BM_ImportCsvThroughTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
