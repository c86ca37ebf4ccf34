// A whole-file save for code that works with Windows-form paths: the content goes to a new file
// beside the target (GetTempFileName with the caller's prefix, opened with CFile), and that file
// then replaces the target (MoveFileEx with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH,
// which flushes it first). When any step fails the temporary file is deleted and the target keeps
// what it held; the result says which step failed and why.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/base/CFile.h"

class FileSave {
 public:
  // The step that failed: none, making the temporary file, writing it, moving it over the target.
  enum Step { stepNone, stepTemporary, stepWrite, stepReplace };
  struct Result {
    Step failed = stepNone;
    // The CFileException cause of the failure (a CArchiveException's when writing raised one; the
    // system error's for making or moving the temporary file).
    int cause = CFileException::none;
    explicit operator bool() const { return failed == stepNone; }
  };

  // Saves what write puts into the temporary file (open for writing, exclusively); a CException
  // that write raises fails the save.
  static Result Save(LPCTSTR path, LPCTSTR prefix, const std::function<void(CFile&)>& write);
  // Saves the bytes as the whole file.
  static BOOL Save(LPCTSTR path, LPCTSTR prefix, const void* bytes, size_t count);
};
