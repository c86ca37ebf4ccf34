// The shell's programs-and-documents calls: ShellExecute and FindExecutable open documents and
// addresses with the desktop's default application (xdg-open, through the launcher, an argument
// vector, never a shell) and start programs directly; ExtractIcon gives the icons of our own
// binaries.
//
// A file is a Windows-form or Linux path (relative ones against the given folder), or a program
// name found as CreateProcess finds it ("Name.exe" runs the program "Name", also along PATH). An
// address is text with a scheme of two or more letters ("http:", "mailto:"; "C:" is a drive).
#pragma once

#include "platform/ui/WinUser.h"

// Results of ShellExecute and FindExecutable: above 32 on success.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_OOM = 8;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// Verbs: NULL, "" or "open" opens (a program is started with `parameters`, split by the Windows
// rules, in `directory`; a document, folder or address goes to xdg-open); "print" prints a
// document (lp); any other verb gives SE_ERR_NOASSOC. showCommand is not used.
HINSTANCE ShellExecute(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       INT showCommand);
inline HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCommand) {
  return ShellExecute(hwnd, operation, file, parameters, directory, showCommand);
}

// The program that opens the file (MAX_PATH characters in `result`, Windows form): the file itself
// when it is a program, else the desktop's default application for its type (xdg-mime and the
// application's .desktop entry). SE_ERR_FNF when the file does not exist, SE_ERR_NOASSOC when no
// application is known (result empty).
HINSTANCE FindExecutable(LPCSTR file, LPCSTR directory, LPSTR result);
inline HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result) {
  return FindExecutable(file, directory, result);
}

// Icon `index` (0 the first; group icons in the order of their numbers) of one of our binaries:
// the running program, or a library or module of ours. Index -1 (0xFFFFFFFF) gives the number of
// icons. NULL when the file has no such icon, or is no binary of ours (other files, other programs,
// which cannot be opened for their resources). The icon belongs to the module (DestroyIcon does
// no harm).
HICON ExtractIcon(HINSTANCE instance, LPCSTR exeFileName, UINT iconIndex);
inline HICON ExtractIconA(HINSTANCE instance, LPCSTR exeFileName, UINT iconIndex) {
  return ExtractIcon(instance, exeFileName, iconIndex);
}
