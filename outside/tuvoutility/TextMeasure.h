// How wide a text is on a device context. The drawing layer installs its measurer; until it does
// (headless use, tests), a text is as wide as 8 pixels per character.
#pragma once

#include <functional>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace skarn {

class TextMeasure {
 public:
  using Measurer = std::function<int(HDC, std::string_view)>;
  static constexpr int kDefaultCharacterWidth = 8;

  // An empty function puts the default back.
  static void setMeasurer(Measurer measurer);
  static int width(HDC dc, std::string_view text);
};

}  // namespace skarn
