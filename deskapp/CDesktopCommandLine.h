// The desktop's command line: cut into items and read for the start-up switches.
//
// The first 255 characters are cut at blanks, newlines, tabs and commas. A go-to request
// ("/date: [[[ ... ]]]", written by the alarm application with an event's description inside) is
// one item from "/date:" to its closing "]]]": nothing inside it is read as a switch, so a
// description holding "/NoExt" switches nothing off.
#pragma once

#include <vector>

#include "platform/base/Base.h"

// Start-up switches (compared without regard to case).
struct CStartupSwitches {
  BOOL registration = FALSE;     // "/r", "-r" or "\r"
  BOOL noAddins = FALSE;         // "/NoAddin" or "/SafeMode"
  BOOL noExtensions = FALSE;     // "/NoExt"
  BOOL noSplash = FALSE;         // "/NoSpl"
  HWND launchTimeWnd = nullptr;  // the decimal handle after "/LaunchTimeHwnd"
};

class CDesktopCommandLine {
 public:
  // At most this many characters of the command line are read.
  static constexpr int kMaxLength = 255;

  enum class ServerRequest { none, registerServer, unregisterServer };

  static std::vector<CString> Tokenize(const char* commandLine);
  static CStartupSwitches ReadSwitches(const char* commandLine);
  // "RegServer" / "UnregServer" as the whole rest of the line after a "-" or "/".
  static ServerRequest FindServerRequest(const char* commandLine);
  // What the command line hands to the desktop, from the program's arguments: each argument is an
  // item of its own (a file name with blanks inside is one), except that a go-to request given in
  // several arguments is one item again, its arguments joined by blanks up to the one that closes
  // it, and "/LaunchTimeHwnd" is one item with the handle after it. Each item is handed over in a
  // message of its own (an atom holds 255 characters).
  static std::vector<CString> HandOverItems(const std::vector<CString>& arguments);
  // TRUE for an item that is a go-to request ("/date: [[[ ... ]]]").
  static BOOL IsGoToRequest(const CString& item);
  // TRUE for an item the desktop reads as a switch: one of its switch words (any letter case),
  // "/LaunchTimeHwnd" with its value, or a go-to request. Every other item names a file, also one
  // that starts with "/" as a switch does ("/gone.ics") or that names nothing.
  static BOOL IsSwitch(const CString& item);
  // The item with a name relative to this process's working folder made an absolute Linux path:
  // a name a file or folder has there, whatever letters it holds (brackets, a colon), and a name
  // nothing has, unless it reads as a DDE command ("[...") or a Windows path ("C:\\...", "\\...").
  // Other items as they are.
  static CString AbsoluteItem(const CString& item);
};
