/*
 * Matches Win32-style file-name patterns. matches handles the special forms ("*", "*.*", a
 * trailing "." or ".*") and hands everything else to glob, a single pass that backtracks to the
 * most recent star.
 */
#include "platform/base/Wildcard.h"

namespace skarn {
namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Length of the UTF-8 sequence starting at i: 1 plus the continuation bytes (10xxxxxx) that follow
// it, so '?' and star backtracking skip whole characters.
size_t charLength(std::string_view s, size_t i) {
  size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Plain glob matching with backtracking to the last star.
bool glob(std::string_view p, std::string_view s) {
  size_t pi = 0, si = 0, starP = std::string_view::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starS = si;
    } else if (pi < p.size() && p[pi] == '?') {
      ++pi;
      si += charLength(s, si);
    } else if (pi < p.size() && upper(p[pi]) == upper(s[si])) {
      ++pi;
      ++si;
    } else if (starP != std::string_view::npos) {
      // On a mismatch after a star, the star absorbs one more character and matching resumes just
      // past it; without any star the name fails.
      pi = starP + 1;
      starS += charLength(s, starS);
      si = starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool Wildcard::hasWildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool Wildcard::matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  bool nameHasDot = name.find('.') != std::string_view::npos;
  // Patterns made only of dots are left to glob. "Readme." matches "README" but not "Readme.txt".
  if (pattern.size() > 1 && pattern.back() == '.' && pattern.find_first_not_of('.') != std::string_view::npos)
    return !nameHasDot && glob(pattern.substr(0, pattern.size() - 1), name);
  if (pattern.size() > 2 && pattern.substr(pattern.size() - 2) == ".*" && !nameHasDot &&
      glob(pattern.substr(0, pattern.size() - 2), name))
    return true;
  return glob(pattern, name);
}

}  // namespace skarn
