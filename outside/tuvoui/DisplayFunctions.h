// Small functions of the UI library that show or load things for their callers: error messages,
// the status dialog, help links and resource bitmaps.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/MFC.h"

// Shows `text` in a message box (exclamation icon); the diagnostic (a printf format and its
// arguments naming the operation, the source and the line) is kept for DisplayedDiagnostics, not
// shown. The caller goes on.
void DisplayError(LPCTSTR text, LPCTSTR diagnosticFormat, ...);
// Shows "format" filled with the source, the line and the tag (a report of an invalid date).
void DisplayInvalidDateError(LPCTSTR format, LPCTSTR file, int line, LPCTSTR tag);
// The status dialog: the library's version, the theme, the display and the folders.
void DisplayStatusDialog();
// A help link: recorded as help requests are (skarn::HelpRequests: the target as the help file,
// command 1 for a web address, 0 for a file); nothing is opened. TRUE.
BOOL LaunchHelpShortcut(BOOL isHttp, LPCTSTR target);
// Loads a bitmap resource of `instance` (null: the resource chain). Displays here show true
// colour, so there is no palette: *palette becomes null. FALSE when the bitmap is missing.
BOOL LoadResourceBitmap(HINSTANCE instance, LPCTSTR name, CBitmap* bitmap, HPALETTE* palette);

namespace skarn::tuvoui {
// The diagnostics of the errors shown, oldest first; taking them empties the list.
std::vector<std::string> takeDiagnostics();
}  // namespace skarn::tuvoui
