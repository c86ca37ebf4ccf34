// The one settings store of the desktop: every profile and settings function of the outside
// libraries reads and writes the registry of platform/base under
// HKEY_CURRENT_USER\Software\Dornwell\Skarn Desktop\<section>, value <name>, so the class library's
// profile functions and direct registry reads see the same values.
//
// Integers are written as REG_DWORD and strings as REG_SZ. Either kind is read by either reader:
// an integer reader takes a string value by its leading decimal number, a string reader gives a
// DWORD value in decimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skarn {

class SettingsStore {
 public:
  // "Software\Dornwell\Skarn Desktop", below HKEY_CURRENT_USER.
  static const char* rootKey();

  // nullopt when the value (or its section) is missing or of another kind.
  static std::optional<std::string> readString(std::string_view section, std::string_view name);
  static std::optional<int> readInt(std::string_view section, std::string_view name);

  // ERROR_SUCCESS or the registry's error code.
  static long writeString(std::string_view section, std::string_view name, std::string_view value);
  static long writeInt(std::string_view section, std::string_view name, int value);
};

}  // namespace skarn
