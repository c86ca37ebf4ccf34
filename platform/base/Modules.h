// Libraries and modules: LoadLibrary, GetProcAddress, FreeLibrary, GetModuleFileName and
// GetModuleHandle over dlopen (RTLD_NOW | RTLD_LOCAL).
//
// Files are found as ModuleLocator.h describes ("Agendo.dll" -> Agendo.so or libAgendo.so, any
// letter case) and reported under their Windows names in Windows-form paths ("Z:\...\Agendo.dll",
// the program as "...\DeskApp.exe"). HMODULE/HINSTANCE values come from a table of our own; the
// program and every library already in the process (linked, not loaded by name) get one the first
// time they are asked for. Exports are `extern "C"` symbols of the module itself (not of the
// libraries it uses); an export by ordinal n is the symbol "Ordinal<n>". A module that exports
// `extern "C" BOOL DllMain(HINSTANCE, DWORD, LPVOID)` gets DLL_PROCESS_ATTACH when it is first
// loaded (FALSE undoes the load: ERROR_DLL_INIT_FAILED) and DLL_PROCESS_DETACH when it is freed.
#pragma once

#include "platform/base/WinTypes.h"

// A generic function pointer (cast to the real type; GCC accepts casts from void (*)() quietly).
typedef void (*FARPROC)();

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x00000001;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

// NULL with ERROR_MOD_NOT_FOUND when no file is found, ERROR_BAD_EXE_FORMAT when it cannot be
// loaded, ERROR_DLL_INIT_FAILED when its DllMain refuses.
HMODULE LoadLibrary(LPCSTR fileName);
// LOAD_LIBRARY_AS_DATAFILE and DONT_RESOLVE_DLL_REFERENCES load the module without calling its
// DllMain; other flags have no effect.
HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
// NULL with ERROR_PROC_NOT_FOUND when the module has no such export.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// The Windows-form path of the module (NULL: the program). When it does not fit, the text is cut
// (never inside a character), NUL-terminated, `size` returned and ERROR_INSUFFICIENT_BUFFER set.
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);
// The module of that name already in the process ("Agendo.dll", "Agendo", a full path; NULL:
// the program) without counting a reference; NULL with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandle(LPCSTR moduleName);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, `moduleName` is an address inside the module.
// References are not counted.
BOOL GetModuleHandleEx(DWORD flags, LPCSTR moduleName, HMODULE* module);

inline HMODULE LoadLibraryA(LPCSTR fileName) {
  return LoadLibrary(fileName);
}
inline HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE reserved, DWORD flags) {
  return LoadLibraryEx(fileName, reserved, flags);
}
inline DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  return GetModuleFileName(module, fileName, size);
}
inline HMODULE GetModuleHandleA(LPCSTR moduleName) {
  return GetModuleHandle(moduleName);
}
inline BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module) {
  return GetModuleHandleEx(flags, moduleName, module);
}
