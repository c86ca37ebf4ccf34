/*
 * Shows error texts in exclamation message boxes and keeps each error's diagnostic text in one
 * process-wide list, oldest first; takeDiagnostics hands that list over and empties it. The other
 * functions show the status dialog modally, record help links as help requests instead of opening
 * them, and load bitmap resources into a CBitmap.
 */
#include "outside/tuvoui/DisplayFunctions.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "outside/tuvoui/CStatusDlg.h"

namespace skarn::tuvoui {

namespace {

// A function-local static, so the list exists from the first use by DisplayError,
// DisplayInvalidDateError or takeDiagnostics.
std::vector<std::string>& diagnostics() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

std::vector<std::string> takeDiagnostics() {
  // Moves the whole list out and leaves an empty one behind, so a second call right after answers
  // an empty list.
  return std::exchange(diagnostics(), {});
}

}  // namespace skarn::tuvoui

void DisplayError(LPCTSTR text, LPCTSTR diagnosticFormat, ...) {
  if (diagnosticFormat) {
    char diagnostic[1024];
    va_list arguments;
    va_start(arguments, diagnosticFormat);
    // Output longer than 1023 characters is cut, and the buffer always ends in a terminator.
    std::vsnprintf(diagnostic, sizeof diagnostic, diagnosticFormat, arguments);
    va_end(arguments);
    skarn::tuvoui::diagnostics().push_back(diagnostic);
  }
  AfxMessageBox(text ? text : "", MB_OK | MB_ICONEXCLAMATION);
}

void DisplayInvalidDateError(LPCTSTR format, LPCTSTR file, int line, LPCTSTR tag) {
  CString message;
  message.Format(format ? format : "%s: %d. %s", file ? file : "", line, tag ? tag : "");
  skarn::tuvoui::diagnostics().push_back(message.GetString());
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

void DisplayStatusDialog() {
  CStatusDlg dialog;
  dialog.DoModal();
}

BOOL LaunchHelpShortcut(BOOL isHttp, LPCTSTR target) {
  skarn::HelpRequests::add({target ? target : "", isHttp ? 1u : 0u, 0});
  return TRUE;
}

BOOL LoadResourceBitmap(HINSTANCE instance, LPCTSTR name, CBitmap* bitmap, HPALETTE* palette) {
  // Cleared first so that every path, failures included, leaves no palette.
  if (palette) *palette = nullptr;
  if (!bitmap || !name) return FALSE;
  HINSTANCE module = instance ? instance : AfxFindResourceHandle(name, RT_BITMAP);
  HBITMAP loaded = ::LoadBitmap(module, name);
  if (!loaded) return FALSE;
  // Releases any handle the CBitmap already holds, because MFC's Attach expects an empty object.
  bitmap->DeleteObject();
  return bitmap->Attach(loaded);
}
