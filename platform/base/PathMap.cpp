/*
 * Maps Windows-form paths to Linux paths and back. toLinux splits a path into names on either
 * separator and resolves "." and ".." with normalise. It then picks a starting folder from the
 * path's form: the Linux root, a drive folder from driveFolder, or the current folder. Finally
 * appendLookingUp walks the names, matching each one against the real folder without regard to
 * case. toWindows reverses the drive mapping lexically, without touching the file system.
 */
#include "platform/base/PathMap.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/base/Roots.h"

namespace fs = std::filesystem;

namespace skarn {
namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Repeated, leading and trailing separators yield no empty names: "\a//b\" gives a and b.
std::vector<std::string> splitNames(std::string_view path) {
  std::vector<std::string> names;
  std::string current;
  for (char c : path) {
    if (isSeparator(c)) {
      if (!current.empty()) names.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) names.push_back(std::move(current));
  return names;
}

// Resolves "." and ".." without climbing above the root the names hang from.
std::vector<std::string> normalise(const std::vector<std::string>& names, bool rooted) {
  std::vector<std::string> out;
  for (const auto& n : names) {
    if (n == ".") continue;
    if (n == "..") {
      // Rooted, "a/../../b" gives b, since ".." at the root is dropped. Unrooted, the same path
      // gives ".." and b, because a relative path may climb above the current folder.
      if (!out.empty() && out.back() != "..")
        out.pop_back();
      else if (!rooted)
        out.push_back(n);
      continue;
    }
    out.push_back(n);
  }
  return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Appends names to base, matching each against the folder's entries without regard to case when
// the exact name is missing. Once a name matches nothing, the rest is appended as given.
fs::path appendLookingUp(fs::path base, const std::vector<std::string>& names) {
  bool lookingUp = true;
  for (const auto& name : names) {
    fs::path exact = base / name;
    std::error_code ec;
    // symlink_status counts a dangling link as existing. Only a missing name triggers a scan of
    // the folder, and ".." is never scanned.
    if (lookingUp && name != ".." && !fs::exists(fs::symlink_status(exact, ec))) {
      bool found = false;
      for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (equalsNoCase(entry, name)) {
          exact = base / entry;
          found = true;
          break;
        }
      }
      // Nothing can exist below a folder that is missing, so the later names are not scanned.
      if (!found) lookingUp = false;
    }
    base = std::move(exact);
  }
  return base;
}

bool hasDrive(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

}  // namespace

fs::path PathMap::driveFolder(char driveLetter) {
  char d = static_cast<char>(std::tolower(static_cast<unsigned char>(driveLetter)));
  // Z is the Linux root. Every other letter is a folder under the data root, named with the
  // lower-case letter.
  if (d == 'z') return fs::path("/");
  return Roots::data() / (std::string("drive_") + d);
}

fs::path PathMap::toLinux(std::string_view windowsPath) {
  if (!windowsPath.empty() && windowsPath.front() == '/') {
    // A Linux path: a backslash in it is a letter of a name when a file of that name is there.
    std::error_code ec;
    // A Linux path that names an existing file exactly as given, backslashes included, is returned
    // unchanged.
    if (windowsPath.find('\\') != std::string_view::npos &&
        fs::exists(fs::symlink_status(fs::path(windowsPath), ec)))
      return fs::path(windowsPath);
    return appendLookingUp("/", normalise(splitNames(windowsPath), true));
  }
  if (hasDrive(windowsPath)) {
    fs::path root = driveFolder(windowsPath[0]);
    return appendLookingUp(root, normalise(splitNames(windowsPath.substr(2)), true));
  }
  if (!windowsPath.empty() && windowsPath.front() == '\\') {
    return appendLookingUp(driveFolder('C'), normalise(splitNames(windowsPath), true));
  }
  std::vector<std::string> names = normalise(splitNames(windowsPath), false);
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  // Without a current folder the names are joined unchecked.
  if (ec) {
    fs::path rel;
    for (const auto& n : names) rel /= n;
    return rel;
  }
  // Look names up below the current folder, but hand back a relative path as given.
  fs::path found = appendLookingUp(cwd, names);
  // With cwd /w, "DATA\X.DAT" finds /w/data/x.dat and returns data/x.dat.
  return found.lexically_relative(cwd);
}

std::string PathMap::toWindows(const fs::path& linuxPath) {
  auto join = [](std::string prefix, const fs::path& rest) {
    for (const auto& part : rest) {
      std::string s = part.string();
      if (s.empty() || s == "/") continue;
      // A separator is added unless the prefix already ends in one, so "C:\" plus Data gives
      // "C:\Data".
      if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
      prefix += s;
    }
    return prefix;
  };
  if (!linuxPath.is_absolute()) {
    std::string rel = join("", linuxPath);
    // join always starts a relative result with '\', which is dropped here: "a/b" gives "a\b".
    return rel.empty() ? rel : rel.substr(rel.front() == '\\' ? 1 : 0);
  }
  fs::path normal = linuxPath.lexically_normal();
  fs::path data = Roots::data().lexically_normal();
  fs::path rel = normal.lexically_relative(data);
  if (!rel.empty() && *rel.begin() != "..") {
    std::string first = rel.begin()->string();
    // Only a first name of exactly "drive_" plus one letter other than z maps back to a drive:
    // <data root>/drive_c/Data/x.dat gives "C:\Data\x.dat". Any other path, drive_z included,
    // falls through to Z:.
    if (first.size() == 7 && first.compare(0, 6, "drive_") == 0 &&
        std::isalpha(static_cast<unsigned char>(first[6])) && first[6] != 'z') {
      fs::path rest;
      for (auto it = std::next(rel.begin()); it != rel.end(); ++it) rest /= *it;
      std::string drive(1, static_cast<char>(std::toupper(static_cast<unsigned char>(first[6]))));
      return join(drive + ":\\", rest);
    }
  }
  return join("Z:\\", normal.relative_path());
}

}  // namespace skarn
