// One registry hive in memory, and its text form on disk (grammar in platform/base/README.md).
//
// Keys and value names are matched without regard to letter case (ASCII letters) and keep the
// spelling they were created with. Sub-keys are kept in the order of their upper-cased names, as
// the registry enumerates them; values keep the order in which they were first set. Value data are
// the bytes the writer gave, so every type round-trips unchanged.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"

namespace skarn {

struct RegistryValue {
  std::string name;  // empty for the key's default value
  DWORD type = 0;
  std::string data;  // raw bytes
};

class RegistryKey {
 public:
  explicit RegistryKey(std::string name = {}) : m_name(std::move(name)) {}
  // Frees the tree below without recursion, however deep it is.
  ~RegistryKey();
  RegistryKey(RegistryKey&&) noexcept = default;
  RegistryKey& operator=(RegistryKey&&) noexcept = default;
  RegistryKey(const RegistryKey&) = default;
  RegistryKey& operator=(const RegistryKey&) = default;

  const std::string& name() const { return m_name; }
  const std::vector<RegistryKey>& subkeys() const { return m_subkeys; }
  const std::vector<RegistryValue>& values() const { return m_values; }

  RegistryKey* subkey(std::string_view name);
  const RegistryKey* subkey(std::string_view name) const;
  // The existing sub-key of that name, or a new one spelt as given.
  RegistryKey& addSubkey(std::string_view name, bool* created = nullptr);
  bool removeSubkey(std::string_view name);

  const RegistryValue* value(std::string_view name) const;
  // Replaces the data and type of an existing value (keeping its spelling) or appends a new one.
  void setValue(std::string_view name, DWORD type, std::string data);
  bool removeValue(std::string_view name);

 private:
  friend class RegistryTreeBuilder;

  std::string m_name;
  std::vector<RegistryKey> m_subkeys;  // sorted by upper-cased name
  std::vector<RegistryValue> m_values;
};

// A hive file that does not follow the grammar. The file is never rewritten in that state.
class RegistryFormatError : public std::runtime_error {
 public:
  RegistryFormatError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), m_line(line) {}
  int line() const { return m_line; }

 private:
  int m_line;
};

class RegistryHive {
 public:
  // Limits of the format: a file beyond them is damaged, and the registry functions refuse to
  // create keys or values beyond them.
  static constexpr size_t kMaxDepth = 512;  // keys below the root
  static constexpr size_t kMaxKeyNameLength = 255;
  static constexpr size_t kMaxValueNameLength = 16383;
  // The largest hive file: a user's settings take a few hundred kilobytes at most, so a larger file
  // is no hive (read whole it would take minutes and gigabytes), and no change makes one larger.
  static constexpr size_t kMaxFileSize = size_t(16) << 20;
  // How many bytes of a file's start checkFirstLine needs.
  static constexpr size_t kFirstLineLength = 18;

  RegistryKey& root() { return m_root; }
  const RegistryKey& root() const { return m_root; }

  // The key at path (names below the root), or nullptr.
  RegistryKey* find(const std::vector<std::string>& path);
  const RegistryKey* find(const std::vector<std::string>& path) const;

  static RegistryHive parse(std::string_view text);  // throws RegistryFormatError
  // Throws the RegistryFormatError parse would throw for a file that starts with `start` (its
  // first kFirstLineLength bytes, or all of a shorter file) when its first line is no hive's.
  static void checkFirstLine(std::string_view start);
  std::string serialize() const;

  // Upper-cases ASCII letters: the comparison form of key and value names.
  static std::string fold(std::string_view name);
  static bool sameName(std::string_view a, std::string_view b);

 private:
  RegistryKey m_root;
};

}  // namespace skarn
