// AlertApp: the alarm application, a tray program and COM local server ("-Embedding").
#include <string>
#include <vector>

#include "alerts/alertapp/AlertAppResources.h"
#include "alerts/alertapp/CAlertApp.h"
#include "platform/base/CommandLine.h"
#include "platform/com/Atl.h"

CComModule _Module;

namespace {
const skarn::com::TypeLibRegistration s_ownLibrary(AlertAppLib());
const skarn::com::TypeLibRegistration s_sourceLibrary(AlarmSourceLib(),
                                                      skarn::com::TypeLibRegistration::Role::Used);
CAlertApp theApp;
}  // namespace

SKARN_RESOURCES(alertapp::ProgramResources())

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string commandLine;
  for (const std::string& argument : arguments) {
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argument;
  }
  return AfxWinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_HIDE);
}
