/*
 * Implements paging-file mappings on Linux. An unnamed mapping is a memfd sized with ftruncate,
 * and a named one is a NamedObjectFile; either is wrapped in a FileMappingObject and registered in
 * HandleTable. MapViewOfFile mmaps the object's descriptor and records the view in a process-wide
 * map keyed by base address, holding a shared_ptr to the object. The mapping therefore outlives
 * its handle until UnmapViewOfFile removes the entry and munmaps. Failures return null with the
 * error set through SetLastError.
 */
#include "platform/base/FileMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/KernelObject.h"
#include "platform/base/LastError.h"
#include "platform/base/NamedObjectFile.h"

namespace skarn {
namespace {

constexpr const char* kMappingKind = "map";

class FileMappingObject : public KernelObject {
 public:
  FileMappingObject(std::unique_ptr<NamedObjectFile> file, bool writable)
      : m_named(std::move(file)), m_fd(m_named->fd()), m_size(m_named->size()), m_writable(writable) {}
  FileMappingObject(int anonymousFd, uint64_t size, bool writable)
      : m_fd(anonymousFd), m_size(size), m_writable(writable) {}
  // Only the anonymous memfd is closed here; a named object's descriptor comes from m_named and is
  // left to it.
  ~FileMappingObject() override {
    if (!m_named) ::close(m_fd);
  }
  int fd() const { return m_fd; }
  uint64_t size() const { return m_size; }
  bool writable() const { return m_writable; }

 private:
  std::unique_ptr<NamedObjectFile> m_named;
  int m_fd;
  uint64_t m_size;
  bool m_writable;
};

struct View {
  std::shared_ptr<FileMappingObject> mapping;
  size_t length;
};

struct Views {
  std::mutex mutex;
  std::map<const void*, View> views;
};

Views& views() {
  static Views v;
  return v;
}

bool protectionWritable(DWORD protect) {
  // Only the low byte holds the page protection, so flags above it such as SEC_COMMIT are ignored.
  switch (protect & 0xFF) {
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
    case PAGE_EXECUTE_READWRITE:
      return true;
    default:
      return false;
  }
}

bool protectionValid(DWORD protect) {
  switch (protect & 0xFF) {
    case PAGE_READONLY:
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
    case PAGE_EXECUTE_READ:
    case PAGE_EXECUTE_READWRITE:
      return true;
    default:
      return false;
  }
}

HANDLE failMapping(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace
}  // namespace skarn

using skarn::FileMappingObject;

HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                         DWORD maximumSizeLow, LPCSTR name) {
  if (file != INVALID_HANDLE_VALUE) return skarn::failMapping(ERROR_NOT_SUPPORTED);
  if (!skarn::protectionValid(protect)) return skarn::failMapping(ERROR_INVALID_PARAMETER);
  // For example, high 1 and low 0 give 4 GiB, and high 0 and low 4096 give 4096 bytes; a total of
  // zero is refused.
  uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  if (size == 0) return skarn::failMapping(ERROR_INVALID_PARAMETER);
  bool writable = skarn::protectionWritable(protect);
  if (name == nullptr || *name == '\0') {
    int fd = ::memfd_create("skarn-mapping", MFD_CLOEXEC);
    if (fd < 0) return skarn::failMapping(ERROR_NOT_ENOUGH_MEMORY);
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
      ::close(fd);
      return skarn::failMapping(ERROR_NOT_ENOUGH_MEMORY);
    }
    HANDLE h = skarn::HandleTable::add(std::make_shared<FileMappingObject>(fd, size, writable));
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  auto r = skarn::NamedObjectFile::create(skarn::kMappingKind, name, size);
  if (!r.file) return skarn::failMapping(r.error);
  HANDLE h =
      skarn::HandleTable::add(std::make_shared<FileMappingObject>(std::move(r.file), writable || r.existed));
  SetLastError(r.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenFileMapping(DWORD desiredAccess, BOOL, LPCSTR name) {
  if (name == nullptr || *name == '\0') return skarn::failMapping(ERROR_INVALID_PARAMETER);
  auto r = skarn::NamedObjectFile::open(skarn::kMappingKind, name);
  if (!r.file) return skarn::failMapping(r.error);
  bool writable = (desiredAccess & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0;
  HANDLE h = skarn::HandleTable::add(std::make_shared<FileMappingObject>(std::move(r.file), writable));
  SetLastError(ERROR_SUCCESS);
  return h;
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap) {
  auto object = skarn::HandleTable::getAs<FileMappingObject>(mapping);
  if (!object) return skarn::failMapping(ERROR_INVALID_HANDLE);
  // FILE_MAP_COPY together with FILE_MAP_WRITE counts as a plain write. COPY alone gives a private
  // mapping whose writes stay in this view.
  bool copy = (desiredAccess & FILE_MAP_COPY) != 0 && (desiredAccess & FILE_MAP_WRITE) == 0;
  bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
  if (write && !object->writable()) return skarn::failMapping(ERROR_ACCESS_DENIED);
  uint64_t offset = (static_cast<uint64_t>(fileOffsetHigh) << 32) | fileOffsetLow;
  uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  // The offset must be page-aligned and must fall inside the mapping.
  if (offset % page != 0 || offset >= object->size()) return skarn::failMapping(ERROR_INVALID_PARAMETER);
  // A zero length maps to the end: with a 10000-byte mapping, 4096-byte pages and offset 8192,
  // 1808 bytes are mapped.
  uint64_t length = numberOfBytesToMap == 0 ? object->size() - offset : numberOfBytesToMap;
  if (length > object->size() - offset) return skarn::failMapping(ERROR_ACCESS_DENIED);
  int prot = PROT_READ | (write || copy ? PROT_WRITE : 0);
  // Copy views are MAP_PRIVATE, so their writes are copy-on-write and do not reach the shared
  // object. Read access alone maps PROT_READ only.
  void* p = ::mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, object->fd(),
                   static_cast<off_t>(offset));
  if (p == MAP_FAILED) return skarn::failMapping(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED);
  auto& v = skarn::views();
  std::lock_guard lock(v.mutex);
  // The view's shared_ptr keeps the object, and so its descriptor, alive after the mapping handle
  // is closed.
  v.views[p] = skarn::View{std::move(object), static_cast<size_t>(length)};
  return p;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  skarn::View view;
  {
    auto& v = skarn::views();
    std::lock_guard lock(v.mutex);
    auto it = v.views.find(baseAddress);
    if (it == v.views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    // The entry is moved out under the lock, and munmap runs after the lock is released. The
    // View's shared_ptr, possibly the last reference to the mapping object, is dropped when this
    // function returns.
    view = std::move(it->second);
    v.views.erase(it);
  }
  ::munmap(const_cast<void*>(baseAddress), view.length);
  return TRUE;
}
