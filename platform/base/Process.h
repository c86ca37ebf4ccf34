// Processes: CreateProcess over posix_spawn (an argument vector, never a shell), process handles
// that are signalled when the process ends, exit codes and termination.
//
// The program is found as ModuleLocator::findProgram finds it ("Name.exe" runs the program
// "Name"). Without an application name the program is the first name of the command line; an
// unquoted name with blanks is tried as Windows does, from the shortest prefix that names a
// program, and the child then gets that whole prefix as its first argument. The command line is
// split into the child's arguments by the Windows rules (CommandLine.h). The security attributes,
// handle inheritance, creation flags and the start-up block are accepted and not used; the child
// inherits standard input, output and error, and no other descriptor.
#pragma once

#include "platform/base/KernelObject.h"
#include "platform/base/Thread.h"
#include "platform/base/WinTypes.h"
#include "platform/base/WinTypes.h"

constexpr DWORD DEBUG_PROCESS = 0x00000001;
constexpr DWORD DETACHED_PROCESS = 0x00000008;
constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;
constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOA STARTUPINFO;
typedef STARTUPINFOA* LPSTARTUPINFOA;
typedef STARTUPINFOA* LPSTARTUPINFO;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;  // a second handle to the process: signalled when it ends
  DWORD dwProcessId;
  DWORD dwThreadId;  // the process id (the id of its main thread)
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// `environment` is a block of "NAME=value\0" strings ended by an empty one (NULL: this process's
// environment); `currentDirectory` a Windows-form path (NULL: this process's folder). On failure
// FALSE with ERROR_FILE_NOT_FOUND (no such program), ERROR_ACCESS_DENIED or ERROR_BAD_EXE_FORMAT.
BOOL CreateProcess(LPCSTR applicationName, LPCSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                   LPPROCESS_INFORMATION processInformation);
inline BOOL CreateProcessA(LPCSTR applicationName, LPCSTR commandLine,
                           LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                           BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                           LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                           LPPROCESS_INFORMATION processInformation) {
  return CreateProcess(applicationName, commandLine, processAttributes, threadAttributes, inheritHandles,
                       creationFlags, environment, currentDirectory, startupInfo, processInformation);
}

// STILL_ACTIVE while the process runs; then its exit status, the code given to TerminateProcess,
// or 128 + the signal number for a process that a signal ended.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
BOOL TerminateProcess(HANDLE process, UINT exitCode);
DWORD GetCurrentProcessId();
// There is no input-idle state to wait for: returns 0 at once for a process handle.
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);
