// The other process of the two-process tests: "IpcPeer <mode> <ready-file> [args...]".
// It starts its bus endpoint, does what the mode asks, writes its process slot to the ready file
// and then serves until it is ended (at most 60 seconds).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/ipc/AtomTable.h"
#include "platform/ipc/Atoms.h"
#include "platform/ipc/Bus.h"
#include "platform/ipc/Clipboard.h"
#include "platform/base/GlobalMemory.h"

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
  // A mode returns an exit code to end at once, or nullopt to go on serving.
  using Mode = std::function<std::optional<int>()>;
  const std::map<std::string, Mode> modes = {
      {"serve", [] { return std::nullopt; }},
      // atom-add NAME: adds the atom and keeps serving.
      {"atom-add",
       [&]() -> std::optional<int> {
         if (args.empty() || !GlobalAddAtom(args[0].c_str())) return 3;
         return std::nullopt;
       }},
      // atom-check NAME NUMBER: 0 when the name has that atom and the atom that name.
      {"atom-check",
       [&]() -> std::optional<int> {
         if (args.size() < 2) return 3;
         ATOM expected = static_cast<ATOM>(std::stoul(args[1]));
         char name[256];
         if (GlobalFindAtom(args[0].c_str()) != expected) return 4;
         if (!GlobalGetAtomName(expected, name, sizeof name) || args[0] != name) return 5;
         return 0;
       }},
      // register-check NAME NUMBER: 0 when RegisterClipboardFormat and registerName give NUMBER.
      {"register-check",
       [&]() -> std::optional<int> {
         if (args.size() < 2) return 3;
         UINT expected = static_cast<UINT>(std::stoul(args[1]));
         if (RegisterClipboardFormat(args[0].c_str()) != expected) return 4;
         return registerName(args[0].c_str()) == expected ? 0 : 5;
       }},
  };
  auto textOnClipboard = []() -> std::optional<std::string> {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) text = static_cast<const char*>(GlobalLock(h));
    CloseClipboard();
    return text;
  };
  const std::map<std::string, Mode> clipboardModes = {
      // clip-set TEXT: puts TEXT on the clipboard as CF_TEXT and keeps serving.
      {"clip-set",
       [&]() -> std::optional<int> {
         if (args.empty() || !OpenClipboard(nullptr) || !EmptyClipboard()) return 3;
         HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, args[0].size() + 1);
         std::memcpy(GlobalLock(h), args[0].c_str(), args[0].size() + 1);
         GlobalUnlock(h);
         if (!SetClipboardData(CF_TEXT, h) || !CloseClipboard()) return 4;
         return std::nullopt;
       }},
      // clip-check TEXT: 0 when the clipboard holds TEXT as CF_TEXT.
      {"clip-check",
       [&]() -> std::optional<int> {
         auto text = textOnClipboard();
         return !args.empty() && text == args[0] ? 0 : 4;
       }},
      // clip-hold: keeps the clipboard open while it lives.
      {"clip-hold",
       [&]() -> std::optional<int> {
         if (!OpenClipboard(nullptr)) return 3;
         return std::nullopt;
       }},
  };
  auto clip = clipboardModes.find(mode);
  if (clip != clipboardModes.end()) {
    Bus& bus = Bus::get();
    if (auto rc = clip->second()) return *rc;
    writeReady(ready, bus.slot());
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
  }
  auto it = modes.find(mode);
  if (it == modes.end()) return 2;
  Bus& bus = Bus::get();
  if (auto rc = it->second()) return *rc;
  writeReady(ready, bus.slot());
  std::this_thread::sleep_for(std::chrono::seconds(60));
  return 0;
}
