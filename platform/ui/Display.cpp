/*
 * Reads the display choice from the environment on every call and keeps no state of its own,
 * except the application class, which is a process-wide string held in a function-local static.
 * Whether sdl is really in use depends only on whether a backend object exists.
 */
#include "platform/ui/Display.h"

#include "platform/ui/Backend.h"

#include <cstdlib>
#include <cstring>

namespace skarn {

bool Display::headlessChosen() {
  const char* chosen = std::getenv("SKARN_DISPLAY");
  return chosen && std::strcmp(chosen, "headless") == 0;
}

// Any other SKARN_DISPLAY value falls through to the display variables, and empty variables count
// as unset. For example, SKARN_DISPLAY=foo with DISPLAY=":0" gives Sdl, and with neither display
// variable set it gives Headless.
Display::Backend Display::requested() {
  if (headlessChosen()) return Backend::Headless;
  const char* chosen = std::getenv("SKARN_DISPLAY");
  if (chosen && std::strcmp(chosen, "sdl") == 0) return Backend::Sdl;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return ((x && *x) || (wayland && *wayland)) ? Backend::Sdl : Backend::Headless;
}

Display::Backend Display::active() {
  return skarn::Backend::active() ? Backend::Sdl : Backend::Headless;
}

bool Display::open(std::string* why) {
  // On headless nothing is opened. Only a requested sdl display with no backend object fails here,
  // and why is left alone when it is null.
  if (requested() != Backend::Sdl) return true;
  skarn::Backend* backend = skarn::Backend::active();
  if (!backend) {
    if (why) *why = "the display library could not be loaded";
    return false;
  }
  return backend->open(why);
}

std::string Display::requestedName() {
  const char* x = std::getenv("DISPLAY");
  if (x && *x) return x;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland && *wayland ? wayland : "";
}

namespace {

std::string& applicationClassSetting() {
  static std::string windowClass;
  return windowClass;
}

}  // namespace

void Display::setApplicationClass(const std::string& windowClass) {
  applicationClassSetting() = windowClass;
}

std::string Display::applicationClass() {
  return applicationClassSetting();
}

std::string Display::name(Backend backend) {
  return backend == Backend::Sdl ? "sdl" : "headless";
}

}  // namespace skarn
