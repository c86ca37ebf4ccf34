/*
 * Keeps this process's published windows in memory and mirrors them to a session file for its
 * slot, rewritten whole on every publish or withdraw; other processes read these files to look up,
 * list and find windows. A handle packs the owning process's slot above kIndexBits and a local
 * index below it, so the slot alone says whose file to read. Each file holds a header line with
 * the process id, then one line per window: handles in hex, thread, five flag characters, and
 * escaped class and title. Reading the file of a dead slot deletes it and yields nothing.
 */
#include "platform/ipc/WindowDirectory.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>

#include "platform/base/Process.h"
#include "platform/ipc/Bus.h"
#include "platform/ipc/ProcessSlot.h"
#include "platform/ipc/SessionFile.h"

namespace fs = std::filesystem;

namespace skarn::ipc {
namespace {

// parse checks the first two words of the header against this exactly; the third word is the
// process id.
constexpr const char* kHeader = "SKARN-WINDOWS 2";
// Passed to SessionFile::peek as the most it reads of another process's file.
constexpr uint64_t kMaxFile = 16u << 20;

std::mutex g_directoryMutex;
// The slot handleFor last used, reported by handleSlot().
std::atomic<uint32_t> g_handleSlot{0};
// publish inserts at the front, so all() and find() see a process's newest window first.
std::vector<WindowInfo>& published() {  // most recently published first
  static std::vector<WindowInfo> list;
  return list;
}

// A leading '=' keeps an empty string a non-empty field; bytes up to space, '%' and DEL become
// %XX, so no field holds a space. "My App" becomes "=My%20App" and "" becomes "=".
std::string escape(const std::string& s) {
  std::string out = "=";
  for (unsigned char c : s) {
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      char b[4];
      std::snprintf(b, sizeof b, "%%%02X", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Needs the leading '='; a '%' not followed by two hex digits rejects the whole field, so "=%4"
// fails while "=%41" gives "A".
std::optional<std::string> unescape(const std::string& s) {
  if (s.empty() || s[0] != '=') return std::nullopt;
  std::string out;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
      return std::nullopt;
    out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  return out;
}

std::string fileName(uint32_t slot) {
  return "windows." + std::to_string(slot);
}

unsigned handleValue(HWND h) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(h));
}

// `slot` is this process's: asked of the bus before the lock is taken, since the bus's receiver
// thread looks windows up under that lock.
bool writeOwn(uint32_t slot) {
  // Rebuilds the whole file each time; callers hold g_directoryMutex so the list cannot change
  // midway.
  std::string out = std::string(kHeader) + " " + std::to_string(GetCurrentProcessId()) + "\n";
  for (const auto& w : published()) {
    char b[80];
    // At most 35 characters: two 8-digit handles, a thread number of up to 10 digits, five flags
    // and four spaces.
    std::snprintf(b, sizeof b, "%08X %u %08X %c%c%c%c%c ", handleValue(w.hwnd), w.thread,
                  handleValue(w.owner), w.visible ? 'v' : '-', w.enabled ? 'e' : '-', w.zoomed ? 'z' : '-',
                  w.iconic ? 'i' : '-', w.popup ? 'p' : '-');
    out += b + escape(w.className) + " " + escape(w.title) + "\n";
  }
  SessionFile file(fileName(slot));
  return file.replace(out);
}

// A bad header yields an empty list; a line with the wrong field count, widths or escapes, an
// index of 0, or a handle of another slot is skipped. The header's process id is stamped on every
// window.
std::vector<WindowInfo> parse(const std::string& text, uint32_t slot) {
  std::vector<WindowInfo> out;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return out;
  std::istringstream header(line);
  std::string magic, version;
  DWORD process = 0;
  if (!(header >> magic >> version >> process) || magic + " " + version != kHeader) return out;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string handle, owner, flags, cls, title;
    DWORD thread = 0;
    if (!(fields >> handle >> thread >> owner >> flags >> cls >> title) || flags.size() != 5 ||
        handle.size() != 8 || owner.size() != 8)
      continue;
    auto c = unescape(cls);
    auto t = unescape(title);
    HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(handle.c_str(), nullptr, 16)));
    HWND o = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(owner.c_str(), nullptr, 16)));
    // The slot check drops entries naming handles that belong to other processes.
    if (!c || !t || WindowDirectory::slotOf(h) != slot || WindowDirectory::indexOf(h) == 0) continue;
    WindowInfo w{h, thread, flags[0] == 'v', flags[1] == 'e', flags[2] == 'z', *c, *t};
    w.iconic = flags[3] == 'i';
    w.popup = flags[4] == 'p';
    w.owner = o;
    w.process = process;
    out.push_back(std::move(w));
  }
  return out;
}

