// How wide a text is on a device context: measured with the window layer's GetTextExtentPoint32
// in the font selected into the DC. This library links the window layer (an outside library may
// depend on the platform; the platform never depends on an outside library), so the measurer is
// always there. Without a DC (null, or one the window layer does not know) a text is as wide as
// 8 pixels per character. Tests may install a measurer of their own.
#pragma once

#include <functional>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace skarn {

class TextMeasure {
 public:
  using Measurer = std::function<int(HDC, std::string_view)>;
  static constexpr int kDefaultCharacterWidth = 8;

  // An empty function puts the window layer's measuring back.
  static void setMeasurer(Measurer measurer);
  static int width(HDC dc, std::string_view text);
};

}  // namespace skarn
