// The file types an application imports and exports, in the order its file dialog lists them.
// Each type has a filter text for the dialog ("Name (*.ext)|*.ext|"), a kind, an extension and,
// for a template, the template file's path. The dialog's filter is the concatenation of the
// types' filter texts followed by "|", so filter index n (1-based) is type n - 1.
#pragma once

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Application kinds the array is built for.
enum eXportApplication { eXportDateBook = 4, eXportToDo = 8 };
// 8 is also the To Do module's own name for its kind.
constexpr int ePimToDo = eXportToDo;

// Kinds of file type.
enum eFileTypeKind {
  eFileTypeTemplate = 5,     // a template file of the data folder (its path in GetPath)
  eFileTypeDateArchive = 6,  // a Date Book table file (".dba")
  eFileTypeToDoArchive = 7,  // a To Do table file (".tda")
  eFileTypeVCalendar = 9     // a vCalendar or iCalendar file (".vcs", ".ics")
};

class CFileType {
 public:
  CFileType(LPCTSTR filter, int kind, LPCTSTR extension, LPCTSTR path = "")
      : m_strFilter(filter), m_nKind(kind), m_strExtension(extension), m_strPath(path) {}

  const CString& GetFilter() const { return m_strFilter; }
  int GetKind() const { return m_nKind; }
  // Without the dot ("vcs").
  const CString& GetExtension() const { return m_strExtension; }
  const CString& GetPath() const { return m_strPath; }

 private:
  CString m_strFilter;
  int m_nKind;
  CString m_strExtension;
  CString m_strPath;
};

class CFileTypeArray {
 public:
  explicit CFileTypeArray(int application);

  // Builds the list: the application's own types, for import (forImport non-zero) also what it can
  // read besides, and then one type per template file of the data folder with the template
  // extension. The folder and the extension may come in either order (a folder has a path
  // separator or a drive; an extension has neither and at most four characters); with both
  // empty and forImport 0 the list is the export types alone. Answers the number of types.
  int SetArray(LPCTSTR first, LPCTSTR second, int forImport);

  int GetSize() const { return int(m_types.size()); }
  // Null for an index out of range.
  const CFileType* GetAt(int index) const;
  // The index of the type with this extension (with or without a leading dot, any case), or -1.
  int GetFileType(LPCTSTR extension) const;
  // The concatenated filter texts followed by "|".
  CString GetFilter() const;
  int GetApplication() const { return m_application; }

 private:
  void addBuiltIn(bool forImport);
  void addTemplates(const CString& folder, const CString& extension);

  int m_application;
  std::vector<CFileType> m_types;
};
