/*
 * Stores and reads a per-user number under "Tuvo Desktop"/"DataFormat" through the user store.
 */
#include "outside/tuvoutility/DataFormat.h"

#include <charconv>
#include <cstring>
#include <optional>

#include "outside/userstore/UserStore.h"

namespace {

constexpr const char* kSection = "Tuvo Desktop";
constexpr const char* kKey = "DataFormat";

std::optional<int> number(LPCSTR text) {
  if (text == nullptr) return std::nullopt;
  const char* end = text + std::strlen(text);
  int value = 0;
  auto [ptr, ec] = std::from_chars(text, end, value);
  // The whole text must be an int with nothing around it: "2" is read, while "", " 2" and "2x" are
  // not.
  if (ec != std::errc() || ptr != end || ptr == text) return std::nullopt;
  return value;
}

std::optional<int> storedFormat(DWORD userId) {
  char buffer[64] = {};
  // A failing store call counts as no stored value, and GetDesktopDataFormat then gives 0.
  if (UserStoreGetString(userId, kSection, kKey, buffer, sizeof buffer, "") != 0) return std::nullopt;
  return number(buffer);
}

}  // namespace

int GetDesktopDataFormat(DWORD userId) {
  return storedFormat(userId).value_or(0);
}

int SetDesktopDataFormat(LPCSTR userName, LPCSTR dataFormat) {
  DWORD id = 0;
  // An unknown name returns the store's result code and nothing is written.
  int result = UserStoreFindUser(userName, &id);
  if (result != 0) return result;
  return UserStoreSetString(id, kSection, kKey, dataFormat ? dataFormat : "");
}

BOOL ToggleDataFormat(LPCSTR dataFormat, int* deviceType, BOOL /*reserved*/) {
  auto value = number(dataFormat);
  if (!value || deviceType == nullptr) return FALSE;
  *deviceType = *value;
  return TRUE;
}

BOOL IsValidUser(LPCSTR userName) {
  DWORD id = 0;
  // A null name or one the store cannot find gives TRUE without any check.
  if (userName == nullptr || UserStoreFindUser(userName, &id) != 0) return TRUE;
  const int format = GetDesktopDataFormat(id);
  return format >= 0 && format <= kHighestDataFormat;
}
