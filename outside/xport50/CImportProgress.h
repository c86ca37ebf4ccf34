// The modeless "importing" window of the import/export library (dialog 4017), shown centred over
// the main window while a file is read; it closes when the object goes or Close is called.
#pragma once

#include "platform/mfc/MFC.h"

class CImportProgress {
 public:
  explicit CImportProgress(CWnd* main);
  ~CImportProgress() { Close(); }
  CImportProgress(const CImportProgress&) = delete;
  CImportProgress& operator=(const CImportProgress&) = delete;
  void Close();
  // The window while it is shown, else null.
  HWND GetSafeHwnd() const { return m_window.GetSafeHwnd(); }

 private:
  CDialog m_window;
};
