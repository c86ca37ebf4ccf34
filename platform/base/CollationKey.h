// Sort keys for Collation::compare: for sorting many texts, each text is read once into a key
// whose byte order (as std::string compares) is the comparison's order with the same flags; texts
// that compare equal have equal keys.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Collation.h"

namespace skarn {

class CollationKey {
 public:
  // Made beside the comparison (Collation.cpp), from the same elements.
  static std::string of(std::string_view text, DWORD flags);
};

}  // namespace skarn
