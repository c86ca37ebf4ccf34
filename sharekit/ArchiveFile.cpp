#include "sharekit/ArchiveFile.h"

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
  const auto length = static_cast<size_t>(memory.GetLength());
  const std::unique_ptr<BYTE, decltype(&std::free)> bytes(memory.Detach(), &std::free);
  const std::string_view data(reinterpret_cast<const char*>(bytes.get()), bytes ? length : 0);
  return AtomicFile::write(PathMap::toLinux(path ? path : ""), data);
}

}  // namespace skarn::sharekit
