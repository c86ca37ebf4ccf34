// The zero bytes at the end of a run, found without a comparison per byte where whole blocks
// are zero (a long zero tail is passed over quickly).
#pragma once

#include <cstddef>
#include <cstring>

namespace skarn {

// The length of the run without its zero bytes at the end.
inline size_t WithoutZeroTail(const unsigned char* bytes, size_t count) {
  static const unsigned char zeros[256] = {};
  while (count >= sizeof zeros && std::memcmp(bytes + count - sizeof zeros, zeros, sizeof zeros) == 0)
    count -= sizeof zeros;
  while (count > 0 && bytes[count - 1] == 0) --count;
  return count;
}

}  // namespace skarn
