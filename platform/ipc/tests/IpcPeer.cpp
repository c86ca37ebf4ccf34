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
#include "platform/ipc/LocalWindows.h"
#include "platform/ipc/WindowBus.h"
#include "platform/ipc/Clipboard.h"
#include "platform/base/GlobalMemory.h"

using namespace skarn::ipc;

namespace {

// Test-only operation codes served by the helper.
constexpr auto kOpHang = static_cast<Op>(100);   // never answered
constexpr auto kOpExit = static_cast<Op>(101);   // the helper dies without answering
constexpr auto kOpLater = static_cast<Op>(102);  // echoes after as many ms as the first byte says

void serveBasics() {
  Bus::setHandler(kOpHang, [](uint32_t, std::vector<uint8_t>, Bus::Reply) {});
  Bus::setHandler(kOpExit, [](uint32_t, std::vector<uint8_t>, Bus::Reply) { std::_Exit(7); });
  Bus::setHandler(kOpLater, [](uint32_t, std::vector<uint8_t> payload, Bus::Reply reply) {
    std::thread([payload = std::move(payload), reply = std::move(reply)]() mutable {
      if (!payload.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(payload[0]));
      reply(Status::Ok, std::move(payload));
    }).detach();
  });
}

void writeReady(const std::string& file, uint32_t slot) {
  std::string tmp = file + ".tmp";
  {
    std::ofstream out(tmp);
    out << slot << "\n";
  }
  std::filesystem::rename(tmp, file);
}

// The window of "window" mode. Messages (test numbers above WM_APP):
//   0x8001 returns wParam + lParam            0x8002 hangs the thread
//   0x8004 sends 0x8005 to the window wParam names and returns its answer + 1
//   0x8006 ends the process without answering, 0x8008 answers 5 with ReplyMessage, then hangs
//   0x8007 returns 1 when the last WM_DDE_EXECUTE carried lParam's length of text "[open]"
//   WM_COPYDATA returns dwData * 1000 + the sum of the data's bytes
//   0x8009 keeps wParam (sent or notified), 0x800A returns the last kept
std::string g_lastDde;
LRESULT g_kept = 0;

LRESULT peerWindowProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case 0x8001:
      return static_cast<LRESULT>(wParam + lParam);
    case 0x8002:
      std::this_thread::sleep_for(std::chrono::seconds(60));
      return 0;
    case 0x8004: {
      LRESULT r = 0;
      DWORD error = 0;
      if (!LocalWindows::send(reinterpret_cast<HWND>(wParam), 0x8005, 0, 0, 0, 10000, &r, &error)) return -1;
      return r + 1;
    }
    case 0x8006:
      std::_Exit(7);
    case 0x8009:
      g_kept = static_cast<LRESULT>(wParam);
      return 0;
    case 0x800A:
      return g_kept;
    case 0x8008:  // answers 5 at once, then stays busy
      LocalWindows::replyMessage(5);
      std::this_thread::sleep_for(std::chrono::seconds(60));
      return 6;
    case 0x8007:
      return g_lastDde == "[open]" ? 1 : 0;
    case kWmCopyData: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      LRESULT sum = 0;
      for (DWORD i = 0; i < cds->cbData; ++i) sum += static_cast<const unsigned char*>(cds->lpData)[i];
      return static_cast<LRESULT>(cds->dwData) * 1000 + sum;
    }
    case kWmDdeExecute:
      g_lastDde = static_cast<const char*>(GlobalLock(reinterpret_cast<HGLOBAL>(lParam)));
      GlobalUnlock(reinterpret_cast<HGLOBAL>(lParam));
      return 0;
  }
  return 0;
}

std::function<void()> g_serve;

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
      // window CLASS TITLE [HUNG-MS]: publishes a window and serves its messages.
      {"window",
       [&]() -> std::optional<int> {
         if (args.size() < 2) return 3;
         if (args.size() > 2) WindowBus::setHungThreshold(static_cast<uint32_t>(std::stoul(args[2])));
         LocalWindows::create(args[0], args[1], peerWindowProc);
         g_serve = [] {
           auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
           LocalWindows::serveUntil([] { return false; }, end);
         };
         return std::nullopt;
       }},
      // post-and-end WINDOW MESSAGE WPARAM: posts the message and ends at once (0 when the post
      // was taken, 4 when it failed).
      {"post-and-end",
       [&]() -> std::optional<int> {
         if (args.size() < 3) return 3;
         HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(args[0])));
         return WindowBus::post(window, static_cast<UINT>(std::stoul(args[1])), std::stoull(args[2]), 0) ? 0
                                                                                                         : 4;
       }},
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
  if (g_serve)
    g_serve();
  else
    std::this_thread::sleep_for(std::chrono::seconds(60));
  return 0;
}
