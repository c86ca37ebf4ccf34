// Small helpers over the registry functions for this layer: keys by path, string values, and
// removal of whole key trees.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Registry.h"

namespace skarn::com::reg {

// A string value ("" names the default value); nullopt when the key or value is missing.
std::optional<std::string> ReadString(HKEY root, std::string_view path, std::string_view name = {});
bool WriteString(HKEY root, std::string_view path, std::string_view name, std::string_view value);
bool WriteDword(HKEY root, std::string_view path, std::string_view name, DWORD value);
bool WriteBinary(HKEY root, std::string_view path, std::string_view name, const std::vector<BYTE>& value);
bool CreateKey(HKEY root, std::string_view path);
bool KeyExists(HKEY root, std::string_view path);
bool DeleteValue(HKEY root, std::string_view path, std::string_view name);
// Deletes the key with everything under it; true when it is gone (also when it never existed).
bool DeleteTree(HKEY root, std::string_view path);
// Deletes the key when it has neither sub-keys nor values.
bool DeleteIfEmpty(HKEY root, std::string_view path);
std::vector<std::string> SubKeys(HKEY root, std::string_view path);

}  // namespace skarn::com::reg
