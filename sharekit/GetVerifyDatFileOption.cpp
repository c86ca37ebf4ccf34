/*
 * Asks the main window for the desktop's option set and reads its verify-data-file flag.
 */
#include "sharekit/GetVerifyDatFileOption.h"

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"

int GetVerifyDatFileOption() {
  CWnd* mainWnd = AfxGetMainWnd();
  if (!mainWnd || !mainWnd->GetSafeHwnd()) return 0;
  CTuvoDesktopOptions* options = nullptr;
  // A window that does not answer leaves `options` null, which gives 0.
  mainWnd->SendMessage(WM_DESKTOP_GET_OPTIONS, 0, reinterpret_cast<LPARAM>(&options));
  return options ? options->GetVerifyDatFileFlag() : 0;
}
