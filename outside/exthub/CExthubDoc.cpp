#include "outside/exthub/CExthubDoc.h"

#include <string>

IMPLEMENT_DYNCREATE(CExthubDoc, CDocument)

bool CExthubDoc::split(LPCTSTR text, CString& user, CString& path) {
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
  m_strUser = user;
  m_strPath = path;
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CExthubDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  CString user, path;
  if (!split(lpszPathName, user, path)) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}
