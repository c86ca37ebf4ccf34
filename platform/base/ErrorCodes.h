// Win32 error codes of the loader, process and memory functions that WinTypes.h does not list.
#pragma once

#include "platform/base/WinTypes.h"

constexpr DWORD ERROR_NOT_LOCKED = 158;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;
