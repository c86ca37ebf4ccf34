/*
 * Implements the extension document. The text the desktop passes in place of a path is split into
 * a user and a data path, and on open the preferences are loaded from the data file. Later changes
 * go through SavePrefs or CheckDataFile, and each of these writes the file before it updates the
 * kept preferences, so a failed write leaves the document's preferences as they were.
 */
#include "outside/exthub/CExthubDoc.h"

#include <string>

#include "outside/exthub/ExthubModule.h"
#include "outside/exthub/ExthubTypes.h"
#include "platform/base/PathMap.h"

using skarn::exthub::ExthubPrefs;
using skarn::exthub::ExthubPrefsFile;
using skarn::exthub::PrefsRead;

IMPLEMENT_DYNCREATE(CExthubDoc, CDocument)

bool CExthubDoc::split(LPCTSTR text, CString& user, CString& path) {
  // Accepts exactly two lines, each ended by a newline: "u\nC:\\p.dat\n" gives user u and that
  // path, "u\n\n" gives an empty path. Text after the second newline, or a missing newline, fails
  // and leaves both outputs untouched.
  if (!text) return false;
  std::string s = text;
  size_t first = s.find('\n');
  if (first == std::string::npos) return false;
  size_t second = s.find('\n', first + 1);
  if (second == std::string::npos || second + 1 != s.size()) return false;
  user = s.substr(0, first).c_str();
  path = s.substr(first + 1, second - first - 1).c_str();
  return true;
}

BOOL CExthubDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  CString user, path;
  if (!split(lpszPathName, user, path)) return FALSE;
  // User and path are replaced only after split succeeds, so a malformed text keeps the old
  // values.
  m_strUser = user;
  m_strPath = path;
  // Without a data path the preferences reset to defaults instead of keeping the previous
  // document's.
  m_prefs = HasDataFile() ? ExthubPrefsFile::read(dataFile()).prefs : ExthubPrefs{};
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CExthubDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  CString user, path;
  if (!split(lpszPathName, user, path)) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

std::filesystem::path CExthubDoc::dataFile() const {
  // The stored path is mapped through PathMap::toLinux before any file access.
  return skarn::PathMap::toLinux(m_strPath.GetString());
}

BOOL CExthubDoc::SavePrefs(const ExthubPrefs& prefs, CString* error) {
  std::string why;
  if (!HasDataFile()) {
    why = skarn::exthub::loadString(IDS_EXTHUB_NO_DATA_FILE).GetString();
  } else if (ExthubPrefsFile::write(dataFile(), prefs, &why)) {
    m_prefs = prefs;
    return TRUE;
  }
  // Both failures, a missing data path and a failed write, are reported through the same formatted
  // message, with why as its argument.
  if (error) *error = skarn::exthub::formatString(IDS_EXTHUB_PREFS_NOT_SAVED, {why});
  return FALSE;
}

BOOL CExthubDoc::CheckDataFile(int repair, int* count, CString* message) {
  using skarn::exthub::formatString;
  if (count) *count = 0;
  if (message) message->Empty();
  if (!HasDataFile()) return TRUE;
  PrefsRead read = ExthubPrefsFile::read(dataFile());
  // A readable file with no damaged lines returns TRUE, with count 0 and message empty as set
  // above.
  if (read.readable && read.damagedLines == 0) return TRUE;
  std::string path = m_strPath.GetString();
  if (!read.readable) {
    // Nothing of it can be trusted, so nothing is rewritten over it.
    if (count) *count = 1;
    if (message) *message = formatString(IDS_EXTHUB_DATA_UNREADABLE, {path});
    return FALSE;
  }
  // A readable but damaged file reports its damaged-line count. With repair, the usable lines that
  // were read are written back and become the document's preferences, and the message gets either
  // the repaired or the not-repaired text appended.
  if (count) *count = read.damagedLines;
  CString text = formatString(IDS_EXTHUB_DATA_DAMAGED, {path, std::to_string(read.damagedLines)});
  if (repair) {
    std::string why;
    if (ExthubPrefsFile::write(dataFile(), read.prefs, &why)) {
      m_prefs = read.prefs;
      text += skarn::exthub::loadString(IDS_EXTHUB_DATA_REPAIRED);
    } else {
      text += formatString(IDS_EXTHUB_DATA_NOT_REPAIRED, {why});
    }
  }
  if (message) *message = text;
  // Returns FALSE even after a successful repair, since the file was damaged when it was checked.
  return FALSE;
}