std::vector<WindowInfo> windowsOf(const fs::path& folder, uint32_t slot) {
  // The file of a dead slot is removed through whileDead and the slot reports no windows.
  if (!ProcessSlot::isAlive(folder, slot)) {
    ProcessSlot::whileDead(folder, slot, [&] {
      std::error_code ignored;
      fs::remove(folder / fileName(slot), ignored);
    });
    return {};
  }
  auto text = SessionFile::peek(fileName(slot), kMaxFile);
  return text ? parse(*text, slot) : std::vector<WindowInfo>{};
}

// A null pattern matches anything; otherwise the whole string must match ignoring ASCII case, so
// "notepad" matches "Notepad" but not "Notepad2".
bool matches(const char* want, const std::string& have) {
  if (!want) return true;
  if (std::strlen(want) != have.size()) return false;
  for (size_t i = 0; i < have.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(want[i])) !=
        std::tolower(static_cast<unsigned char>(have[i])))
      return false;
  return true;
}

}  // namespace

HWND WindowDirectory::handleFor(uint32_t localIndex) {
  // Index 0 is never handed out, and publish and parse reject it; slot 3 with index 5 gives (3 <<
  // kIndexBits) | 5.
  if (localIndex < 1 || localIndex > kMaxIndex) return nullptr;
  uint32_t slot = Bus::get().slot();
  g_handleSlot = slot;
  uintptr_t v = (static_cast<uintptr_t>(slot) << kIndexBits) | localIndex;
  return reinterpret_cast<HWND>(v);
}

uint32_t WindowDirectory::handleSlot() {
  return g_handleSlot;
}

uint32_t WindowDirectory::slotOf(HWND hwnd) {
  auto v = reinterpret_cast<uintptr_t>(hwnd);
  // A value above 0x7FFFFFFF yields slot 0, which callers treat as no process.
  if (v > 0x7FFFFFFF) return 0;
  return static_cast<uint32_t>(v >> kIndexBits);
}

uint32_t WindowDirectory::indexOf(HWND hwnd) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd) & kMaxIndex);
}

bool WindowDirectory::isLocal(HWND hwnd) {
  return hwnd && slotOf(hwnd) == Bus::get().slot();
}

bool WindowDirectory::publish(const WindowInfo& info) {
  // Only a nonzero-index handle of this process; an earlier entry for the same handle is replaced
  // and the new one moved to the front.
  if (!isLocal(info.hwnd) || indexOf(info.hwnd) == 0) return false;
  uint32_t slot = Bus::get().slot();
  std::lock_guard lock(g_directoryMutex);
  auto& list = published();
  std::erase_if(list, [&](const WindowInfo& w) { return w.hwnd == info.hwnd; });
  list.insert(list.begin(), info);
  list.front().process = GetCurrentProcessId();
  return writeOwn(slot);
}

bool WindowDirectory::withdraw(HWND hwnd) {
  uint32_t slot = Bus::get().slot();
  std::lock_guard lock(g_directoryMutex);
  // Returns false, and leaves the file alone, when the handle was not published.
  if (!std::erase_if(published(), [&](const WindowInfo& w) { return w.hwnd == hwnd; })) return false;
  return writeOwn(slot);
}

std::optional<WindowInfo> WindowDirectory::local(HWND hwnd) {
  std::lock_guard lock(g_directoryMutex);
  for (const auto& w : published())
    if (w.hwnd == hwnd) return w;
  return std::nullopt;
}

std::optional<WindowInfo> WindowDirectory::lookup(HWND hwnd) {
  uint32_t slot = slotOf(hwnd);
  if (!hwnd || slot == 0) return std::nullopt;
  // This process's windows are answered from memory, never from its own file.
  if (slot == Bus::get().slot()) return local(hwnd);
  for (const auto& w : windowsOf(Bus::get().folder(), slot))
    if (w.hwnd == hwnd) return w;
  return std::nullopt;
}

std::vector<WindowInfo> WindowDirectory::all(bool includeOwn) {
  Bus& bus = Bus::get();
  std::vector<WindowInfo> out;
  // Visits every slot that has a windows file; this process's slot is served from memory, and only
  // when includeOwn is set.
  for (uint32_t slot : ProcessSlot::slotsOfFiles(bus.folder(), "windows.")) {
    if (slot == bus.slot()) {
      if (!includeOwn) continue;
      std::lock_guard lock(g_directoryMutex);
      out.insert(out.end(), published().begin(), published().end());
      continue;
    }
    auto list = windowsOf(bus.folder(), slot);
    out.insert(out.end(), list.begin(), list.end());
  }
  return out;
}

HWND WindowDirectory::find(const char* className, const char* title, HWND after, bool includeOwn) {
  // With `after`, windows up to and including it are skipped; if `after` is not among them,
  // nothing is found.
  bool passed = after == nullptr;
  for (const auto& w : all(includeOwn)) {
    if (!passed) {
      passed = w.hwnd == after;
      continue;
    }
    if (matches(className, w.className) && matches(title, w.title)) return w.hwnd;
  }
  return nullptr;
}

}  // namespace skarn::ipc
