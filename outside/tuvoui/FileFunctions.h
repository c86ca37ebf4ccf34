// File and text helpers of the UI library. Paths are in Windows form.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The folder of the language libraries, without a trailing backslash: the installation folder
// (all binaries of this system sit in one folder).
CString GetTuvoLangDllDirectory();
// The installation folder (the folder of this library), without a trailing backslash. FALSE, and
// an empty folder, when it cannot be found.
BOOL AppGetInstalledDirectory(CString& folder);
// Creates a new empty file (mode 0600) with the prefix in the private temporary folder and
// writes its path into `name` (MAX_PATH bytes). FALSE when no file could be created.
BOOL CreateTemporaryFile(LPCSTR prefix, LPSTR name);
// Removes leading blanks: spaces, tabs and ideographic spaces (U+3000).
CString& RemoveLeadingSpacesEx(CString& text);
