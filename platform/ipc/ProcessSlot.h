// Process slots: small numbers (1..kMaxSlots) that name the processes of the session. A process
// owns its slot by holding an exclusive lock on the file "slot.<n>" of the runtime folder for its
// whole life, so a slot whose lock can be taken belongs to no living process and is free again.
// The file holds the owner's process id, which the bus compares with a connection's peer
// credentials before it believes the slot the connection names.
// The slot names the process's socket ("bus.<n>") and forms the high bits of its window handles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/LockFile.h"

namespace skarn::ipc {

class ProcessSlot {
 public:
  static constexpr uint32_t kMaxSlots = 2047;

  ProcessSlot() = default;
  ~ProcessSlot() = default;
  ProcessSlot(const ProcessSlot&) = delete;
  ProcessSlot& operator=(const ProcessSlot&) = delete;

  // Takes the first free slot after the last one handed out (so a freed slot is reused as late as
  // possible: starters take their turns one at a time). Throws std::runtime_error when every slot
  // is taken.
  void acquire(const std::filesystem::path& folder);
  uint32_t number() const { return m_slot; }

  // Removes what processes that ended without cleaning up (killed ones) left in the folder: for
  // every slot no living process holds, its socket and its window list. The slot file stays, naming
  // its last owner, until the slot is handed out again.
  static void removeDead(const std::filesystem::path& folder);
  // The slots, in order, that name a file "<prefix><slot>" of the folder.
  static std::vector<uint32_t> slotsOfFiles(const std::filesystem::path& folder, const std::string& prefix);

  // True while a living process holds `slot`.
  static bool isAlive(const std::filesystem::path& folder, uint32_t slot);
  // The process id of the living owner of `slot` (its owner writes it into the slot file while it
  // holds the lock), or 0 when no living process holds the slot.
  static int ownerPid(const std::filesystem::path& folder, uint32_t slot);
  // The process id in the slot file whether or not its owner still lives: the living owner's, or
  // the last owner's until the slot is handed out again; 0 when the slot has no file.
  static int lastOwnerPid(const std::filesystem::path& folder, uint32_t slot);
  // Runs `action` while holding the lock of a slot no process owns (returns false, without calling
  // it, when the slot is alive). Used to clear what a dead process left behind.
  template <typename F>
  static bool whileDead(const std::filesystem::path& folder, uint32_t slot, F&& action) {
    LockFile lock = lockDead(folder, slot);
    if (!lock.held()) return false;
    action();
    return true;
  }

 private:
  // Holds the lock of a dead slot; not held when the slot has no file (never used) or a living
  // process holds it (then busy()).
  static LockFile lockDead(const std::filesystem::path& folder, uint32_t slot);

  LockFile m_lock;
  uint32_t m_slot = 0;
};

}  // namespace skarn::ipc
