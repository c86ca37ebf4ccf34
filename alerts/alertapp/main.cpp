// AlertApp: the alarm application, a tray program and COM local server ("-Embedding").
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "alerts/alertapp/AlertAppResources.h"
#include "alerts/alertapp/CAlertApp.h"
#include "platform/base/CommandLine.h"
#include "platform/base/ProgramFolders.h"
#include "platform/com/Atl.h"
#include "platform/ui/Display.h"

CComModule _Module;

namespace {
const skarn::com::TypeLibRegistration s_ownLibrary(AlertAppLib());
const skarn::com::TypeLibRegistration s_sourceLibrary(AlarmSourceLib(),
                                                      skarn::com::TypeLibRegistration::Role::Used);
CAlertApp theApp;

// Whether this start has a display its windows show on; the reason in *why when not. Without the
// headless display chosen on purpose, a start with no display named has none a person could see.
bool DisplayToShowOn(std::string* why) {
  if (skarn::Display::headlessChosen()) return true;
  if (skarn::Display::requested() != skarn::Display::Backend::Sdl) {
    *why = "no display is named (DISPLAY is unset or empty)";
    return false;
  }
  std::string reason;
  if (skarn::Display::open(&reason)) return true;
  *why = "the display \"" + skarn::Display::requestedName() + "\" cannot be opened (" + reason + ")";
  return false;
}

void PrintRegistration(const std::string& caption, const std::string& text) {
  std::printf("%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stdout);
}

}  // namespace

SKARN_RESOURCES(alertapp::ProgramResources())

// A profile whose folders cannot be written ends the start at once, saying which folder and why;
// so does anything else the platform cannot recover from.
int main(int argc, char** argv) {
  if (!skarn::ProgramFolders::usable("AlertApp")) return 1;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string commandLine;
  for (const std::string& argument : arguments) {
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argument;
  }
  // A display that is not there (none named, or one that cannot be opened) ends the start before
  // the single-instance marker is taken: an instance without a window on a display would keep every
  // later start handing over to it. A registration writes the registry only and needs none; without
  // a display it prints what its message box would say, as nobody could answer the box.
  std::string why;
  const RegistrationSwitch registration = FindRegistrationSwitch(commandLine);
  const bool verbose =
      registration == RegistrationSwitch::RegVerbose || registration == RegistrationSwitch::UnregVerbose;
  if (verbose && !DisplayToShowOn(&why)) theApp.SetRegistrationReport(PrintRegistration);
  if (registration == RegistrationSwitch::None && !DisplayToShowOn(&why)) {
    std::fprintf(stderr, "AlertApp cannot start: %s\n", why.c_str());
    return 1;
  }
  try {
    return AfxWinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_HIDE);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "AlertApp cannot go on: %s\n", e.what());
    return 1;
  }
}
