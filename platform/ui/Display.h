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
  // The class the program's windows carry on a real display (X's WM_CLASS), by which a panel
  // matches them to the program's menu entry (its StartupWMClass). Set before the first window
  // shows; without it the windows carry the program file's name.
  static void setApplicationClass(const std::string& windowClass);
  static std::string applicationClass();
};

}  // namespace skarn
