// The Win32 file and folder functions, on Windows-form paths (see PathMap.h: "C:\..." below the data
// root, "Z:\..." the Linux root, names found in any letter case). Results follow Win32: a BOOL or a
// length, with the reason in GetLastError(). Every path handed back is in Windows form, and
// programs and modules carry their Windows names: "Agendo.so" (or "libAgendo.so") is seen as
// "Agendo.dll" and an executable file without extension such as "DeskApp" as "DeskApp.exe"; a path
// naming "X.dll" or "X.exe" that does not exist finds "X.so", "libX.so" or "X".
#pragma once

#include "platform/base/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

constexpr DWORD REPLACEFILE_WRITE_THROUGH = 0x00000001;
constexpr DWORD REPLACEFILE_IGNORE_MERGE_ERRORS = 0x00000002;

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATA WIN32_FIND_DATAA;
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATA;
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATAA;

// INVALID_FILE_ATTRIBUTES when the file does not exist.
DWORD GetFileAttributes(LPCSTR lpFileName);
BOOL PathFileExists(LPCSTR pszPath);

// Lists the folder entries whose names match the last part of lpFileName, where * and ? are
// wildcards matched without regard to case ("*.*" matches every name, "name.*" also "name", and
// a pattern ending in "." only names without a dot). "." and ".." come first in every folder but a
// drive's root; the rest follow in the order of their upper-cased names.
HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// The copy is written beside the target and renamed over it, so a failed copy leaves the old
// target as it was. Permission bits and the last-write time go with the copy.
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
// MOVEFILE_WRITE_THROUGH flushes the file to disk before the rename and the folder after it, so
// writing a temporary file and moving it over the old name with MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH is an atomic save: afterwards the old or the new file is there, whole.
BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
// Puts the replacement file, flushed to disk, in place of an existing file (keeping its permission
// bits); with lpBackupFileName the old file is kept under that name. A failure leaves the replaced
// file as it was: ERROR_FILE_NOT_FOUND when either file is missing, ERROR_UNABLE_TO_MOVE_REPLACEMENT
// when the replacement cannot be flushed or moved (it stays where it was).
BOOL ReplaceFile(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                 DWORD dwReplaceFlags, LPVOID lpExclude, LPVOID lpReserved);
BOOL DeleteFile(LPCSTR lpFileName);
BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectory(LPCSTR lpPathName);

// Without lpPath: the program's folder, the current folder, the Windows folders, then PATH.
DWORD SearchPath(LPCSTR lpPath, LPCSTR lpFileName, LPCSTR lpExtension, DWORD nBufferLength, LPSTR lpBuffer,
                 LPSTR* lpFilePart);
// A private folder of the runtime root (mode 0700), with a trailing backslash.
DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer);
// With uUnique 0 creates the file (mode 0600) under a free number; lpTempFileName holds MAX_PATH.
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);
DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectory(LPCSTR lpPathName);
// "C:\Windows".
UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);

inline constexpr auto* GetFileAttributesA = &GetFileAttributes;
inline constexpr auto* PathFileExistsA = &PathFileExists;
inline constexpr auto* FindFirstFileA = &FindFirstFile;
inline constexpr auto* FindNextFileA = &FindNextFile;
inline constexpr auto* CopyFileA = &CopyFile;
inline constexpr auto* MoveFileA = &MoveFile;
inline constexpr auto* MoveFileExA = &MoveFileEx;
inline constexpr auto* ReplaceFileA = &ReplaceFile;
inline constexpr auto* DeleteFileA = &DeleteFile;
inline constexpr auto* CreateDirectoryA = &CreateDirectory;
inline constexpr auto* RemoveDirectoryA = &RemoveDirectory;
inline constexpr auto* SearchPathA = &SearchPath;
inline constexpr auto* GetTempPathA = &GetTempPath;
inline constexpr auto* GetTempFileNameA = &GetTempFileName;
inline constexpr auto* GetFullPathNameA = &GetFullPathName;
inline constexpr auto* GetCurrentDirectoryA = &GetCurrentDirectory;
inline constexpr auto* SetCurrentDirectoryA = &SetCurrentDirectory;
inline constexpr auto* GetWindowsDirectoryA = &GetWindowsDirectory;
