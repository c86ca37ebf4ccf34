// The main frame's archive state: whether an archive is open, and the window title kept while it
// is (the archive title is "<saved title> - <archive file name> (Archive)").
#pragma once

#include "platform/mfc/MFC.h"

class CArchiveState {
 public:
  BOOL IsOpen() const { return m_bOpen; }
  void SetOpen(BOOL open) { m_bOpen = open; }

  // The title for the archive at `path`, formatted by `format` ("%1" the saved title, "%2" the
  // file name). The first call keeps `currentTitle` as the title to restore; later ones (another
  // archive while one is open) keep the title saved first.
  CString Retitle(const CString& currentTitle, const CString& path, const CString& format);
  // The title saved by the first Retitle; the state forgets it.
  CString TakeSavedTitle();

  // The part of the path after its last backslash; the whole path when it has none or ends in one.
  static CString ArchiveFileName(const CString& path);

 private:
  BOOL m_bOpen = FALSE;
  BOOL m_bTitleSaved = FALSE;
  CString m_strSavedTitle;
};
