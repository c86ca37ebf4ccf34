// File-name patterns as the Win32 find functions match them: * any run of characters, ? one
// character (a UTF-8 sequence counts as one), letters without regard to case. "*.*" matches every
// name; a pattern ending in ".*" also matches the name without extension ("Table.*" matches
// "Table"); a pattern ending in "." matches only names without a dot.
#pragma once

#include <string_view>

namespace skarn {

class Wildcard {
 public:
  static bool matches(std::string_view pattern, std::string_view name);
  static bool hasWildcards(std::string_view pattern);
};

}  // namespace skarn
