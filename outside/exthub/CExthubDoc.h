// An extension's document. The desktop opens and saves it with the text "user\npath\n" (the
// current user's name and the extension's data file, which may be empty) in place of a path.
#pragma once

#include "platform/mfc/MFC.h"

class CExthubDoc : public CDocument {
  DECLARE_DYNCREATE(CExthubDoc)

 public:
  // TRUE for a text of two lines each ended by "\n" (user and path); FALSE otherwise, keeping the
  // user and path it had.
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // TRUE for a text of that form: the extension's data live with its page, nothing is written.
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;

  const CString& GetUserName() const { return m_strUser; }
  const CString& GetDataPath() const { return m_strPath; }

 private:
  static bool split(LPCTSTR text, CString& user, CString& path);

  CString m_strUser;
  CString m_strPath;
};
