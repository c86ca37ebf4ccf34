/*
 * Splits a path into drive, folder, name and extension, and joins such parts back, copying each
 * through put into a fixed-size caller buffer.
 */
#include "platform/base/SplitPath.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Copies text into out (capacity bytes with the terminator), cut at a character boundary.
void put(char* out, size_t capacity, std::string_view text) {
  if (!out) return;
  size_t n = text.size();
  // When the text is too long, the cut steps back over UTF-8 continuation bytes (10xxxxxx). For
  // example, capacity 4 and "ab\xC3\xA9" start at n=3; text[3] is 0xA9, so n=2 and "ab" is kept.
  if (n > capacity - 1) {
    n = capacity - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  if (n) std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string_view rest = path ? path : "";
  std::string_view driveText;
  // "C:x.txt" gives drive "C:" and no folder.
  if (rest.size() >= 2 && rest[1] == ':') {
    driveText = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  size_t sep = rest.find_last_of("\\/");
  std::string_view dirText = sep == std::string_view::npos ? std::string_view() : rest.substr(0, sep + 1);
  std::string_view name = sep == std::string_view::npos ? rest : rest.substr(sep + 1);
  // With the last dot, "a.tar.gz" gives "a.tar" and ".gz"; with no dot, substr(0, npos) keeps the
  // whole name.
  size_t dot = name.rfind('.');
  put(drive, _MAX_DRIVE, driveText);
  put(dir, _MAX_DIR, dirText);
  put(fname, _MAX_FNAME, name.substr(0, dot));
  put(ext, _MAX_EXT, dot == std::string_view::npos ? std::string_view() : name.substr(dot));
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  std::string out;
  if (drive && *drive) {
    out += drive[0];
    out += ':';
  }
  if (dir && *dir) {
    out += dir;
    // "x" and "x\" both give "x\".
    if (out.back() != '\\' && out.back() != '/') out += '\\';
  }
  if (fname) out += fname;
  if (ext && *ext) {
    if (*ext != '.') out += '.';
    out += ext;
  }
  put(path, _MAX_PATH, out);
}
