/*
 * Implements FileSave. Save gets a unique name in the target's folder from GetTempFileName, fill
 * writes the content through CFile, and MoveFileEx puts the file over the target. A failed step is
 * recorded in Result with its CFileException cause, and the temporary file is then deleted. The
 * byte form wraps the callback form.
 */
#include "platform/base/FileSave.h"

#include <algorithm>

#include "platform/base/CArchiveException.h"
#include "platform/base/Files.h"
#include "platform/base/LastError.h"

namespace {

CString folderOf(const CString& path) {
  // Both separator kinds count: "C:\a\b.txt" gives "C:\a\", and a bare name gives ".".
  const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return cut < 0 ? CString(".") : path.Left(cut + 1);
}

int causeOf(CException* e) {
  int cause = CFileException::genericException;
  if (auto* file = dynamic_cast<CFileException*>(e)) cause = file->m_cause;
  if (auto* archive = dynamic_cast<CArchiveException*>(e)) cause = archive->m_cause;
  // The exception object is freed here, so callers get only its cause.
  e->Delete();
  return cause;
}

int lastErrorCause() {
  return CFileException::OsErrorToException(static_cast<LONG>(GetLastError()));
}

// Fills the temporary file: the cause of the failure, or none. Any other exception deletes the
// file on its way out.
int fill(LPCTSTR temporary, const std::function<void(CFile&)>& write) {
  CFile file;
  CFileException error;
  if (!file.Open(temporary, CFile::modeWrite | CFile::shareExclusive, &error)) return error.m_cause;
  try {
    write(file);
    file.Close();
  } catch (CException* e) {
    file.Abort();
    return causeOf(e);
  } catch (...) {
    file.Abort();
    DeleteFile(temporary);
    throw;
  }
  return CFileException::none;
}

}  // namespace

FileSave::Result FileSave::Save(LPCTSTR path, LPCTSTR prefix, const std::function<void(CFile&)>& write) {
  const CString target = path ? path : "";
  char temporary[MAX_PATH] = {};
  if (!GetTempFileName(folderOf(target), prefix, 0, temporary)) return {stepTemporary, lastErrorCause()};
  Result result;
  if (const int cause = fill(temporary, write); cause != CFileException::none) {
    result = {stepWrite, cause};
  } else if (!MoveFileEx(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    result = {stepReplace, lastErrorCause()};
  }
  // !result is true only when a step failed, so the temporary file is deleted only then; after a
  // successful move it no longer exists under that name.
  if (!result) DeleteFile(temporary);
  return result;
}

BOOL FileSave::Save(LPCTSTR path, LPCTSTR prefix, const void* bytes, size_t count) {
  return static_cast<bool>(Save(path, prefix, [&](CFile& file) {
    if (count > 0) file.Write(bytes, static_cast<UINT>(count));
  }));
}
