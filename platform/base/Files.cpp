/*
 * Implements the Win32 file functions over Linux paths. PathMap turns Windows-form paths into
 * Linux ones and back, existingFile finds the program or module file behind a .exe or .dll name,
 * and windowsName shows such files under Windows names again. Errors are set with SetLastError,
 * with errno mapped through OsError. Searches keep their sorted entries in a process-wide
 * FindTable keyed by handle. Copies, moves and temporary files go through AtomicFile, and their
 * I/O steps ask FaultInjection first.
 */
#include "platform/base/Files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/AsciiLower.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/WinTypes.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/LastError.h"
#include "platform/base/PathMap.h"
#include "platform/base/Roots.h"
#include "platform/base/Wildcard.h"
#include "platform/base/WholeFile.h"
#include "platform/base/OsError.h"

namespace fs = std::filesystem;
using skarn::FaultInjection;
using skarn::PathMap;
using skarn::Wildcard;

namespace {

constexpr const char* kWindowsFolder = "C:\\Windows";

// ---- names and paths

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && skarn::asciiLower(s.substr(s.size() - suffix.size())) == suffix;
}

// The Windows name of a folder entry: modules "X.so" appear as "X.dll", programs (executable files
// without a dot in their name) as "X.exe".
std::string windowsName(const fs::path& linuxPath, const struct stat* st) {
  std::string name = linuxPath.filename().string();
  // The name.size() > 3 check keeps a bare ".so" as it is. "libfoo.so" and "foo.so" both become
  // "foo.dll", while "lib.so" becomes "lib.dll" because the prefix is removed only when more
  // follows it.
  if (endsWithNoCase(name, ".so") && name.size() > 3) {
    name.resize(name.size() - 3);
    if (name.size() > 3 && name.compare(0, 3, "lib") == 0) name.erase(0, 3);
    return name + ".dll";
  }
  // A folder, or a dotted name such as "run.sh", keeps its name; an executable regular file "tool"
  // is shown as "tool.exe".
  if (st && S_ISREG(st->st_mode) && (st->st_mode & S_IXUSR) && name.find('.') == std::string::npos)
    return name + ".exe";
  return name;
}

// The Linux file behind a Windows-form path of an existing file, trying the program and module
// names when the name as given does not exist.
fs::path existingFile(std::string_view windowsPath) {
  // The name as given wins whenever anything exists there, a dangling symlink included, since
  // symlink_status does not follow the link.
  fs::path p = PathMap::toLinux(windowsPath);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(p, ec))) return p;
  std::string_view base = windowsPath;
  // For "C:\bin\tool.exe", the executable regular file "tool" is tried. For "x\foo.dll",
  // "x\foo.so" is tried and then "x\libfoo.so"; the cut also honours a drive colon, so "C:foo.dll"
  // tries "C:libfoo.so".
  if (endsWithNoCase(base, ".exe")) {
    fs::path program = PathMap::toLinux(base.substr(0, base.size() - 4));
    struct stat st {};
    if (::stat(program.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR)) return program;
  } else if (endsWithNoCase(base, ".dll")) {
    std::string stem(base.substr(0, base.size() - 4));
    size_t cut = stem.find_last_of("\\/:");
    std::string libStem =
        cut == std::string::npos ? "lib" + stem : stem.substr(0, cut + 1) + "lib" + stem.substr(cut + 1);
    for (const auto& candidate : {stem + ".so", libStem + ".so"}) {
      fs::path module = PathMap::toLinux(candidate);
      if (fs::exists(module, ec)) return module;
    }
  }
  // When nothing matches, the mapped path is returned anyway, so the caller reports that path's
  // own error.
  return p;
}

