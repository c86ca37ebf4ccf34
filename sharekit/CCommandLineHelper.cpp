#include "sharekit/CCommandLineHelper.h"

#include <cctype>
#include <string_view>

namespace {

constexpr size_t kMaxExtension = 127;

char firstNonBlank(const char* item) {
  if (!item) return '\0';
  while (*item && std::isspace(static_cast<unsigned char>(*item))) ++item;
  return *item;
}

bool isFile(const char* path) {
  const DWORD attributes = ::GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A Linux path starts with "/" as a switch does: an item that names an existing file, as it stands
// (a blank at its end included) or without its quotes and outer blanks, is a file.
bool namesExistingFile(const char* item) {
  if (item && *item && isFile(item)) return true;
  CString path = item;
  path.Remove('"');
  path.Trim();
  return !path.IsEmpty() && isFile(path);
}

}  // namespace

BOOL CCommandLineHelper::IsDDECommand(const char* item) {
  return firstNonBlank(item) == '[';
}

BOOL CCommandLineHelper::HasCommandPrefix(const char* item) {
  return firstNonBlank(item) == '/';
}

LONG CCommandLineHelper::GetCommandType(const char* item) {
  if (IsDDECommand(item)) return typeDDE;
  if (HasCommandPrefix(item) && !namesExistingFile(item)) return typeSwitch;
  return typeFile;
}

void CCommandLineHelper::StripDDECommand(const char* item, CString& out) {
  const CString text = item;
  const int open = text.Find('(');
  const int close = text.Find(')');
  out = text.Mid(open + 1, close - open - 1);
  out.Remove('"');
}

BOOL CCommandLineHelper::GetFileExtension(const char* item, CString& out) {
  char extension[_MAX_EXT] = {};
  _splitpath(item ? item : "", nullptr, nullptr, nullptr, extension);
  const std::string_view ext(extension);
  out = CString(ext.substr(0, skarn::Utf::floorBoundary(ext, std::min(ext.size(), kMaxExtension))));
  out.Remove('"');
  return TRUE;
}
