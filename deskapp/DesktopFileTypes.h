// The desktop as the handler of vCard (".vcf") and vCalendar (".vcs") files: whether the
// associations under HKEY_CLASSES_ROOT, and the user's default applications the Linux desktop
// reads (mimeapps.list), are the desktop's, and their registration.
#pragma once

#include <span>

#include "platform/base/Base.h"

class CWnd;

struct DESKTOP_FILE_TYPE {
  const char* extension;
  const char* programId;
  int iconIndex;
  const char* description;
  const char* openArguments;
  const char* ddeCommand;
};

namespace DesktopFileTypes {

std::span<const DESKTOP_FILE_TYPE> Table();
// The menu entry ("skarn-desktop.desktop") and the MIME types it declares, which the Linux desktop
// opens with the user's default application.
const char* MenuEntry();
std::span<const char* const> MimeTypes();
// TRUE when every extension's default value is its program id (letter case aside), the default
// application of every type of MimeTypes the Linux desktop reads (MimeApps, of the entries it
// can start) is the menu entry, and the entry it finds by that name starts this desktop (the
// running program or the installed launcher; ApplicationEntries).
BOOL AreFileTypesOurs();
// Writes every row for the executable (the running program when null) unless the rows are already
// ours; then, unless the menu entry the Linux desktop finds starts this desktop, writes the user's own
// entry, which starts the running program; then makes the menu entry the user's default
// application of the types unless it is. FALSE, with the reason in *reason, when a write failed:
// a row stops there, its half-made keys are removed and the rows after it are not written; a
// default that cannot be written (or its file read) leaves the user's file as it was, and is not
// written when the entry cannot be.
BOOL RegisterFileTypes(const char* executable = nullptr, CString* reason = nullptr);
// RegisterFileTypes for the running program; a failure is shown with its reason (over the active
// window). Whether it was written.
BOOL MakeDefaultHandler();
// The check at start-up: unless "Preferences" "CheckFileTypes" is 0 or the types are ours, asks
// (CDefaultHandlerDlg over `parent`) whether the desktop should become their handler, stores the
// dialog's check box as "CheckFileTypes" whatever the answer, and registers them on Yes. TRUE;
// `registered` (when given) says whether a registration was written.
BOOL CheckFileTypesAtStart(CWnd* parent, BOOL* registered = nullptr);

}  // namespace DesktopFileTypes
