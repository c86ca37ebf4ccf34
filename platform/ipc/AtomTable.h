// The session-wide atom table: names (case-insensitive, at most 255 bytes) numbered 0xC000..0xFFFF
// with reference counts, kept in the file "atoms" of the runtime folder and changed under its
// lock (SessionFile), so every process of the user's session sees the same numbers. Names that
// register window messages or clipboard formats are pinned: they keep their number for the whole
// session whatever GlobalDeleteAtom does. See README.md for the file's grammar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skarn::ipc {

class AtomTable {
 public:
  static constexpr uint16_t kFirst = 0xC000;
  static constexpr size_t kMaxName = 255;

  // The atom of `name` with its count raised (added with count 1 when new); 0 when the name is
  // empty, too long or the table is full.
  static uint16_t add(std::string_view name);
  // Like add, but the name is pinned and its count is not raised again when already pinned.
  static uint16_t registerName(std::string_view name);
  // Puts the numbers this process registered into the table of its current runtime folder when
  // that folder changed since, so another process registering one of those names there gets the
  // same number. registerName does it; so does the clipboard before it offers a registered format.
  static void keepRegisteredNumbers();
  static uint16_t find(std::string_view name);
  static std::optional<std::string> name(uint16_t atom);
  // Lowers the count; the atom goes away at zero unless pinned. False for an unknown atom.
  static bool remove(uint16_t atom);
};

// RegisterWindowMessage's table: the same number for a name in every process of the session.
uint32_t registerName(const char* name);

}  // namespace skarn::ipc
