// The file-type check at start-up, with its default-handler prompt.
#include "deskapp/CDefaultHandlerDlg.h"
#include "deskapp/DesktopFileTypes.h"
#include "deskapp/OptionsSheetResource.h"
#include "outside/tuvoui/Profile.h"

BOOL DesktopFileTypes::CheckFileTypesAtStart(CWnd* parent, BOOL* registered) {
  if (registered) *registered = FALSE;
  if (TUIGetProfileInt("Preferences", "CheckFileTypes", 1) == 0 || AreFileTypesOurs()) return TRUE;
  CDefaultHandlerDlg dialog(parent);
  const INT_PTR answer = dialog.DoModal();
  TUIWriteProfileInt("Preferences", "CheckFileTypes", dialog.m_bAlwaysCheck ? 1 : 0);
  if (answer == IDOK) {
    BOOL written = RegisterFileTypes();
    if (!written) AfxMessageBox(IDS_MAKE_DEFAULT_FAILED, MB_OK | MB_ICONEXCLAMATION);
    if (registered) *registered = written;
  }
  return TRUE;
}
