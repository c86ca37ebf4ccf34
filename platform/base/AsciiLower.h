// Text with its ASCII capitals made small (other bytes kept): names, extensions and keywords that
// compare without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace skarn {

inline std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace skarn
