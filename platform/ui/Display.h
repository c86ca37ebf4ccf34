// Which display backend this process uses: `headless` (no screen; deterministic; input injected
// through skarn::Headless) or `sdl` (real windows). SKARN_DISPLAY=headless|sdl chooses; without it,
// `sdl` is chosen when a display is present. When SDL cannot start, windows simply stay headless,
// unless the program asked to open the display first (Display::open) and ends.
#pragma once

#include <string>

namespace skarn {

class Display {
 public:
  enum class Backend { Headless, Sdl };
  static Backend requested();
  // The headless display chosen on purpose (SKARN_DISPLAY=headless), as tests and scripted runs
  // choose it, rather than taken for want of a display.
  static bool headlessChosen();
  static Backend active();
  // Connects to the display now when a real one is asked for (SKARN_DISPLAY, DISPLAY or
  // WAYLAND_DISPLAY): false, with the reason in *why, when it cannot be opened (DISPLAY naming no
  // server that answers, a closed session). A program whose windows a person is to see ends then,
  // rather than run on with windows nobody sees. True on the headless display.
  static bool open(std::string* why);
  // The display a real one was asked for by: $DISPLAY (or $WAYLAND_DISPLAY), as it is named.
  static std::string requestedName();
  static std::string name(Backend backend);
  // The class the program's windows carry on a real display (X's WM_CLASS), by which a panel
  // matches them to the program's menu entry (its StartupWMClass). Set before the first window
  // shows; without it the windows carry the program file's name.
  static void setApplicationClass(const std::string& windowClass);
  static std::string applicationClass();
};

}  // namespace skarn
