// The system's version as programs ask for it. The answer is fixed: a current NT-family desktop
// system (10.0, build 19045, platform VER_PLATFORM_WIN32_NT, workstation, no service pack), so
// branches for old system families are never taken.
#pragma once

#include "platform/base/WinTypes.h"

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr WORD VER_SUITE_SINGLEUSERTS = 0x0100;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
typedef OSVERSIONINFOA OSVERSIONINFO;
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
typedef OSVERSIONINFOA* LPOSVERSIONINFO;

struct OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
typedef OSVERSIONINFOEXA OSVERSIONINFOEX;

// Fills the block whose size dwOSVersionInfoSize gives: sizeof(OSVERSIONINFO) or
// sizeof(OSVERSIONINFOEX) (then the extended fields too). Any other size, or a null block, fails
// with ERROR_INSUFFICIENT_BUFFER and leaves the block untouched.
BOOL GetVersionEx(LPOSVERSIONINFO info);
