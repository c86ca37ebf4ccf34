// The UI library's status dialog (DisplayStatusDialog): its version, the theme, the interface font,
// the display's colour depth and the installation folder, read-only.
#pragma once

#include "platform/mfc/MFC.h"

class CStatusDlg : public CDialog {
 public:
  explicit CStatusDlg(CWnd* parent = nullptr);
  // The text the dialog shows, one fact a line.
  static CString StatusText();

 protected:
  BOOL OnInitDialog() override;
};
