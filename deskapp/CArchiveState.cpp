/*
 * Builds archive window titles and keeps the title to restore: Retitle saves the first title it is
 * given, and TakeSavedTitle returns it and clears the flag, so the next Retitle saves a new one.
 */
#include "deskapp/CArchiveState.h"

CString CArchiveState::ArchiveFileName(const CString& path) {
  const int slash = path.ReverseFind('\\');
  // Example: "C:\a\b.arc" gives "b.arc", while "C:\a\" is returned whole.
  if (slash < 0 || slash == path.GetLength() - 1) return path;
  return path.Mid(slash + 1);
}

CString CArchiveState::Retitle(const CString& currentTitle, const CString& path, const CString& format) {
  if (!m_bTitleSaved) {
    m_strSavedTitle = currentTitle;
    m_bTitleSaved = TRUE;
  }
  CString title = format;
  const CString name = ArchiveFileName(path);
  // One pass over the format, so a "%2" inside the saved title is never replaced again.
  CString out;
  for (int i = 0; i < title.GetLength(); ++i) {
    if (title[i] == '%' && i + 1 < title.GetLength() && (title[i + 1] == '1' || title[i + 1] == '2')) {
      out += title[i + 1] == '1' ? m_strSavedTitle : name;
      ++i;
    } else {
      out += title[i];
    }
  }
  return out;
}

CString CArchiveState::TakeSavedTitle() {
  CString saved = m_strSavedTitle;
  m_strSavedTitle.Empty();
  m_bTitleSaved = FALSE;
  return saved;
}
