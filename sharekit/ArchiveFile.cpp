/*
 * Wraps FileSave with a storing archive and closes it inside the save callback, so its buffered
 * bytes reach the file first.
 */
#include "sharekit/ArchiveFile.h"

#include "platform/base/FileSave.h"

namespace skarn::sharekit {

bool saveArchived(const char* path, const std::function<void(CArchive&)>& write) {
  return static_cast<bool>(FileSave::Save(path, "prf", [&](CFile& file) {
    CArchive ar(&file, CArchive::store, 4096);
    write(ar);
    ar.Close();
  }));
}

}  // namespace skarn::sharekit
