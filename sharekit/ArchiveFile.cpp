#include "sharekit/ArchiveFile.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace skarn::sharekit {

bool saveArchived(const char* path, const std::function<void(CArchive&)>& write) {
  CMemFile memory;
  try {
    CArchive ar(&memory, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
    write(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  const auto length = static_cast<UINT>(memory.GetLength());
  const std::unique_ptr<BYTE, decltype(&std::free)> bytes(memory.Detach(), &std::free);
  // The bytes go to a new file beside the old one, which is then moved over it.
  const CString target = path ? path : "";
  const int cut = std::max(target.ReverseFind('\\'), target.ReverseFind('/'));
  const CString folder = cut < 0 ? CString(".") : target.Left(cut + 1);
  char temporary[MAX_PATH] = {};
  if (!GetTempFileName(folder, "prf", 0, temporary)) return false;
  try {
    CFile file(temporary, CFile::modeWrite | CFile::shareExclusive);
    file.Write(bytes.get(), bytes ? length : 0);
    file.Close();
    if (MoveFileEx(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  } catch (CFileException* e) {
    e->Delete();
  }
  DeleteFile(temporary);
  return false;
}

}  // namespace skarn::sharekit
