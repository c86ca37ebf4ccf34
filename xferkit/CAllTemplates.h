// The list of file types an import or export dialog offers: the built-in types of the
// application and the user's template files.
#pragma once

#include "platform/base/Base.h"
#include "xferkit/CFileTypes.h"

// Applications, as bits of an application mask.
enum : int { kAppMaskAddress = 1, kAppMaskMemo = 2, kAppMaskDateBook = 4, kAppMaskToDo = 8 };

// Results of the list operations.
enum TplError : int { TPL_OK = 0, TPL_CANNOT_OPEN = 1, TPL_BAD_INDEX = 3 };

class CAllTemplates : public CObject {
 public:
  CAllTemplates() = default;
  explicit CAllTemplates(int appMask) : m_appMask(appMask) {}
  ~CAllTemplates() override;
  CAllTemplates(const CAllTemplates&) = delete;
  CAllTemplates& operator=(const CAllTemplates&) = delete;

  // Builds the list: the built-in rows for import (importFlag != 0) or export, then one entry per
  // template file "<folder>\*.<extension>" whose kind is CSV, TSV or DBF. A template that cannot
  // be opened is passed over and the call then returns TPL_CANNOT_OPEN; the others are listed.
  // The list is rebuilt from empty on every call.
  TplError ReadTemplates(const CString& folder, const CString& extension, int importFlag);
  TplError GetFileType(int index, CFileTypes*& type);
  // The first entry whose patterns hold "|*.<extension>" (lower-cased); -1 when none.
  int GetExtType(const CString& extension, CFileTypes*& type);

  int GetCount() const { return m_count; }
  int GetAppMask() const { return m_appMask; }

 protected:
  void add(int format, const CString& desc, const CString& filename);

 private:
  void clear();
  // Reads a template's first line; false when the file cannot be opened.
  bool readTemplate(const CString& path);

  int m_appMask = 0;
  int m_count = 0;
  CObArray m_types;
};
