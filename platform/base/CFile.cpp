/*
 * Implements CFile over POSIX descriptors, mapping Windows-style paths, open modes and share modes
 * onto Linux. Open maps the name through PathMap, opens without blocking and accepts only regular
 * files. It then checks the requested access and share mode against other opens of the same file
 * in this process (ShareTable) and against other processes with flock, and truncates last. A
 * file's ShareTable entry, keyed by this object, lasts from a successful Open until
 * closeDescriptor, which Close, Abort and the destructor share. Failures set the last error and
 * either fill a CFileException or throw one carrying the Windows error code.
 */
#include "platform/base/CFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/FaultInjection.h"
#include "platform/base/Files.h"
#include "platform/base/LastError.h"
#include "platform/base/OsError.h"
#include "platform/base/PathMap.h"

using skarn::FaultInjection;
namespace fs = std::filesystem;

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// These bits form both the access mask of an open and the mask of what it denies to others.
constexpr unsigned kRead = 1, kWrite = 2;

// Share modes of the files this process has open, by file identity.
class ShareTable {
 public:
  static ShareTable& instance() {
    static ShareTable* table = new ShareTable;  // used until the last file closes at exit
    return *table;
  }

  // Records the open, or returns false when it conflicts with an earlier one.
  bool add(const struct stat& st, const void* owner, unsigned access, unsigned deny) {
    std::lock_guard lock(m_mutex);
    auto& entries = m_files[{st.st_dev, st.st_ino}];
    // Two opens conflict when either one denies what the other accesses. A reader that denies
    // writes blocks a later writer, while two readers that deny only writes can coexist.
    for (const Entry& e : entries)
      if ((access & e.deny) || (e.access & deny)) return false;
    entries.push_back({owner, access, deny});
    return true;
  }
  // Drops every entry of this owner across all files and erases files left with no entries, so the
  // map holds only files that are open now.
  void remove(const void* owner) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_files.begin(); it != m_files.end();) {
      std::erase_if(it->second, [&](const Entry& e) { return e.owner == owner; });
      it = it->second.empty() ? m_files.erase(it) : std::next(it);
    }
  }

 private:
  struct Entry {
    const void* owner;
    unsigned access;
    unsigned deny;
  };
  std::mutex m_mutex;
  std::map<std::pair<dev_t, ino_t>, std::vector<Entry>> m_files;
};

// Any mode value other than write or read-write counts as read.
unsigned accessOf(UINT flags) {
  switch (flags & 3) {
    case CFile::modeWrite:
      return kWrite;
    case CFile::modeReadWrite:
      return kRead | kWrite;
    default:
      return kRead;
  }
}

unsigned denyOf(UINT flags) {
  switch (flags & 0x70) {
    case CFile::shareDenyWrite:
      return kWrite;
    case CFile::shareDenyRead:
      return kRead;
    case CFile::shareDenyNone:
      return 0;
    default:  // shareExclusive, and shareCompat, which counts as exclusive
      return kRead | kWrite;
  }
}

// An errno for a failed open: ENOENT becomes "bad path" when the folder itself is missing.
int classifyOpenError(int error, const fs::path& path) {
  // Opening a/b/c.txt when folder a/b does not exist reports ENOTDIR, which Open turns into
  // badPath. A missing file in an existing folder stays ENOENT.
  if (error == ENOENT) {
    std::error_code ec;
    fs::path parent = path.parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) return ENOTDIR;
  }
  return error;
}

// A null exception pointer is allowed; Open then reports only FALSE and the last error.
void fill(CFileException* e, int cause, LONG osError, LPCTSTR name) {
  if (!e) return;
  e->m_cause = cause;
  e->m_lOsError = osError;
  e->m_strFileName = name;
}

// Takes what follows the last backslash, slash or drive colon. For example, "C:file.txt" gives
// "file.txt".
CString afterLastSeparator(const CString& path) {
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  int colon = path.GetLength() >= 2 && path[1] == ':' ? 1 : -1;
  return path.Mid(std::max(slash, colon) + 1);
}

// Maps Unix modes to attributes: a directory stays a directory, no write bit for anyone means
// read-only, and a leading dot in the name means hidden. The full name is the absolute path mapped
// back to Windows form, cut to the buffer by snprintf.
void fillStatus(const struct stat& st, const fs::path& path, CFileStatus& status) {
  status.m_ctime = st.st_ctime;
  status.m_mtime = st.st_mtime;
  status.m_atime = st.st_atime;
  status.m_size = static_cast<ULONGLONG>(st.st_size);
  status.m_attribute = 0;
  if (S_ISDIR(st.st_mode)) status.m_attribute |= CFile::directory;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) status.m_attribute |= CFile::readOnly;
  if (path.filename().string().starts_with(".")) status.m_attribute |= CFile::hidden;
  std::string full = skarn::PathMap::toWindows(fs::absolute(path));
  std::snprintf(status.m_szFullName, sizeof status.m_szFullName, "%s", full.c_str());
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull) {}

