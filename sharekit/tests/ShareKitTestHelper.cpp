// A second process for the ShareKit tests.
//
//   ShareKitTestHelper dal <name> <id> <owner> <ready> <release> <result>
//       adds an entry to the data-owner table, writes the entry count to <ready>, waits (at most
//       ten seconds) for <release> to exist, then writes the owner of data set "second" id 2 to
//       <result> and ends.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "sharekit/CDalAccessController.h"

namespace {

void writeFile(const std::filesystem::path& path, const std::string& text) {
  const auto temporary = path.string() + ".tmp";
  std::ofstream(temporary) << text;
  std::filesystem::rename(temporary, path);
}

bool waitFor(const std::filesystem::path& path) {
  for (int i = 0; i < 1000; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int dal(char** argv) {
  CDalAccessController table;
  if (!table.Initialize() && !table.Initialize()) return 2;
  if (!table.AddAccessorInfo(argv[2], static_cast<DWORD>(std::stoul(argv[3])), argv[4])) return 3;
  DWORD count = 0;
  CAccessInfo* entries = nullptr;
  table.GetAccessInfoArray(&count, &entries);
  writeFile(argv[5], std::to_string(count));
  if (!waitFor(argv[6])) return 4;
  CString owner = "(none)";
  table.GetOwner("second", 2, owner);
  writeFile(argv[7], owner.GetString());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 8 && std::string(argv[1]) == "dal") return dal(argv);
  return 1;
}
