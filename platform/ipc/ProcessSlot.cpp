#include "platform/ipc/ProcessSlot.h"

#include "platform/base/Process.h"
#include "platform/base/WholeFile.h"

#include <sstream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace skarn::ipc {
namespace {

fs::path slotFile(const fs::path& folder, uint32_t slot) {
  return folder / ("slot." + std::to_string(slot));
}

fs::path hintFile(const fs::path& folder) {
  return folder / "slot.next";
}

fs::path handOutLock(const fs::path& folder) {
  return folder / "slot.lock";
}

uint32_t readHint(const fs::path& folder) {
  std::istringstream in(WholeFile::read(hintFile(folder), nullptr, nullptr, 64).value_or(std::string()));
  uint32_t hint = 1;
  if (!(in >> hint) || hint < 1 || hint > ProcessSlot::kMaxSlots) hint = 1;
  return hint;
}

void writeHint(const fs::path& folder, uint32_t next) {
  // Only a hint: a lost write just starts the search elsewhere.
  SharedFile::replace(hintFile(folder), std::to_string(next));
}

// The process id in a slot file, whether or not its owner still holds it; 0 when there is none.
int pidIn(const std::string& note) {
  char* end = nullptr;
  long pid = std::strtol(note.c_str(), &end, 10);
  return end != note.c_str() && *end == '\n' && pid > 0 ? static_cast<int>(pid) : 0;
}

}  // namespace

// Starters take their turns under one lock, so two never read the same hint: a slot is handed out
// again only after every other one had its turn. A process that ended keeps its slot file (its
// process id) until then, so what it sent just before it ended is still known to be its own.
void ProcessSlot::acquire(const fs::path& folder) {
  const LockFile turn(handOutLock(folder), true, true);
  uint32_t start = readHint(folder);
  for (uint32_t i = 0; i < kMaxSlots; ++i) {
    uint32_t slot = (start - 1 + i) % kMaxSlots + 1;
    LockFile lock(slotFile(folder, slot), true, false);
    // A file that was taken away between the open and the lock names no slot any more.
    if (!lock.held() || !lock.lockedFileIs(slotFile(folder, slot)) ||
        !lock.write(std::to_string(GetCurrentProcessId()) + "\n"))
      continue;
    m_lock = std::move(lock);
    m_slot = slot;
    writeHint(folder, slot % kMaxSlots + 1);
    return;
  }
  throw std::runtime_error("no free process slot in " + folder.string());
}

std::vector<uint32_t> ProcessSlot::slotsOfFiles(const fs::path& folder, const std::string& prefix) {
  const std::string format = prefix + "%u%c";
  std::vector<uint32_t> slots;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    unsigned slot = 0;
    char rest = 0;
    if (std::sscanf(entry.path().filename().c_str(), format.c_str(), &slot, &rest) == 1 && slot >= 1 &&
        slot <= kMaxSlots)
      slots.push_back(slot);
  }
  std::sort(slots.begin(), slots.end());
  return slots;
}

void ProcessSlot::removeDead(const fs::path& folder) {
  std::error_code ec;
  std::vector<uint32_t> slots = slotsOfFiles(folder, "bus.");
  for (uint32_t slot : slotsOfFiles(folder, "windows.")) slots.push_back(slot);
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  for (uint32_t slot : slots) {
    const std::string n = std::to_string(slot);
    // The slot file stays: it names the slot's last owner until the slot is handed out again.
    whileDead(folder, slot, [&] {
      for (const std::string& name : {"bus." + n, "windows." + n, "windows." + n + ".lock"})
        fs::remove(folder / name, ec);
    });
  }
}

bool ProcessSlot::isAlive(const fs::path& folder, uint32_t slot) {
  return lockDead(folder, slot).busy();
}

int ProcessSlot::ownerPid(const fs::path& folder, uint32_t slot) {
  if (slot < 1 || slot > kMaxSlots) return 0;
  std::optional<std::string> note = LockFile::readWhileHeld(slotFile(folder, slot), 15);
  return note ? pidIn(*note) : 0;
}

int ProcessSlot::lastOwnerPid(const fs::path& folder, uint32_t slot) {
  if (slot < 1 || slot > kMaxSlots) return 0;
  std::optional<std::string> note = SharedFile::read(slotFile(folder, slot), 15);
  return note ? pidIn(*note) : 0;
}

LockFile ProcessSlot::lockDead(const fs::path& folder, uint32_t slot) {
  if (slot < 1 || slot > kMaxSlots) return LockFile();
  return LockFile(slotFile(folder, slot), false, false);
}

}  // namespace skarn::ipc