// Throws the same cause, OS error and name that Open filled in.
CFile::CFile(LPCTSTR fileName, UINT openFlags) : m_hFile(hFileNull) {
  CFileException error;
  if (!Open(fileName, openFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Only a descriptor this object opened is closed, and any close error is dropped.
CFile::~CFile() {
  if (isOpen() && m_bCloseOnDelete) closeDescriptor();
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  // An earlier open file is dropped through Abort. The new name is stored even if this open then
  // fails.
  if (isOpen()) Abort();
  m_strFileName = fileName;
  if (!fileName || !*fileName) {
    fill(error, CFileException::badPath, static_cast<LONG>(ERROR_BAD_PATHNAME), fileName);
    return FALSE;
  }
  fs::path path = skarn::PathMap::toLinux(fileName);
  // Every open failure passes through here, so the errno, the Windows code in the last error and
  // the exception cause agree. A missing folder becomes ERROR_PATH_NOT_FOUND with cause badPath.
  auto fail = [&](int err) {
    err = classifyOpenError(err, path);
    DWORD os = skarn::OsError::fromErrno(err);
    if (err == ENOTDIR) os = ERROR_PATH_NOT_FOUND;
    SetLastError(os);
    fill(error, err == ENOTDIR ? CFileException::badPath : CFileException::ErrnoToException(err),
         static_cast<LONG>(os), fileName);
    return FALSE;
  };
  // An injected failure behaves like a denied open.
  if (FaultInjection::shouldFail(FaultInjection::Op::Open)) return fail(EACCES);

  // O_CLOEXEC keeps the descriptor out of programs this process runs.
  int flags = O_CLOEXEC;
  switch (openFlags & 3) {
    case modeWrite:
      flags |= O_WRONLY;
      break;
    case modeReadWrite:
      flags |= O_RDWR;
      break;
    default:
      flags |= O_RDONLY;
      break;
  }
  if (openFlags & modeCreate) flags |= O_CREAT;
  // A user's files are private to the user. Opened without waiting: a FIFO under the file's name
  // would hold the open until a writer or reader came; only a regular file is a file of ours.
  int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0600);
  if (fd < 0) return fail(errno);

  struct stat st {};
  // Anything but a regular file is refused and its descriptor closed. A directory reports EISDIR,
  // and other kinds of file report EACCES.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? errno : EACCES;
    ::close(fd);
    return fail(err);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // With blocking restored, the in-process table is checked first and then flock, without waiting.
  // An exclusive share mode takes LOCK_EX and every other mode LOCK_SH, so a conflicting lock held
  // by another process fails the open as a sharing violation.
  unsigned deny = denyOf(openFlags);
  bool shared = ShareTable::instance().add(st, this, accessOf(openFlags), deny);
  if (!shared || ::flock(fd, (deny == (kRead | kWrite) ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    // The table entry is undone only if it was added, so a failed flock leaves no entry behind.
    if (shared) ShareTable::instance().remove(this);
    ::close(fd);
    SetLastError(ERROR_SHARING_VIOLATION);
    fill(error, CFileException::sharingViolation, static_cast<LONG>(ERROR_SHARING_VIOLATION), fileName);
    return FALSE;
  }
  // Truncate only now that the share check passed.
  if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate) && ::ftruncate(fd, 0) != 0) {
    int err = errno;
    // A failed truncation also undoes the share entry before closing, so a failed Open never
    // leaves an entry.
    ShareTable::instance().remove(this);
    ::close(fd);
    return fail(err);
  }
  // The handle is the descriptor number cast, so m_hFile and m_fd change together.
  m_fd = fd;
  m_hFile = reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

// Returns close's errno instead of throwing, so Abort and the destructor can ignore it. State is
// reset even when close fails, so the descriptor is never closed twice.
int CFile::closeDescriptor() {
  if (!isOpen()) return 0;
  ShareTable::instance().remove(this);
  int result = ::close(m_fd) == 0 ? 0 : errno;
  m_fd = -1;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  return result;
}

void CFile::Close() {
  int err = closeDescriptor();
  // EINTR is ignored because the descriptor has already been released.
  if (err != 0 && err != EINTR) throwErrno(err);
}

void CFile::Abort() {
  closeDescriptor();
}

void CFile::throwErrno(int error) const {
  DWORD os = skarn::OsError::fromErrno(error);
  SetLastError(os);
  AfxThrowFileException(CFileException::ErrnoToException(error), static_cast<LONG>(os), m_strFileName);
}

// Loops until count bytes arrive or end of file, retrying interrupted reads, so a short result
// means end of file. A zero count returns before the buffer is checked.
UINT CFile::Read(void* buffer, UINT count) {
  if (!isOpen()) throwErrno(EBADF);
  if (count == 0) return 0;
  if (!buffer) AfxThrowInvalidArgException();
  if (FaultInjection::shouldFail(FaultInjection::Op::Read)) throwErrno(EIO);
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(m_fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno(errno);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<UINT>(done);
}

// A write that makes no progress is reported as a full disk instead of looping forever.
void CFile::Write(const void* buffer, UINT count) {
  if (!isOpen()) throwErrno(EBADF);
  if (count == 0) return;
  if (!buffer) AfxThrowInvalidArgException();
  if (FaultInjection::shouldFail(FaultInjection::Op::Write)) throwErrno(ENOSPC);
  const auto* in = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(m_fd, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno(errno);
    if (n == 0) throwErrno(ENOSPC);
    done += static_cast<size_t>(n);
  }
}

void CFile::Flush() {
  if (!isOpen()) return;
  if (FaultInjection::shouldFail(FaultInjection::Op::Flush)) throwErrno(EIO);
  // EINVAL from fsync is not treated as a failure.
  if (::fsync(m_fd) != 0 && errno != EINVAL) throwErrno(errno);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (!isOpen()) throwErrno(EBADF);
  // Any from value other than current or end seeks from the start.
  int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  if (pos < 0) {
    int err = errno;
    DWORD os = skarn::OsError::fromErrno(err);
    SetLastError(os);
    // A negative target gives EINVAL, reported as badSeek; for example, Seek(-5, begin) throws
    // badSeek.
    AfxThrowFileException(err == EINVAL ? CFileException::badSeek : CFileException::ErrnoToException(err),
                          static_cast<LONG>(os), m_strFileName);
  }
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const {
  if (!isOpen()) throwErrno(EBADF);
  off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
  if (pos < 0) throwErrno(errno);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
  if (!isOpen()) throwErrno(EBADF);
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) throwErrno(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
  if (!isOpen()) throwErrno(EBADF);
  if (FaultInjection::shouldFail(FaultInjection::Op::Write)) throwErrno(ENOSPC);
  if (::ftruncate(m_fd, static_cast<off_t>(newLength)) != 0) throwErrno(errno);
}

CString CFile::GetFileName() const {
  return afterLastSeparator(m_strFileName);
}

// Cuts at the last dot only when it is not the first character, so ".profile" stays whole and
// "a.tar.gz" gives "a.tar".
CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot > 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const {
  return m_strFileName;
}

// A closed file gives FALSE. Sizes and times come from the descriptor, and the name comes from the
// stored path mapped again.
BOOL CFile::GetStatus(CFileStatus& status) const {
  struct stat st {};
  if (!isOpen() || ::fstat(m_fd, &st) != 0) return FALSE;
  fillStatus(st, skarn::PathMap::toLinux(m_strFileName.str()), status);
  return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status) {
  if (!fileName || !*fileName) return FALSE;
  fs::path path = skarn::PathMap::toLinux(fileName);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    SetLastError(skarn::OsError::fromErrno(errno));
    return FALSE;
  }
  fillStatus(st, path, status);
  return TRUE;
}

// Each error becomes a Windows code first and the cause is derived from that code, so an existing
// target reports ERROR_ALREADY_EXISTS.
void CFile::Rename(LPCTSTR oldName, LPCTSTR newName) {
  auto fail = [&](int err) {
    DWORD os = err == EEXIST ? ERROR_ALREADY_EXISTS : skarn::OsError::fromErrno(err);
    SetLastError(os);
    AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(os)), static_cast<LONG>(os),
                          oldName);
  };
  if (!oldName || !newName) fail(ENOENT);
  if (FaultInjection::shouldFail(FaultInjection::Op::Rename)) fail(EACCES);
  fs::path from = skarn::PathMap::toLinux(oldName), to = skarn::PathMap::toLinux(newName);
  // Like the Windows move, never replace an existing file.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {  // a file system without the no-replace flag
    // Without the no-replace flag, an existing target is refused before the plain rename is tried.
    std::error_code ec;
    if (fs::exists(to, ec)) fail(EEXIST);
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    err = errno;
  }
  fail(err);
}

void CFile::Remove(LPCTSTR fileName) {
  // Through DeleteFile, which also lets go of the lock a temporary file of this process holds.
  if (!fileName) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    CFileException::ThrowOsError(ERROR_FILE_NOT_FOUND, fileName);
  }
  // The exception carries whatever GetLastError holds after DeleteFile fails.
  if (!DeleteFile(fileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), fileName);
}
