// The file-type list of the record-table dialogs: the import/export library's list with the
// archive types under their current names, and for an export list the archive in the classic
// table format (format 20) at the end.
#pragma once

#include "xferkit/CAllTemplates.h"

class CQvAllTemplates : public CAllTemplates {
 public:
  explicit CQvAllTemplates(int appMask) : CAllTemplates(appMask) {}

  // Always 0.
  virtual int ReadTemplatesEx(const CString& folder, const CString& extension, int importFlag);
  // For an export list of a single application, adds the classic-format archive; 0.
  virtual int LoadCustomTemplates(const CString& folder, const CString& extension, int importFlag);
};
