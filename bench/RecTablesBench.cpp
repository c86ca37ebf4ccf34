// Record table speed goals: load and save an address table of 100,000 contacts, each at most
// 200 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/base/PathMap.h"

#ifdef SKARN_RECTABLES_CLASSIC
#include "platform/base/COleDateTime.h"
#include "rectables/CQvAddressTable.h"

namespace fs = std::filesystem;

namespace {

constexpr int kContacts = 100000;

struct AddressFile {
  fs::path folder = fs::temp_directory_path() / "skarn-rectables-bench";
  std::string path;

  AddressFile() {
    fs::create_directories(folder);
    path = skarn::PathMap::toWindows(folder / "Address.dat");
    CQvAddressTable table;
    fill(table);
    table.SaveTable(path.c_str(), kDatQv, 0, 1);
  }
  ~AddressFile() { fs::remove_all(folder); }

  static void fill(CQvAddressTable& table) {
    for (int i = 0; i < kContacts; ++i) {
      CQvAddressRecord record(table);
      table.AppendBlankRecord(record);
      const std::string n = std::to_string(i);
      record.SetName(("Name" + n).c_str());
      record.SetFirst(("First" + n).c_str());
      record.SetCompany("Company, Inc.");
      record.SetPhone(1, ("555-" + n).c_str());
      record.SetPhone(5, ("me" + n + "@example.com").c_str());
      record.SetAddress(1, ("Street " + n).c_str());
      record.SetCity(1, "City");
      record.SetZipCode(1, "12345");
      record.SetNote("A short note");
      if (i % 10 == 0)
        record.SetBirthday(static_cast<DATE>(COleDateTime(1970 + i % 40, 1 + i % 12, 1 + i % 28, 0, 0, 0)));
    }
  }
};

AddressFile& file() {
  static AddressFile f;
  return f;
}

void BM_LoadAddressTable(benchmark::State& state) {
  const std::string& path = file().path;
  for (auto _ : state) {
    CQvAddressTable table;
    if (table.LoadTable(path.c_str()) != 0 || table.GetRecordCount() != kContacts)
      state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadAddressTable)->Unit(benchmark::kMillisecond);

void BM_SaveAddressTable(benchmark::State& state) {
  CQvAddressTable table;
  table.LoadTable(file().path.c_str());
  const std::string out = skarn::PathMap::toWindows(file().folder / "Saved.dat");
  for (auto _ : state) {
    if (table.SaveTable(out.c_str(), kDatQv, 0, 1) != 0) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveAddressTable)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