// ERROR_PATH_NOT_FOUND when the folder of a missing path is missing too, else ERROR_FILE_NOT_FOUND.
DWORD missingError(const fs::path& p) {
  std::error_code ec;
  fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
  // A missing "a/b/c.txt" gives ERROR_FILE_NOT_FOUND when a/b is a folder, and
  // ERROR_PATH_NOT_FOUND otherwise.
  return fs::is_directory(parent, ec) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The zero result of the functions that return a count or number.
UINT failCount(DWORD error) {
  SetLastError(error);
  return 0;
}

// ENOENT is split by missingError into file-not-found or path-not-found; other errno values go
// through OsError.
BOOL failErrno(const fs::path& p, int err) {
  return fail(err == ENOENT ? missingError(p) : skarn::OsError::fromErrno(err));
}

// Copies text into a caller's buffer by the Win32 rule: the length without terminator when it
// fits, else the size needed with the terminator and nothing copied.
DWORD copyOut(const std::string& text, LPSTR buffer, DWORD size) {
  // For example, the text "C:\" (3 chars) into size 3 returns 4 and copies nothing, while size 4
  // copies it with its terminator and returns 3. A null buffer always yields the size needed.
  if (!buffer || size < text.size() + 1) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

LPSTR filePartOf(LPSTR buffer, size_t length) {
  // Returns null when the path ends in a separator. Otherwise it returns the part after the last
  // separator or drive colon, so "C:\a\b.txt" points at "b.txt".
  if (length == 0 || isSeparator(buffer[length - 1])) return nullptr;
  LPSTR part = buffer + length;
  while (part > buffer && !isSeparator(part[-1]) && part[-1] != ':') --part;
  return part;
}

std::string currentDirectory() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  // If the working folder cannot be read, the result is "C:\", the first three characters of
  // kWindowsFolder.
  return ec ? std::string(kWindowsFolder).substr(0, 3) : PathMap::toWindows(cwd);
}

std::string withSeparator(std::string folder) {
  if (!folder.empty() && !isSeparator(folder.back())) folder += '\\';
  return folder;
}

// ---- find data

FILETIME fileTime(const struct timespec& t) {
  constexpr int64_t kEpochDifference = 11644473600;  // seconds from 1601 to 1970
  // Converts to 100-nanosecond ticks since 1601 and splits them into low and high 32-bit halves;
  // tv_sec 0 with tv_nsec 0 gives 116444736000000000 ticks.
  uint64_t ticks = static_cast<uint64_t>((t.tv_sec + kEpochDifference) * 10000000 + t.tv_nsec / 100);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

DWORD attributesOf(const struct stat& st, std::string_view name) {
  DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // Read-only follows the owner's write bit alone. A dot-name other than "." and "..", such as
  // ".git", is marked hidden.
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  if (name.size() > 1 && name.front() == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  return a;
}

WIN32_FIND_DATA findData(const struct stat& st, const std::string& name) {
  WIN32_FIND_DATA d{};
  d.dwFileAttributes = attributesOf(st, name);
  d.ftCreationTime = fileTime(st.st_ctim);
  d.ftLastAccessTime = fileTime(st.st_atim);
  d.ftLastWriteTime = fileTime(st.st_mtim);
  // Folders report size zero, and the 64-bit size is split into two DWORDs.
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
  std::memcpy(d.cFileName, name.c_str(), name.size() + 1);
  return d;
}

struct FindSearch {
  std::vector<WIN32_FIND_DATA> entries;
  size_t next = 0;
};

// Owns every open search. Each method takes the mutex, so searches used from several threads do
// not race on the map.
class FindTable {
 public:
  HANDLE add(std::unique_ptr<FindSearch> search) {
    std::lock_guard guard(m_mutex);
    // The search object's own address serves as the handle. It is unique while the search lives,
    // and unknown handles fail the map lookup.
    HANDLE h = search.get();
    m_searches[h] = std::move(search);
    return h;
  }
  // Hands the next entry out; false when the handle is unknown or the list is done.
  bool next(HANDLE h, WIN32_FIND_DATA* out, DWORD* error) {
    std::lock_guard guard(m_mutex);
    auto it = m_searches.find(h);
    if (it == m_searches.end()) {
      *error = ERROR_INVALID_HANDLE;
      return false;
    }
    FindSearch& s = *it->second;
    if (s.next >= s.entries.size()) {
      *error = ERROR_NO_MORE_FILES;
      return false;
    }
    *out = s.entries[s.next++];
    return true;
  }
  bool remove(HANDLE h) {
    std::lock_guard guard(m_mutex);
    return m_searches.erase(h) > 0;
  }

 private:
  std::mutex m_mutex;
  std::map<HANDLE, std::unique_ptr<FindSearch>> m_searches;
};

FindTable& findTable() {
  static FindTable table;
  return table;
}

bool isDriveRoot(const fs::path& folder) {
  std::error_code ec;
  fs::path abs = fs::absolute(folder, ec).lexically_normal();
  std::string w = PathMap::toWindows(abs);
  // A folder is a drive root when its Windows form is like "C:\"; FindFirstFile leaves "." and
  // ".." out for such folders.
  return w.size() == 3 && w[1] == ':';
}

// ---- copying

bool copyContents(int from, int to) {
  char buf[65536];
  for (;;) {
    // Each read and each write chunk asks FaultInjection first. An injected failure sets errno to
    // EIO, so the caller reports it like a real I/O error.
    if (FaultInjection::shouldFail(FaultInjection::Op::Read)) {
      errno = EIO;
      return false;
    }
    ssize_t n = ::read(from, buf, sizeof buf);
    // Interrupted calls are retried, and a short write continues from done until all n bytes of
    // the chunk are out.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      if (FaultInjection::shouldFail(FaultInjection::Op::Write)) {
        errno = EIO;
        return false;
      }
      ssize_t w = ::write(to, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return false;
      done += w;
    }
  }
}

BOOL copyLinuxFile(const fs::path& source, const fs::path& target, bool failIfExists) {
  if (FaultInjection::shouldFail(FaultInjection::Op::Open)) return fail(ERROR_ACCESS_DENIED);
  struct stat st {};
  // A folder as the source fails with ERROR_ACCESS_DENIED before anything is opened.
  if (::stat(source.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  int in = skarn::WholeFile::openRegular(source);
  // EINVAL from openRegular is reported as access denied. Other errors go through failErrno, so a
  // missing source gives file-not-found or path-not-found.
  if (in < 0) return errno == EINVAL ? fail(ERROR_ACCESS_DENIED) : failErrno(source, errno);
  if (::fstat(in, &st) != 0) {
    ::close(in);
    return fail(ERROR_ACCESS_DENIED);
  }
  std::error_code ec;
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) {
    ::close(in);
    return fail(ERROR_PATH_NOT_FOUND);
  }
  if (fs::is_directory(target, ec)) {
    ::close(in);
    return fail(ERROR_ACCESS_DENIED);
  }
  // Because of symlink_status, a dangling link at the target counts as existing.
  if (failIfExists && fs::exists(fs::symlink_status(target, ec))) {
    ::close(in);
    return fail(ERROR_FILE_EXISTS);
  }
  // The copy is written to a temporary file beside the target and committed only after the
  // contents, mode and times are set; any failure discards the temporary file instead.
  fs::path temporary = skarn::AtomicFile::createTemporaryBeside(target);
  if (temporary.empty()) {
    int err = errno;
    ::close(in);
    return failErrno(target, err);
  }
  int out = ::open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = out >= 0 && copyContents(in, out);
  // errno is saved here, before fchmod, futimens and close can change it.
  int err = errno;
  if (ok) {
    ::fchmod(out, st.st_mode & 0777);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  if (out >= 0) ::close(out);
  ::close(in);
  if (!ok) {
    skarn::AtomicFile::discardTemporary(temporary);
    return fail(skarn::OsError::fromErrno(err));
  }
  // errno is cleared, so a commit failure that sets no errno is not reported with a leftover value
  // from earlier calls.
  errno = 0;
  if (!skarn::AtomicFile::commit(temporary, target)) return fail(skarn::OsError::fromErrno(errno));
  return TRUE;
}

// ---- search path

fs::path programFolder() {
  std::error_code ec;
  // The running program's folder comes from /proc/self/exe and is empty when the link cannot be
  // read.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// The search order is the program's folder, the current folder, System32, System and the Windows
// folder, then each absolute PATH entry in its Windows form. Relative PATH entries are skipped.
std::vector<std::string> defaultSearchFolders() {
  std::vector<std::string> folders;
  fs::path program = programFolder();
  if (!program.empty()) folders.push_back(PathMap::toWindows(program));
  folders.push_back(currentDirectory());
  folders.push_back(std::string(kWindowsFolder) + "\\System32");
  folders.push_back(std::string(kWindowsFolder) + "\\System");
  folders.push_back(kWindowsFolder);
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string_view entry = rest.substr(0, colon);
      if (!entry.empty() && entry.front() == '/') folders.push_back(PathMap::toWindows(fs::path(entry)));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return folders;
}

std::vector<std::string> splitList(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    size_t semi = list.find(';');
    std::string_view item = list.substr(0, semi);
    // Empty items, as in "a;;b", are dropped.
    if (!item.empty()) out.emplace_back(item);
    if (semi == std::string_view::npos) break;
    list.remove_prefix(semi + 1);
  }
  return out;
}

// The Windows-form path of an existing regular file, or "".
std::string foundFile(const std::string& windowsPath) {
  fs::path p = existingFile(windowsPath);
  struct stat st {};
  // Folders are not found. The result is rebuilt from the absolute Linux path, so a module found
  // as "libfoo.so" comes back named "foo.dll".
  if (::stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return withSeparator(PathMap::toWindows(abs.parent_path())) + windowsName(abs, &st);
}

// ---- full path names

std::string fullPathName(std::string_view name) {
  std::string prefix;
  std::string_view rest = name;
  // There are four cases. A drive-letter path keeps its upper-cased letter; a Linux absolute path
  // is normalised and mapped directly; a path rooted by a separator takes the current drive; and a
  // relative path is joined to the current folder and resolved by a second pass through this
  // function.
  if (rest.size() >= 2 && rest[1] == ':') {
    prefix = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])))) + ":";
    rest.remove_prefix(2);
  } else if (!rest.empty() && rest.front() == '/') {
    // A trailing '/' on anything longer than "/" is kept as a trailing backslash.
    return PathMap::toWindows(fs::path(rest).lexically_normal()) +
           (rest.size() > 1 && rest.back() == '/' ? "\\" : "");
  } else if (!rest.empty() && isSeparator(rest.front())) {
    prefix = currentDirectory().substr(0, 2);
  } else {
    std::string cwd = currentDirectory();
    prefix = cwd.substr(0, 2);
    return fullPathName(withSeparator(cwd) + std::string(rest));
  }
  std::vector<std::string> names;
  std::string current;
  // Folds one name into the list. ".." drops the last name and does nothing at the root, while "."
  // and the empty names from doubled separators are dropped.
  auto flush = [&] {
    if (current == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!current.empty() && current != ".") {
      names.push_back(current);
    }
    current.clear();
  };
  for (char c : rest) {
    if (isSeparator(c))
      flush();
    else
      current += c;
  }
  flush();
  std::string out = prefix + "\\";
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "\\" : "") + names[i];
  // For example, "C:\a\.\b\..\c\" gives names [a, c] and returns "C:\a\c\", and "C:\..\x" returns
  // "C:\x". A bare "C:" returns "C:\", because the trailing separator is added only after a name.
  if (!names.empty() && !name.empty() && isSeparator(name.back())) out += '\\';
  return out;
}

}  // namespace

