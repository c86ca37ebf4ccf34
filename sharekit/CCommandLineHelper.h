// Classifies the items of the desktop application's command line: a DDE-style command in
// brackets ("[open(\"C:\x.vcs\")]"), a switch ("/NoSpl") or a file, and takes their parts apart.
#pragma once

#include "platform/base/Base.h"

class CCommandLineHelper {
 public:
  enum CommandType : LONG { typeFile = 0, typeDDE = 1, typeSwitch = 2 };

  // The first character after leading white space is "[".
  BOOL IsDDECommand(const char* item);
  // The first character after leading white space is "/".
  BOOL HasCommandPrefix(const char* item);
  // DDE command, else switch, else file; an item that names an existing file (a Linux path such as
  // "/home/ann/week.ics") is a file.
  LONG GetCommandType(const char* item);
  // The text between the first "(" and the first ")", double quotes removed.
  void StripDDECommand(const char* item, CString& out);
  // The extension with its dot (at most 127 bytes), double quotes removed. Always TRUE.
  BOOL GetFileExtension(const char* item, CString& out);
};
