/*
 * Keeps one page set-up record across runs of the Page Setup dialog and, on OK, gives the
 * application copies of the chosen printer blocks. The record keeps its own blocks for the next
 * run and frees them when it goes.
 */
#include "deskapp/CPageSetup.h"

#include <cstring>

#include "sharekit/CDesktopBusy.h"
#include "sharekit/HostMessages.h"

namespace {

// With PSD_INTHOUSANDTHSOFINCHES, 250 gives quarter-inch margins.
constexpr LONG kMarginThousandths = 250;

}  // namespace

CPageSetup::~CPageSetup() {
  if (!m_record) return;
  if (m_record->hDevMode) ::GlobalFree(m_record->hDevMode);
  if (m_record->hDevNames) ::GlobalFree(m_record->hDevNames);
}

PAGESETUPDLG& CPageSetup::Record(CWnd* frame) {
  if (!m_record) {
    PAGESETUPDLG record{};
    record.lStructSize = sizeof record;
    record.hInstance = AfxGetInstanceHandle();
    record.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
    record.rtMargin = {kMarginThousandths, kMarginThousandths, kMarginThousandths, kMarginThousandths};
    m_record = record;
  }
  // The owner is set on each run, since the frame passed in may differ from the one at the first
  // run.
  m_record->hwndOwner = frame ? frame->GetSafeHwnd() : nullptr;
  return *m_record;
}

HGLOBAL CPageSetup::CopyBlock(HGLOBAL block) {
  const SIZE_T size = block ? ::GlobalSize(block) : 0;
  if (size == 0) return nullptr;
  const void* source = ::GlobalLock(block);
  if (!source) return nullptr;
  HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (void* target = copy ? ::GlobalLock(copy) : nullptr) {
    std::memcpy(target, source, size);
    ::GlobalUnlock(copy);
  } else if (copy) {
    // GlobalFree returns null when it succeeds, so a copy that cannot be locked ends as null.
    copy = ::GlobalFree(copy);
  }
  ::GlobalUnlock(block);
  return copy;
}

BOOL CPageSetup::Run(CWnd* frame, CWinApp& app) {
  PAGESETUPDLG& record = Record(frame);
  BOOL accepted = FALSE;
  {
    CDesktopBusy busy(frame);
    accepted = ::PageSetupDlg(&record);
  }
  if (!accepted) return FALSE;
  PRINTDLG defaults{};
  // Without printer defaults nothing is selected, yet the accepted choice stays in the record.
  if (!app.GetPrinterDeviceDefaults(&defaults)) return TRUE;
  HGLOBAL names = CopyBlock(record.hDevNames);
  HGLOBAL mode = CopyBlock(record.hDevMode);
  if (!names || !mode) {
    // Half a printer is no printer: the application keeps the one it had.
    if (names) ::GlobalFree(names);
    if (mode) ::GlobalFree(mode);
    return TRUE;
  }
  // The application takes these copies, so the record's own blocks stay with the record.
  app.SelectPrinter(names, mode, TRUE);
  return TRUE;
}
