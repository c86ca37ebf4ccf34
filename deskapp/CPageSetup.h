// The desktop's Page Setup (command 57606): the page set-up record is made on first use (margins
// of a quarter inch) and kept, so the dialog opens with the last choice. When the user accepts,
// the application's printer becomes a copy of the whole device-names and device-mode blocks the
// dialog chose; a cancelled or failed dialog changes nothing.
#pragma once

#include <optional>

#include "platform/mfc/MFC.h"
#include "platform/ui/CommonDialogs.h"

class CPageSetup {
 public:
  CPageSetup() = default;
  ~CPageSetup();
  CPageSetup(const CPageSetup&) = delete;
  CPageSetup& operator=(const CPageSetup&) = delete;

  // Runs the dialog over `frame` (counted as a modal window by the frame's host messages) and
  // hands an accepted choice to `app`. TRUE when the user accepted.
  BOOL Run(CWnd* frame, CWinApp& app);

  // A copy of the whole global block (as many bytes as it holds); null for no or a bad block.
  static HGLOBAL CopyBlock(HGLOBAL block);

  const PAGESETUPDLG* GetRecord() const { return m_record ? &*m_record : nullptr; }

 private:
  PAGESETUPDLG& Record(CWnd* frame);

  std::optional<PAGESETUPDLG> m_record;
};
