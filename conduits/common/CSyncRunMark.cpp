/*
 * Keeps a run mark beside the table file so that files a run changes can be restored. Begin saves
 * each listed file's bytes, or the fact that it is absent, into "<table>.sync-run". PutBack writes
 * those bytes back. SetHandheldEnd records a fingerprint in "<table>.sync-end", and HandheldEnd
 * reads it back. Load and Parse rebuild the saved list from the mark file. The mark holds a magic
 * line, then, per file, "file <path>", followed by either "missing" or "bytes N", N raw bytes and
 * a newline.
 */
#include "conduits/common/CSyncRunMark.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/FileSave.h"
#include "platform/base/Files.h"

namespace {

constexpr std::string_view kRunMagic = "SKARN-SYNC-RUN 1\n";
constexpr std::string_view kEndMagic = "SKARN-SYNC-END 1\n";

// The table file's name up to its last '.', in its folder, followed by `ending`.
CString BesideTable(const CString& table, const char* ending) {
  std::string path = table.GetString();
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  // Only a dot after the last separator is cut. For example, "dir/book.dat" gives
  // "dir/book.sync-run", while "v1.0/book" keeps its name and gives "v1.0/book.sync-run".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return CString((path + ending).c_str());
}

bool WriteWhole(const CString& path, const std::string& bytes) {
  return FileSave::Save(path, "syn", bytes.data(), bytes.size()) != FALSE;
}

// Takes "<word> " and the rest of the line from `text` at `at`.
bool TakeLine(std::string_view text, size_t& at, std::string_view word, std::string_view& rest) {
  const size_t end = text.find('\n', at);
  if (end == std::string_view::npos) return false;
  std::string_view line = text.substr(at, end - at);
  // The line must start with the word and a space: "bytes 12\n" gives rest "12" and moves `at`
  // past the newline, while "bytes\n" fails.
  if (line.substr(0, word.size()) != word || line.size() < word.size() + 1 || line[word.size()] != ' ')
    return false;
  rest = line.substr(word.size() + 1);
  at = end + 1;
  return true;
}

}  // namespace

CSyncRunMark::CSyncRunMark(const CString& table)
    : m_path(BesideTable(table, ".sync-run")), m_endPath(BesideTable(table, ".sync-end")) {}

bool CSyncRunMark::Exists() const {
  return PathFileExists(m_path) != FALSE;
}

bool CSyncRunMark::ReadBytes(const CString& path, std::string& bytes, bool& missing) {
  bytes.clear();
  // An absent file is not a failure: the call returns true with empty bytes and `missing` set.
  missing = !PathFileExists(path);
  if (missing) return true;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  try {
    const ULONGLONG length = file.GetLength();
    // Files over 0x7FFFFFFF bytes are refused, so the size fits the UINT read count.
    if (length > 0x7FFFFFFF) return false;
    bytes.resize(static_cast<size_t>(length));
    return bytes.empty() || file.Read(bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size();
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
}

bool CSyncRunMark::Begin(const std::vector<CString>& files) {
  m_files.clear();
  for (const CString& path : files) {
    if (path.IsEmpty()) continue;
    Kept kept;
    kept.path = path;
    // A file that cannot be read (a folder in its place, no permission) is one the run does not
    // replace either.
    if (ReadBytes(path, kept.bytes, kept.missing)) m_files.push_back(std::move(kept));
  }
  // An end left by an earlier run names nothing of this one.
  if (PathFileExists(m_endPath) && !DeleteFile(m_endPath)) return false;
  // The mark file is written only after the stale end file has been deleted.
  return WriteWhole(m_path, Format());
}

std::string CSyncRunMark::Format() const {
  std::string out(kRunMagic);
  for (const Kept& k : m_files) {
    out += "file ";
    out += k.path.GetString();
    out += '\n';
    if (k.missing) {
      out += "missing\n";
      continue;
    }
    out += "bytes " + std::to_string(k.bytes.size()) + '\n';
    out += k.bytes;
    out += '\n';
  }
  return out;
}

bool CSyncRunMark::Load() {
  std::string text;
  bool missing = false;
  return ReadBytes(m_path, text, missing) && !missing && Parse(text);
}

bool CSyncRunMark::Parse(const std::string& whole) {
  m_files.clear();
  const std::string_view text(whole);
  if (text.substr(0, kRunMagic.size()) != kRunMagic) return false;
  size_t at = kRunMagic.size();
  while (at < text.size()) {
    std::string_view path, size;
    if (!TakeLine(text, at, "file", path) || path.empty()) return false;
    Kept kept;
    kept.path = CString(std::string(path).c_str());
    if (text.substr(at, 8) == "missing\n") {
      kept.missing = true;
      at += 8;
    } else {
      size_t length = 0;
      if (!TakeLine(text, at, "bytes", size)) return false;
      auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), length);
      // The count must use every digit of its line, fit in what is left of the text, and be
      // followed by a newline. For example, "bytes 3\nabc\n" takes "abc" and moves `at` by 4.
      if (error != std::errc() || end != size.data() + size.size() || length > text.size() - at ||
          text.size() - at - length < 1 || text[at + length] != '\n')
        return false;
      kept.bytes = std::string(text.substr(at, length));
      at += length + 1;
    }
    m_files.push_back(std::move(kept));
  }
  return true;
}

bool CSyncRunMark::SetHandheldEnd(uint64_t fingerprint) const {
  char line[40];
  std::snprintf(line, sizeof line, "handheld %016llx\n", static_cast<unsigned long long>(fingerprint));
  return WriteWhole(m_endPath, std::string(kEndMagic) + line);
}

std::optional<uint64_t> CSyncRunMark::HandheldEnd() const {
  std::string text;
  bool missing = false;
  if (!ReadBytes(m_endPath, text, missing) || missing) return std::nullopt;
  const std::string_view view(text);
  size_t at = kEndMagic.size();
  std::string_view hex;
  uint64_t value = 0;
  // The file must hold exactly the magic line and 16 hex digits.
  if (view.substr(0, at) != kEndMagic || !TakeLine(view, at, "handheld", hex) || hex.size() != 16)
    return std::nullopt;
  auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (error != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
  return value;
}

bool CSyncRunMark::PutBack() const {
  bool all = true;
  for (const Kept& k : m_files) {
    std::string now;
    bool missing = false;
    const bool readable = ReadBytes(k.path, now, missing);
    // A file that was absent at Begin is deleted if it now exists. Any other file is rewritten
    // only when it is unreadable, gone or changed. A failure leaves the result false but does not
    // stop the remaining files.
    if (k.missing) {
      if (!missing && !DeleteFile(k.path)) all = false;
    } else if (!readable || missing || now != k.bytes) {
      if (!WriteWhole(k.path, k.bytes)) all = false;
    }
  }
  return all;
}

void CSyncRunMark::Remove() {
  // The run's mark goes first: an end left alone names nothing and is dropped by the next run.
  if (PathFileExists(m_path)) DeleteFile(m_path);
  if (PathFileExists(m_endPath)) DeleteFile(m_endPath);
  m_files.clear();
}
