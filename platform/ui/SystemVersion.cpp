/*
 * Answers version queries with one fixed NT-family workstation description, and writes the
 * extended fields only when the caller's size field says the block is the extended one.
 */
#include "platform/ui/SystemVersion.h"

#include <cstring>

#include "platform/base/LastError.h"

BOOL GetVersionEx(LPOSVERSIONINFO info) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  bool extended = info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXA);
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  if (extended) {
    // The extended struct begins with the same fields, so the cast reaches only memory whose size
    // the caller declared.
    auto* ex = reinterpret_cast<OSVERSIONINFOEXA*>(info);
    ex->wServicePackMajor = 0;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = VER_SUITE_SINGLEUSERTS;
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
  return TRUE;
}
