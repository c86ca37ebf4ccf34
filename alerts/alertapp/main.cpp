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
  try {
    return AfxWinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_HIDE);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "AlertApp cannot go on: %s\n", e.what());
    return 1;
  }
}
