/*
 * Reads the version record from an ELF file's ".skarn_version" section and serves it through the
 * Win32 version API. elfSection finds the section by walking the ELF64 section headers.
 * VersionRecord::read splits it into Key=Value pairs. VersionRecord::block lays those pairs out as
 * a header (magic, size, pair count, translation, VS_FIXEDFILEINFO) followed by "key\0value\0"
 * pairs. GetFileVersionInfoSize and GetFileVersionInfo rebuild that block on each call, so the
 * usual order is: ask for the size, fill a buffer, then query the copy with VerQueryValue, which
 * works only on the block's bytes and never on the file.
 */
#include "platform/base/VersionInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "platform/base/AsciiLower.h"
#include "platform/base/LastError.h"
#include "platform/base/ModuleLocator.h"
#include "platform/base/PathMap.h"
#include "platform/base/WholeFile.h"

namespace fs = std::filesystem;

namespace skarn {
namespace {

constexpr char kSectionName[] = ".skarn_version";
constexpr char kRecordMagic[] = "SKARNVR1";  // followed by its NUL in the section
// A matching section larger than this is refused before any of its bytes are read.
constexpr uint64_t kMaxRecordSize = 64 * 1024;

// The version block: a header, the fixed information, then "key\0value\0" pairs.
constexpr char kBlockMagic[4] = {'S', 'K', 'V', 'I'};
constexpr WORD kLanguage = 0x0409;
constexpr WORD kCodePage = 0x04B0;
// Sits at the very start of every block, and VerQueryValue hands out pointers to its translation
// and fixed fields by offsetof, so the field order is part of the block format.
struct BlockHeader {
  char magic[4];
  uint32_t size;
  uint32_t count;
  uint32_t translation;  // language in the low word, code page in the high word
  VS_FIXEDFILEINFO fixed;
};

// A file opened for reading (close-on-exec, as every descriptor of the platform).
class InputFile {
 public:
  // Opening goes through WholeFile::openRegular, so a name that is not a regular file leaves -1
  // and the object tests false, and a FIFO or device is never read.
  explicit InputFile(const fs::path& file) : m_fd(WholeFile::openRegular(file)) {}
  ~InputFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  explicit operator bool() const { return m_fd >= 0; }
  // Gives 0 when fstat fails, which makes every later bounds check treat the file as empty.
  uint64_t size() const {
    struct stat st {};
    return ::fstat(m_fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  }
  // pread leaves the descriptor's offset alone. Short reads are continued and EINTR is retried,
  // while an error or end of file before `size` bytes gives false.
  bool read(uint64_t offset, void* out, size_t size) const {
    auto* p = static_cast<char*>(out);
    while (size > 0) {
      ssize_t n = ::pread(m_fd, p, size, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      offset += static_cast<uint64_t>(n);
      size -= static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int m_fd;
};

template <class T>
bool readAt(const InputFile& in, uint64_t offset, T& out) {
  return in.read(offset, &out, sizeof out);
}

// The string is resized to `size` before reading, so callers bound `size` against the file first
// (see inFile in elfSection).
bool readBytes(const InputFile& in, uint64_t offset, uint64_t size, std::string& out) {
  out.resize(size);
  return in.read(offset, out.data(), size);
}

struct SectionHeader {
  uint32_t name;
  uint32_t type;
  uint64_t flags;
  uint64_t addr;
  uint64_t offset;
  uint64_t size;
  uint32_t link;
  uint32_t info;
  uint64_t addralign;
  uint64_t entsize;
};
// Entries are read raw into this struct, so it must match the 64-byte ELF64 section header
// exactly.
static_assert(sizeof(SectionHeader) == 64);
// The ELF type of a section that takes no bytes in the file, so its offset and size point at
// nothing readable.
constexpr uint32_t kSectionNoBits = 8;

// The contents of the named section of an ELF64 little-endian file.
std::optional<std::string> elfSection(const fs::path& file, std::string_view wanted) {
  InputFile in(file);
  if (!in) return std::nullopt;
  uint64_t fileSize = in.size();
  // Bytes 4 and 5 of the identification must be 2 (64-bit class) and 1 (little-endian); any other
  // file yields nothing.
  unsigned char ident[16];
  if (!readAt(in, 0, ident) ||
      std::memcmp(ident,
                  "\x7f"
                  "ELF",
                  4) != 0 ||
      ident[4] != 2 || ident[5] != 1)
    return std::nullopt;
  uint64_t shoff = 0;
  uint16_t shentsize = 0, shnum = 0, shstrndx = 0;
  // These are the fixed ELF64 header offsets of e_shoff, e_shentsize, e_shnum and e_shstrndx.
  if (!readAt(in, 0x28, shoff) || !readAt(in, 0x3A, shentsize) || !readAt(in, 0x3C, shnum) ||
      !readAt(in, 0x3E, shstrndx))
    return std::nullopt;
  // The table bound is tested by subtraction, after shoff <= fileSize holds, so the product cannot
  // pass it unnoticed. For example, shoff 1000 in a 4000-byte file allows at most 46 entries.
  if (shentsize != sizeof(SectionHeader) || shnum == 0 || shstrndx >= shnum || shoff > fileSize ||
      shnum * uint64_t{sizeof(SectionHeader)} > fileSize - shoff)
    return std::nullopt;
  auto header = [&](uint16_t i, SectionHeader& h) { return readAt(in, shoff + i * uint64_t{shentsize}, h); };
  // Same subtraction form for one section: offset 100 with size 50 in a 120-byte file fails,
  // because 50 > 20.
  auto inFile = [&](const SectionHeader& h) { return h.offset <= fileSize && h.size <= fileSize - h.offset; };
  SectionHeader names{};
  if (!header(shstrndx, names) || !inFile(names)) return std::nullopt;
  std::string nameTable;
  if (!readBytes(in, names.offset, names.size, nameTable)) return std::nullopt;
  for (uint16_t i = 0; i < shnum; ++i) {
    SectionHeader h{};
    // A header that cannot be read, or whose name offset lies outside the name table, is skipped
    // rather than fatal.
    if (!header(i, h) || h.name >= nameTable.size()) continue;
    // The name runs up to the next NUL. std::string keeps one after its last byte, so an
    // unterminated last name still stops at the table's end.
    if (std::string_view(nameTable.c_str() + h.name) != wanted) continue;
    // Only the first section with the wanted name counts. If it is NOBITS, overruns the file or
    // exceeds kMaxRecordSize, the search ends with nothing instead of trying later sections.
    if (h.type == kSectionNoBits || !inFile(h) || h.size > kMaxRecordSize) return std::nullopt;
    std::string data;
    if (!readBytes(in, h.offset, h.size, data)) return std::nullopt;
    return data;
  }
  return std::nullopt;
}

// "5.0.3.12" (or "5, 0, 3, 12") -> most and least significant DWORDs.
std::pair<DWORD, DWORD> versionNumbers(std::string_view text) {
  WORD parts[4] = {0, 0, 0, 0};
  size_t n = 0;
  size_t i = 0;
  // Any run of non-digits separates parts, which is why both dots and ", " work; digits after the
  // fourth part are ignored.
  while (n < 4 && i < text.size()) {
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    unsigned value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      value = std::min(value * 10 + static_cast<unsigned>(text[i++] - '0'), 0xFFFFu);
    parts[n++] = static_cast<WORD>(value);
  }
  return {static_cast<DWORD>(parts[0]) << 16 | parts[1], static_cast<DWORD>(parts[2]) << 16 | parts[3]};
}

// Linear search that returns the first pair whose key matches exactly, case included, or null.
// With duplicate keys, the later ones are never seen here.
const std::string* valueOf(const VersionRecord::Values& values, std::string_view key) {
  for (const auto& [k, v] : values)
    if (k == key) return &v;
  return nullptr;
}

}  // namespace

std::optional<VersionRecord::Values> VersionRecord::read(const fs::path& file) {
  auto section = elfSection(file, kSectionName);
  // sizeof kRecordMagic counts the trailing NUL, so the first nine bytes must be the magic and its
  // NUL; a shorter section fails the compare.
  if (!section ||
      section->compare(0, sizeof kRecordMagic, std::string_view(kRecordMagic, sizeof kRecordMagic)) != 0)
    return std::nullopt;
  Values values;
  size_t pos = sizeof kRecordMagic;
  for (;;) {
    size_t end = section->find('\0', pos);
    if (end == std::string::npos) return std::nullopt;  // not terminated
    // An empty string ends the record, and any bytes after it are ignored.
    if (end == pos) break;
    std::string_view entry(section->data() + pos, end - pos);
    size_t eq = entry.find('=');
    // Entries without '=' or with an empty key are dropped. The value is everything after the
    // first '=', so "A=b=c" gives key A and value "b=c".
    if (eq != std::string_view::npos && eq > 0)
      values.emplace_back(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
    pos = end + 1;
  }
  return values;
}

std::vector<BYTE> VersionRecord::block(const Values& values) {
  // Value-initialised, so every fixed-info field not set below (flags, subtype, dates) is 0.
  BlockHeader header{};
  std::memcpy(header.magic, kBlockMagic, sizeof kBlockMagic);
  header.count = static_cast<uint32_t>(values.size());
  // The language goes in the low word and the code page in the high word; VerQueryValue's
  // Translation answer points straight at this word.
  header.translation = kLanguage | static_cast<uint32_t>(kCodePage) << 16;
  VS_FIXEDFILEINFO& f = header.fixed;
  f.dwSignature = VS_FFI_SIGNATURE;
  f.dwStrucVersion = VS_FFI_STRUCVERSION;
  if (const auto* v = valueOf(values, "FileVersion"))
    std::tie(f.dwFileVersionMS, f.dwFileVersionLS) = versionNumbers(*v);
  if (const auto* v = valueOf(values, "ProductVersion"))
    std::tie(f.dwProductVersionMS, f.dwProductVersionLS) = versionNumbers(*v);
  f.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  f.dwFileOS = VOS_NT_WINDOWS32;
  f.dwFileType = VFT_UNKNOWN;
  // The extension is checked without regard to case, and a name ending in neither .exe nor .dll
  // leaves VFT_UNKNOWN.
  if (const auto* v = valueOf(values, "OriginalFilename")) {
    std::string name = asciiLower(*v);
    if (name.ends_with(".exe")) f.dwFileType = VFT_APP;
    if (name.ends_with(".dll")) f.dwFileType = VFT_DLL;
  }
  // Room for the header is reserved first and filled last, because its size field is known only
  // once all pairs are appended.
  std::vector<BYTE> out(sizeof header);
  for (const auto& [k, v] : values) {
    out.insert(out.end(), k.begin(), k.end());
    out.push_back(0);
    out.insert(out.end(), v.begin(), v.end());
    out.push_back(0);
  }
  // Total block length including the header; one pair "A","b" adds 4 bytes after it.
  header.size = static_cast<uint32_t>(out.size());
  std::memcpy(out.data(), &header, sizeof header);
  return out;
}

std::optional<fs::path> VersionRecord::locate(std::string_view fileName) {
  fs::path linux = PathMap::toLinux(fileName);
  std::error_code ec;
  // An existing regular file at the mapped path wins. Otherwise only names ending in .exe or .dll,
  // in any case, go to the module locator, and any other name is not found.
  if (fs::is_regular_file(linux, ec)) return linux;
  std::string name = asciiLower(linux.filename().string());
  if (name.ends_with(".exe")) return ModuleLocator::findProgram(fileName);
  if (name.ends_with(".dll")) return ModuleLocator::findLibrary(fileName);
  return std::nullopt;
}

namespace {

// The block of a file, or nothing with the error set.
std::optional<std::vector<BYTE>> blockOf(LPCSTR fileName) {
  // A null name counts as not found. The block is rebuilt from the file on every call, so the size
  // call and the fill call each read the file anew.
  auto file = fileName ? VersionRecord::locate(fileName) : std::nullopt;
  if (!file) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  auto values = VersionRecord::read(*file);
  if (!values) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return std::nullopt;
  }
  return VersionRecord::block(*values);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  return asciiLower(a) == asciiLower(b);
}

}  // namespace
}  // namespace skarn

// *handle is cleared whenever it is given. The result is the byte count GetFileVersionInfo will
// need, and 0 leaves blockOf's error set.
DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  auto block = skarn::blockOf(fileName);
  return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL GetFileVersionInfo(LPCSTR fileName, DWORD, DWORD length, LPVOID data) {
  auto block = skarn::blockOf(fileName);
  if (!block) return FALSE;
  // Nothing is copied unless the whole block fits, and the handle argument is not used.
  if (!data || length < block->size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block->data(), block->size());
  return TRUE;
}

BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
  using skarn::BlockHeader;
  // Outputs are cleared first, so every FALSE return leaves *buffer null and *length 0.
  if (buffer) *buffer = nullptr;
  if (length) *length = 0;
  if (!block || !subBlock || !buffer || !length) return FALSE;
  const auto* base = static_cast<const char*>(block);
  BlockHeader header;
  std::memcpy(&header, base, sizeof header);
  // A block is recognised by its magic; header.size then bounds the walk over the pairs below.
  if (std::memcmp(header.magic, skarn::kBlockMagic, sizeof header.magic) != 0 || header.size < sizeof header)
    return FALSE;
  std::string_view path(subBlock);
  while (path.size() > 1 && path.back() == '\\') path.remove_suffix(1);
  // Trailing backslashes are stripped down to one, so a path of several backslashes, like the
  // empty path, asks for the root and gets the fixed info inside the block.
  if (path.empty() || path == "\\") {
    *buffer = const_cast<char*>(base + offsetof(BlockHeader, fixed));
    *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  // Returns a pointer to the 4-byte translation word inside the block; the path comparison ignores
  // case.
  if (skarn::equalsNoCase(path, "\\VarFileInfo\\Translation")) {
    *buffer = const_cast<char*>(base + offsetof(BlockHeader, translation));
    *length = sizeof header.translation;
    return TRUE;
  }
  constexpr std::string_view kStrings = "\\StringFileInfo\\";
  // At least 9 characters must follow the prefix: the 8 hex digits and the backslash before the
  // key.
  if (path.size() < kStrings.size() + 9 || !skarn::equalsNoCase(path.substr(0, kStrings.size()), kStrings))
    return FALSE;
  path.remove_prefix(kStrings.size());
  char expected[9];
  // The only translation, kLanguage and kCodePage printed as "040904b0". The comparison ignores
  // case, so "040904B0" also matches.
  std::snprintf(expected, sizeof expected, "%04x%04x", skarn::kLanguage, skarn::kCodePage);
  if (!skarn::equalsNoCase(path.substr(0, 8), expected) || path[8] != '\\') return FALSE;
  std::string_view key = path.substr(9);
  const char* p = base + sizeof header;
  const char* end = base + header.size;
  // Pairs are walked in stored order until count is reached or the block ends. The first key equal
  // without regard to case wins, and *length counts the value's characters plus its NUL, e.g. 4
  // for "1.0".
  for (uint32_t i = 0; i < header.count && p < end; ++i) {
    std::string_view k(p);
    const char* v = p + k.size() + 1;
    // A key that reaches the block end has no value inside the block, and the lookup fails.
    if (v >= end) return FALSE;
    size_t valueLength = std::strlen(v);
    if (skarn::equalsNoCase(k, key)) {
      *buffer = const_cast<char*>(v);
      *length = static_cast<UINT>(valueLength + 1);
      return TRUE;
    }
    p = v + valueLength + 1;
  }
  return FALSE;
}
