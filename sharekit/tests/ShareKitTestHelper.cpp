// A second process for the ShareKit tests.
//
//   ShareKitTestHelper dal <name> <id> <owner> <ready> <release> <result>
//       adds an entry to the data-owner table, writes the entry count to <ready>, waits (at most
//       ten seconds) for <release> to exist, then writes the owner of data set "second" id 2 to
//       <result> and ends.
//   ShareKitTestHelper interface-target <ready>
//       opens a window that receives an interface through WM_COPYDATA (TestAdder.h), writes its
//       handle to <ready> and serves it for at most ten seconds.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "sharekit/CDalAccessController.h"
#include "sharekit/tests/TestAdder.h"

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

int interfaceTarget(char** argv) {
  if (FAILED(CoInitialize(nullptr)) || !RegisterInterfaceTarget()) return 2;
  HWND hwnd =
      CreateWindowEx(0, kInterfaceTargetClass, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 3;
  writeFile(argv[2], std::to_string(reinterpret_cast<uintptr_t>(hwnd)));
  SetTimer(nullptr, 0, 10000, nullptr);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER) DispatchMessage(&msg);
  DestroyWindow(hwnd);
  CoUninitialize();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 8 && std::string(argv[1]) == "dal") return dal(argv);
  if (argc == 3 && std::string(argv[1]) == "interface-target") return interfaceTarget(argv);
  return 1;
}
