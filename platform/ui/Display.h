// Which display backend this process uses: `headless` (no screen; deterministic; input injected
// through skarn::Headless) or `sdl` (real windows). SKARN_DISPLAY=headless|sdl chooses; without it,
// `sdl` is chosen when a display is present. When SDL cannot start, windows simply stay headless.
#pragma once

#include <string>

namespace skarn {

class Display {
 public:
  enum class Backend { Headless, Sdl };
  static Backend requested();
  static Backend active();
  static std::string name(Backend backend);
};

}  // namespace skarn
