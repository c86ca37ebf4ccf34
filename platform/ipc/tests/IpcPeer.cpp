// The other process of the two-process tests: "IpcPeer <mode> <ready-file> [args...]".
// It starts its bus endpoint, does what the mode asks, writes its process slot to the ready file
// and then serves until it is ended (at most 60 seconds).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/ipc/Bus.h"

using namespace skarn::ipc;

namespace {

// Test-only operation codes served by the helper.
constexpr auto kOpHang = static_cast<Op>(100);  // never answered
constexpr auto kOpExit = static_cast<Op>(101);  // the helper dies without answering

void serveBasics() {
  Bus::setHandler(kOpHang, [](uint32_t, std::vector<uint8_t>, Bus::Reply) {});
  Bus::setHandler(kOpExit, [](uint32_t, std::vector<uint8_t>, Bus::Reply) { std::_Exit(7); });
}

void writeReady(const std::string& file, uint32_t slot) {
  std::string tmp = file + ".tmp";
  {
    std::ofstream out(tmp);
    out << slot << "\n";
  }
  std::filesystem::rename(tmp, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  std::string ready = argv[2];
  std::vector<std::string> args(argv + 3, argv + argc);
  serveBasics();
  const std::map<std::string, std::function<int()>> modes = {
      {"serve", [] { return 0; }},
  };
  auto it = modes.find(mode);
  if (it == modes.end()) return 2;
  Bus& bus = Bus::get();
  if (int rc = it->second()) return rc;
  writeReady(ready, bus.slot());
  std::this_thread::sleep_for(std::chrono::seconds(60));
  return 0;
}
