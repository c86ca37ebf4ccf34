// How the process's heap keeps the memory it was given back. Every program linked with this library
// keeps up to 64 MB of freed heap memory for its next allocations instead of handing it back to the
// system at once, and takes blocks under 32 MB from the heap rather than from mappings of their own.
// Applied when the library is loaded.
#pragma once

#include <cstddef>

namespace skarn {

class HeapPolicy {
 public:
  static constexpr size_t kKeptBytes = size_t(64) << 20;
  static constexpr size_t kOwnMappingFrom = size_t(32) << 20;

  static void apply();
};

}  // namespace skarn
