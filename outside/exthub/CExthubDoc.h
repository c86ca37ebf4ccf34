// An extension's document. The desktop opens and saves it with the text "user\npath\n" (the
// current user's name and the extension's data file, which may be empty) in place of a path. The
// data file holds the extension's preferences (ExthubPrefsFile.h).
#pragma once

#include "outside/exthub/ExthubPrefsFile.h"
#include "platform/mfc/MFC.h"

class CExthubDoc : public CDocument {
  DECLARE_DYNCREATE(CExthubDoc)

 public:
  // TRUE for a text of two lines each ended by "\n" (user and path), the preferences then read
  // from the data file (a missing or damaged file gives none); FALSE otherwise, keeping the user,
  // path and preferences it had.
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // TRUE for a text of that form. Preferences are written when they change, nothing here.
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;

  const CString& GetUserName() const { return m_strUser; }
  const CString& GetDataPath() const { return m_strPath; }
  BOOL HasDataFile() const { return !m_strPath.IsEmpty(); }

  const skarn::exthub::ExthubPrefs& GetPrefs() const { return m_prefs; }
  // Writes the preferences to the data file and keeps them; FALSE with *error set (the file and
  // the preferences unchanged) without a data file or when it cannot be written.
  BOOL SavePrefs(const skarn::exthub::ExthubPrefs& prefs, CString* error);
  // Checks the data file: FALSE when it is damaged or unreadable, with *count the damaged lines
  // (1 for an unreadable file) and *message saying what was found; with repair, a damaged file is
  // written again with the usable lines only (and *message says so). TRUE without a data file, for
  // a missing one and for a sound one (*count 0, *message empty).
  BOOL CheckDataFile(int repair, int* count, CString* message);

 private:
  static bool split(LPCTSTR text, CString& user, CString& path);

  std::filesystem::path dataFile() const;

  CString m_strUser;
  CString m_strPath;
  skarn::exthub::ExthubPrefs m_prefs;
};
