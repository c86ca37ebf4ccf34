// The import confirmation of a calendar event: the event's text, a second text under it (for
// example the note of repeat rules that were not kept; hidden when empty), Import and Cancel.
#pragma once

#include "platform/mfc/MFC.h"

class CVCalImportDlg : public CDialog {
 public:
  CVCalImportDlg(LPCTSTR text, LPCTSTR secondText, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;

 private:
  CString m_strText;
  CString m_strSecondText;
};
