// AlertApp: the alarm application, a tray program and COM local server ("-Embedding").
#include <cstdio>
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
  // A display that is not there ends the start before the single-instance marker is taken: an
  // instance without a window on a display would keep every later start handing over to it. A
  // registration writes the registry only and needs none.
  if (std::string why;
      FindRegistrationSwitch(commandLine) == RegistrationSwitch::None && !skarn::Display::open(&why)) {
    std::fprintf(stderr, "AlertApp cannot start: the display \"%s\" cannot be opened (%s)\n",
                 skarn::Display::requestedName().c_str(), why.c_str());
    return 1;
  }
  try {
    return AfxWinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_HIDE);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "AlertApp cannot go on: %s\n", e.what());
    return 1;
  }
}
