// One entry of the import or export file dialog's type list.
#pragma once

#include "platform/base/Base.h"

// Format ids of the import and export files.
enum : int {
  kFormatCsv = 0,
  kFormatTsv = 1,
  kFormatDbf = 2,
  kFormatText = 3,
  kFormatAddressArchive = 4,
  kFormatMemoArchive = 5,
  kFormatDateBookArchive = 6,
  kFormatToDoArchive = 7,
  kFormatVCard = 8,
  kFormatVCalendar = 9,
  kFormatClassicArchive = 20,
};

class CFileTypes : public CObject {
 public:
  CFileTypes() = default;
  ~CFileTypes() override = default;

  int Format() const { return m_format; }
  void SetFormat(int format) { m_format = format; }
  // File-dialog filter form: display text, '|', patterns, '|'.
  CString& GetDesc() { return m_desc; }
  void SetDesc(const CString& desc) { m_desc = desc; }
  // Empty for a built-in type; the template file's full path otherwise.
  CString& GetFilename() { return m_filename; }
  void SetFilename(const CString& filename) { m_filename = filename; }

 private:
  int m_format = 0;
  CString m_desc;
  CString m_filename;
};
