// The import file dialog: an open-file dialog over the file types' filter, titled with a string
// of the resource chain (354, "Import"). The chosen path is GetPathName; the chosen filter entry
// (1-based) GetFilterIndex.
#pragma once

#include "platform/mfc/MFC.h"

class CImpFileDlg : public CFileDialog {
 public:
  CImpFileDlg(LPCTSTR filter, CWnd* parent, UINT titleId);

  int GetFilterIndex() const { return int(m_ofn.nFilterIndex); }

 private:
  CString m_strTitle;
};
