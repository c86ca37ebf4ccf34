/*
 * Implements the Win32 private-profile calls on top of IniFile. Each call maps the file name with
 * iniPath and reads the whole file with readText. Reads parse the text and copy one value, or a
 * NUL-separated list of names, into the caller's buffer, setting the last error from the read. A
 * write locks the file's folder with FolderLock, then reads and edits the current text under that
 * lock. It replaces the file through AtomicFile only when the edit changed something.
 */
#include "platform/base/PrivateProfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/IniFile.h"
#include "platform/base/LastError.h"
#include "platform/base/PathMap.h"
#include "platform/base/OsError.h"
#include "platform/base/WholeFile.h"

namespace fs = std::filesystem;
using skarn::IniFile;

namespace {

constexpr auto kLockWait = std::chrono::seconds(20);
// More than any settings file holds: a larger file is no profile.
constexpr std::uintmax_t kLargestIni = skarn::WholeFile::kLargestSettings * 16;

// A bare name such as "app.ini" lies in C:\Windows. A name with any separator or a drive colon is
// mapped as it stands.
fs::path iniPath(std::string_view fileName) {
  bool hasFolder = fileName.find_first_of("\\/:") != std::string_view::npos;
  return skarn::PathMap::toLinux(hasFolder ? std::string(fileName) : "C:\\Windows\\" + std::string(fileName));
}

// The file's text; nullopt with *error set when it exists but cannot be read (a FIFO or a device is
// never waited on or read), the reason said on the error output once for each file. A missing file
// reads as empty.
std::optional<std::string> readText(const fs::path& path, DWORD* error) {
  std::string why;
  bool missing = false;
  std::optional<std::string> text = skarn::WholeFile::read(path, &why, &missing, kLargestIni);
  // A missing file reads as an empty profile; only other failures set *error.
  if (text || missing) return text.value_or(std::string());
  *error = skarn::OsError::fromErrno(errno, ERROR_READ_FAULT);
  // The set of reported paths is shared by all threads, hence the mutex. Each path is reported at
  // most once per process.
  static std::mutex reportedMutex;
  static std::set<std::string> reported;
  std::lock_guard lock(reportedMutex);
  if (reported.insert(path.string()).second) std::fprintf(stderr, "skarn: %s\n", why.c_str());
  return std::nullopt;
}

// Bytes of s that fit into max without cutting a UTF-8 sequence.
size_t fittingBytes(std::string_view s, size_t max) {
  if (s.size() <= max) return s.size();
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

DWORD copyText(std::string_view text, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  // The text is cut to size - 1 bytes to leave room for the NUL, and the returned count excludes
  // that NUL.
  size_t n = fittingBytes(text, size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

DWORD copyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  size_t pos = 0;
  for (const auto& name : names) {
    // Example: size 8 with names "ab" and "cdef". "ab" and its NUL take bytes 0..2; then 3 + 4 + 2
    // > 8, so "cde" fills bytes 3..5, NULs go at 6 and 7, and 6 is returned.
    if (pos + name.size() + 2 > size) {  // the name, its NUL and the closing NUL
      size_t n = fittingBytes(name, size - 2 - pos);
      std::memcpy(buffer + pos, name.data(), n);
      pos += n;
      buffer[pos] = '\0';
      buffer[pos + 1] = '\0';
      return static_cast<DWORD>(pos);
    }
    std::memcpy(buffer + pos, name.c_str(), name.size() + 1);
    pos += name.size() + 1;
  }
  buffer[pos] = '\0';
  // An empty list still needs the double NUL; size is at least 2 at this point.
  if (pos == 0) buffer[1] = '\0';
  return static_cast<DWORD>(pos);
}

std::string_view unquoted(std::string_view v) {
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\''))
    return v.substr(1, v.size() - 2);
  return v;
}

bool hasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// Refuses names and values whose text would read back differently. For instance, a key that
// starts, after blanks, with '[', ';' or '#' would parse as a section header or a comment.
bool acceptable(LPCSTR app, LPCSTR key, LPCSTR value) {
  std::string_view a(app);
  if (hasLineBreak(a) || a.find(']') != std::string_view::npos) return false;
  if (key) {
    std::string_view k(key);
    size_t first = k.find_first_not_of(" \t");
    if (hasLineBreak(k) || k.find('=') != std::string_view::npos) return false;
    if (first != std::string_view::npos && (k[first] == '[' || k[first] == ';' || k[first] == '#'))
      return false;
  }
  return !value || !hasLineBreak(value);
}

// An exclusive lock on the file's folder while a writer reads, edits and replaces the file.
class FolderLock {
 public:
  // Locks the folder rather than the file because writes replace the file itself. The lock is
  // retried every 2 ms and given up after kLockWait, which leaves locked() false.
  explicit FolderLock(const fs::path& folder)
      : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd < 0) return;
    auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_locked = true;
  }
  ~FolderLock() {
    // Closing the descriptor releases the flock.
    if (m_fd >= 0) ::close(m_fd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool locked() const { return m_locked; }

 private:
  int m_fd;
  bool m_locked = false;
};

}  // namespace

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  DWORD error = ERROR_SUCCESS;
  // A null file name, like an unreadable file, is read as an empty profile; the read error is kept
  // for the last-error code.
  std::optional<std::string> text = lpFileName ? readText(iniPath(lpFileName), &error) : std::nullopt;
  IniFile ini(text ? *text : std::string());
  if (!lpAppName) {
    SetLastError(error);
    return copyList(ini.sections(), lpReturnedString, nSize);
  }
  if (!lpKeyName) {
    SetLastError(error);
    return copyList(ini.keys(lpAppName).value_or(std::vector<std::string>{}), lpReturnedString, nSize);
  }
  if (std::optional<std::string> value = ini.value(lpAppName, lpKeyName)) {
    SetLastError(ERROR_SUCCESS);
    return copyText(unquoted(*value), lpReturnedString, nSize);
  }
  std::string_view fallback = lpDefault ? lpDefault : "";
  while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) fallback.remove_suffix(1);
  // For a missing value the last error is the read error if there was one, else
  // ERROR_FILE_NOT_FOUND.
  SetLastError(error ? error : ERROR_FILE_NOT_FOUND);
  return copyText(fallback, lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  char buf[64];
  // An empty or missing value copies 0 bytes, so the default is returned.
  DWORD n = GetPrivateProfileString(lpAppName, lpKeyName, "", buf, sizeof buf, lpFileName);
  if (n == 0) return static_cast<UINT>(nDefault);
  const char* p = buf;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  UINT value = 0;
  // Digits are read up to the first non-digit: "12abc" gives 12, and "abc" gives 0 rather than the
  // default.
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<UINT>(*p - '0');
  // A negative value wraps in unsigned arithmetic, so casting the result back to int gives the
  // negative number.
  return negative ? 0u - value : value;
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName && !lpKeyName && !lpString) return TRUE;  // flushing: every write is already on disk
  if (!lpAppName || !lpFileName || !acceptable(lpAppName, lpKeyName, lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  fs::path path = iniPath(lpFileName);
  fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // The file is read only after the lock is held, so two writers cannot both edit the same old
  // text and lose one change.
  FolderLock lock(folder);
  if (!lock.locked()) {
    SetLastError(ERROR_LOCK_VIOLATION);
    return FALSE;
  }
  DWORD error = ERROR_SUCCESS;
  std::optional<std::string> text = readText(path, &error);
  if (!text) {
    SetLastError(error);
    return FALSE;
  }
  IniFile ini(*text);
  // A null key removes the section, a null value removes the key, and otherwise the key is set.
  bool changed = !lpKeyName  ? ini.removeSection(lpAppName)
                 : !lpString ? ini.removeKey(lpAppName, lpKeyName)
                             : ini.set(lpAppName, lpKeyName, lpString);
  if (changed) {
    // errno is cleared so that the code mapped after a failed write comes from that write.
    errno = 0;
    if (!skarn::AtomicFile::write(path, ini.text())) {
      SetLastError(skarn::OsError::fromErrno(errno));
      return FALSE;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