DWORD GetFileAttributes(LPCSTR lpFileName) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  fs::path p = existingFile(lpFileName);
  struct stat st {};
  // stat follows links, and lstat reports a dangling link itself, so such a link still has
  // attributes.
  if (::stat(p.c_str(), &st) != 0 && ::lstat(p.c_str(), &st) != 0) {
    failErrno(p, errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributesOf(st, p.filename().string());
}

BOOL PathFileExists(LPCSTR pszPath) {
  return GetFileAttributes(pszPath) != INVALID_FILE_ATTRIBUTES;
}

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string_view spec(lpFileName);
  size_t cut = spec.find_last_of("\\/");
  // A name like "C:*.txt" is split after the drive colon, giving folder "C:" and pattern "*.txt".
  if (cut == std::string_view::npos && spec.size() >= 2 && spec[1] == ':') cut = 1;
  std::string_view pattern = cut == std::string_view::npos ? spec : spec.substr(cut + 1);
  std::string folderPart(cut == std::string_view::npos ? std::string_view() : spec.substr(0, cut + 1));
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::error_code ec;
  // With no folder part, the process's current folder is searched.
  fs::path folder = folderPart.empty() ? fs::current_path(ec) : PathMap::toLinux(folderPart);
  if (!fs::is_directory(folder, ec)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_unique<FindSearch>();
  struct stat st {};
  if (!isDriveRoot(folder)) {
    for (const char* dot : {".", ".."}) {
      if (Wildcard::matches(pattern, dot) && ::stat((folder / dot).c_str(), &st) == 0)
        search->entries.push_back(findData(st, dot));
    }
  }
  std::vector<WIN32_FIND_DATA> found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    // Entries that vanish between listing and stat are skipped.
    if (::stat(p.c_str(), &st) != 0 && ::lstat(p.c_str(), &st) != 0) continue;
    std::string name = windowsName(p, &st);
    // Names are matched in their Windows form, so "*.dll" finds "libfoo.so". Names of MAX_PATH
    // characters or more are left out.
    if (name.size() >= MAX_PATH || !Wildcard::matches(pattern, name)) continue;
    found.push_back(findData(st, name));
  }
  // Entries are sorted without regard to case, with the exact bytes as tie-break, so "A" and "a"
  // get a fixed order. "." and ".." stay ahead of the sorted entries.
  std::sort(found.begin(), found.end(), [](const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b) {
    std::string x = skarn::asciiLower(a.cFileName), y = skarn::asciiLower(b.cFileName);
    return x != y ? x < y : std::strcmp(a.cFileName, b.cFileName) < 0;
  });
  search->entries.insert(search->entries.end(), found.begin(), found.end());
  if (search->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *lpFindFileData = search->entries[0];
  search->next = 1;
  SetLastError(ERROR_SUCCESS);
  return findTable().add(std::move(search));
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
  if (!lpFindFileData) return fail(ERROR_INVALID_PARAMETER);
  DWORD error = ERROR_SUCCESS;
  // After the last entry this fails with ERROR_NO_MORE_FILES; the handle stays valid until
  // FindClose.
  if (!findTable().next(hFindFile, lpFindFileData, &error)) return fail(error);
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  return findTable().remove(hFindFile) ? TRUE : fail(ERROR_INVALID_HANDLE);
}

BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  if (!lpExistingFileName || !lpNewFileName) return fail(ERROR_INVALID_PARAMETER);
  // The source is resolved by existingFile, so "tool.exe" can name the program "tool"; the target
  // is mapped as given.
  return copyLinuxFile(existingFile(lpExistingFileName), PathMap::toLinux(lpNewFileName), bFailIfExists);
}

BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  return MoveFileEx(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

namespace {

// Flushes the file's data to disk (fault-injectable as a flush).
bool flushToDisk(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // never waiting on a FIFO
  if (fd < 0) return failErrno(file, errno);
  if (FaultInjection::shouldFail(FaultInjection::Op::Flush)) {
    ::close(fd);
    return fail(ERROR_WRITE_FAULT);
  }
  // The fsync error is captured before close, so it is the one reported.
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (err != 0) return fail(skarn::OsError::fromErrno(err));
  return true;
}

// Makes a rename in the folder of the file durable.
void flushFolder(const fs::path& file) {
  // Failures to open or sync the folder are ignored, since the rename has already happened.
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (!lpExistingFileName || !lpNewFileName) return fail(ERROR_INVALID_PARAMETER);
  fs::path source = existingFile(lpExistingFileName);
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return failErrno(source, errno);
  fs::path target = PathMap::toLinux(lpNewFileName);
  if (target == source) {
    // Only the letter case changes: the new spelling is the name as given.
    std::string_view given(lpNewFileName);
    size_t cut = given.find_last_of("\\/");
    // The target is rebuilt from the last component as given, so the renamed file takes that
    // spelling. If even that equals the source, nothing is done.
    target =
        source.parent_path() / std::string(cut == std::string_view::npos ? given : given.substr(cut + 1));
    if (target == source) return TRUE;
  }
  std::error_code ec;
  bool replace = dwFlags & MOVEFILE_REPLACE_EXISTING;
  // A target that is the same file as the source, such as another link to it, does not count as
  // existing.
  bool targetExists = fs::exists(fs::symlink_status(target, ec)) && !fs::equivalent(source, target, ec);
  if (targetExists && !replace) return fail(ERROR_ALREADY_EXISTS);
  if (targetExists && fs::is_directory(target, ec)) return fail(ERROR_ACCESS_DENIED);
  bool writeThrough = dwFlags & MOVEFILE_WRITE_THROUGH;
  // With write-through, the source's data is synced before the rename, and the folder after it.
  if (writeThrough && S_ISREG(st.st_mode) && !flushToDisk(source)) return FALSE;
  if (FaultInjection::shouldFail(FaultInjection::Op::Rename)) return fail(ERROR_WRITE_FAULT);
  // Without replace, renameat2 with RENAME_NOREPLACE refuses an existing target in one step. If
  // the file system rejects the flag with EINVAL, a plain rename is used.
  int r = replace ? ::rename(source.c_str(), target.c_str())
                  : ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (r != 0 && !replace && errno == EINVAL) r = ::rename(source.c_str(), target.c_str());
  if (r == 0) {
    // A temporary file held since GetTempFileName no longer has this name, so its hold is
    // released.
    skarn::AtomicFile::releaseTemporary(source);
    if (writeThrough) flushFolder(target);
    return TRUE;
  }
  if (errno == EEXIST) return fail(ERROR_ALREADY_EXISTS);
  // Only a move of a regular file across devices with MOVEFILE_COPY_ALLOWED falls back to copy and
  // unlink; every other failure is reported from errno.
  if (errno != EXDEV || !(dwFlags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(st.st_mode))
    return failErrno(target, errno);
  if (!copyLinuxFile(source, target, !replace)) return FALSE;
  if (::unlink(source.c_str()) != 0) return failErrno(source, errno);
  skarn::AtomicFile::releaseTemporary(source);
  return TRUE;
}

BOOL ReplaceFile(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                 DWORD dwReplaceFlags, LPVOID lpExclude, LPVOID lpReserved) {
  (void)dwReplaceFlags;
  if (!lpReplacedFileName || !lpReplacementFileName || lpExclude || lpReserved)
    return fail(ERROR_INVALID_PARAMETER);
  fs::path replaced = existingFile(lpReplacedFileName);
  struct stat st {};
  // Both files must exist as regular files; a folder or a missing file gives ERROR_FILE_NOT_FOUND.
  if (::stat(replaced.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return fail(ERROR_FILE_NOT_FOUND);
  fs::path replacement = existingFile(lpReplacementFileName);
  struct stat rst {};
  if (::stat(replacement.c_str(), &rst) != 0 || !S_ISREG(rst.st_mode)) return fail(ERROR_FILE_NOT_FOUND);
  if (lpBackupFileName && *lpBackupFileName) {
    fs::path backup = PathMap::toLinux(lpBackupFileName);
    ::unlink(backup.c_str());
    if (::link(replaced.c_str(), backup.c_str()) != 0 && !copyLinuxFile(replaced, backup, false)) {
      return fail(ERROR_UNABLE_TO_REMOVE_REPLACED);
    }
  }
  // The replacement takes over the permission bits of the file it replaces.
  ::chmod(replacement.c_str(), st.st_mode & 07777);
  // The replacement is synced before the rename and the folder after it, so both the new content
  // and the folder entry reach disk.
  if (!flushToDisk(replacement)) return fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
  if (FaultInjection::shouldFail(FaultInjection::Op::Rename) ||
      ::rename(replacement.c_str(), replaced.c_str()) != 0) {
    return fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
  }
  skarn::AtomicFile::releaseTemporary(replacement);
  flushFolder(replaced);
  return TRUE;
}

BOOL DeleteFile(LPCSTR lpFileName) {
  if (!lpFileName) return fail(ERROR_INVALID_PARAMETER);
  fs::path p = existingFile(lpFileName);
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return failErrno(p, errno);
  // Folders are refused with ERROR_ACCESS_DENIED. Because of lstat, a symlink itself is deleted
  // rather than its target.
  if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  if (::unlink(p.c_str()) != 0) return failErrno(p, errno);
  skarn::AtomicFile::releaseTemporary(p);
  return TRUE;
}

BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  if (!lpPathName || !*lpPathName) return fail(ERROR_PATH_NOT_FOUND);
  fs::path p = PathMap::toLinux(lpPathName);
  if (::mkdir(p.c_str(), 0700) != 0) {  // a user's folders are private to the user
    // A missing parent, or a parent that is not a folder, gives ERROR_PATH_NOT_FOUND.
    if (errno == ENOENT || errno == ENOTDIR) return fail(ERROR_PATH_NOT_FOUND);
    if (errno == EEXIST) return fail(ERROR_ALREADY_EXISTS);
    return fail(skarn::OsError::fromErrno(errno));
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCSTR lpPathName) {
  if (!lpPathName) return fail(ERROR_INVALID_PARAMETER);
  fs::path p = PathMap::toLinux(lpPathName);
  if (::rmdir(p.c_str()) != 0) {
    // A file given in place of a folder gives ERROR_DIRECTORY.
    if (errno == ENOTDIR) return fail(ERROR_DIRECTORY);
    return failErrno(p, errno);
  }
  return TRUE;
}

DWORD SearchPath(LPCSTR lpPath, LPCSTR lpFileName, LPCSTR lpExtension, DWORD nBufferLength, LPSTR lpBuffer,
                 LPSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name(lpFileName);
  size_t lastSep = name.find_last_of("\\/");
  // The extension is added only when the last name component has no dot. "notepad" with ".exe"
  // becomes "notepad.exe", and so does "a.b\notepad", while "tool.cfg" stays as it is.
  if (lpExtension && name.find('.', lastSep == std::string::npos ? 0 : lastSep + 1) == std::string::npos)
    name += lpExtension;
  std::string found;
  // A drive-letter or separator-rooted name is looked up on its own. Otherwise the folders of
  // lpPath, split at ';', or of the default list are tried in order, and the first hit wins.
  bool rooted = (name.size() >= 2 && name[1] == ':') || isSeparator(name.front());
  if (rooted) {
    found = foundFile(name);
  } else {
    for (const auto& folder : lpPath ? splitList(lpPath) : defaultSearchFolders()) {
      found = foundFile(withSeparator(folder) + name);
      if (!found.empty()) break;
    }
  }
  if (found.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  DWORD r = copyOut(found, lpBuffer, nBufferLength);
  // lpFilePart is set only when the path was copied, that is, when the return is the path's length
  // and not the size needed.
  if (lpFilePart && r == found.size()) *lpFilePart = filePartOf(lpBuffer, found.size());
  return r;
}

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
  fs::path folder;
  try {
    // A throw from Roots::runtime is reported as access denied.
    folder = skarn::Roots::runtime() / "tmp";
  } catch (const std::exception&) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  // The folder is created private to the user on first use; one that already exists is accepted as
  // it is.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    SetLastError(skarn::OsError::fromErrno(errno));
    return 0;
  }
  return copyOut(withSeparator(PathMap::toWindows(folder)), lpBuffer, nBufferLength);
}

namespace {

// A name GetTempFileName makes with that prefix: the prefix, 1-4 upper-case hex digits, ".TMP".
bool isTemporaryName(std::string_view name, std::string_view prefix) {
  // For example, with prefix "ABC", "ABC1F.TMP" and "ABCFFFF.TMP" match, while "ABC.TMP",
  // "ABC12345.TMP" and "ABC1f.TMP" do not.
  if (name.size() < prefix.size() + 5 || name.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = name.substr(prefix.size());
  if (rest.size() < 5 || rest.size() > 8 || rest.substr(rest.size() - 4) != ".TMP") return false;
  rest.remove_suffix(4);
  return std::all_of(rest.begin(), rest.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
  });
}

}  // namespace

UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string folder = withSeparator(lpPathName);
  // Only the first three characters of the prefix are used, and a null prefix gives none.
  std::string prefix = std::string(lpPrefixString ? lpPrefixString : "").substr(0, 3);
  auto nameFor = [&](UINT n) {
    char hex[8];
    // Only the low 16 bits name the file: with prefix "ABC", uUnique 0x12345 gives "ABC2345.TMP".
    std::snprintf(hex, sizeof hex, "%X", n & 0xFFFF);
    return prefix + hex + ".TMP";
  };
  auto finish = [&](const std::string& path) {
    // The caller's buffer is written only when the path is shorter than MAX_PATH.
    if (path.size() >= MAX_PATH) return false;
    std::memcpy(lpTempFileName, path.c_str(), path.size() + 1);
    return true;
  };
  // A nonzero uUnique only builds the name. No file is created, and uUnique is returned unmasked.
  if (uUnique != 0) {
    if (!finish(folder + nameFor(uUnique))) return failCount(ERROR_INSUFFICIENT_BUFFER);
    return uUnique;
  }
  fs::path linuxFolder = PathMap::toLinux(folder);
  std::error_code ec;
  if (!fs::is_directory(linuxFolder, ec)) return failCount(ERROR_PATH_NOT_FOUND);
  // Files of this prefix that nobody holds are left by writers killed in the middle of a save.
  skarn::AtomicFile::removeStaleTemporaries(
      linuxFolder, [&](std::string_view name) { return isTemporaryName(name, prefix); });
  // The scan starts at a 16-bit point mixed from the process id and rand. It then walks all 65536
  // values with wrap-around, skipping 0 because 0 is the failure return.
  UINT start = static_cast<UINT>(::getpid() ^ static_cast<UINT>(std::rand())) & 0xFFFF;
  for (UINT i = 0; i < 0x10000; ++i) {
    UINT n = (start + i) & 0xFFFF;
    if (n == 0) continue;
    std::string name = nameFor(n);
    if (!finish(folder + name)) return failCount(ERROR_INSUFFICIENT_BUFFER);
    if (FaultInjection::shouldFail(FaultInjection::Op::Open)) return failCount(ERROR_ACCESS_DENIED);
    // Because of O_EXCL, a name already taken by another writer fails with EEXIST, and the next
    // number is tried.
    int fd = ::open((linuxFolder / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // Locked while this process uses it (until it is moved or deleted), so no sweep takes it.
      const bool held = skarn::AtomicFile::holdTemporary(linuxFolder / name, fd);
      ::close(fd);
      // If the hold fails, the next number is tried.
      if (!held) continue;
      SetLastError(ERROR_SUCCESS);
      return n;
    }
    if (errno != EEXIST) return failCount(skarn::OsError::fromErrno(errno));
  }
  // Reached only when every one of the 65535 numbers failed with EEXIST or an unheld file.
  return failCount(ERROR_FILE_EXISTS);
}

DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string full = fullPathName(lpFileName);
  DWORD r = copyOut(full, lpBuffer, nBufferLength);
  if (lpFilePart && r == full.size()) *lpFilePart = filePartOf(lpBuffer, full.size());
  return r;
}

DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer) {
  return copyOut(currentDirectory(), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectory(LPCSTR lpPathName) {
  if (!lpPathName) return fail(ERROR_INVALID_PARAMETER);
  fs::path p = PathMap::toLinux(lpPathName);
  // Only ENOENT is mapped to ERROR_PATH_NOT_FOUND here; other errors go through OsError.
  if (::chdir(p.c_str()) != 0)
    return fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : skarn::OsError::fromErrno(errno));
  return TRUE;
}

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize) {
  return copyOut(kWindowsFolder, lpBuffer, uSize);
}
