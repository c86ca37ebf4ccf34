// The file-type check at start-up, with its default-handler prompt, and a registration that says
// why it failed.
#include "deskapp/CDefaultHandlerDlg.h"
#include "deskapp/DesktopFileTypes.h"
#include "deskapp/OptionsSheetResource.h"
#include "outside/tuvoui/Profile.h"

BOOL DesktopFileTypes::CheckFileTypesAtStart(CWnd* parent, BOOL* registered) {
  if (registered) *registered = FALSE;
  // A stored 0 turns the check off; a missing value counts as 1, so the check runs until the user
  // clears the box.
  if (TUIGetProfileInt("Preferences", "CheckFileTypes", 1) == 0 || AreFileTypesOurs()) return TRUE;
  CDefaultHandlerDlg dialog(parent);
  const INT_PTR answer = dialog.DoModal();
  // The box is stored even after No or a closed dialog, so it alone decides whether the prompt
  // returns.
  TUIWriteProfileInt("Preferences", "CheckFileTypes", dialog.m_bAlwaysCheck ? 1 : 0);
  if (answer == IDOK) {
    // A failed registration has already been shown to the user by MakeDefaultHandler.
    const BOOL written = MakeDefaultHandler();
    if (registered) *registered = written;
  }
  return TRUE;
}

BOOL DesktopFileTypes::MakeDefaultHandler() {
  CString reason;
  if (RegisterFileTypes(nullptr, &reason)) return TRUE;
  CString text;
  AfxFormatString1(text, IDS_MAKE_DEFAULT_FAILED, reason);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}
