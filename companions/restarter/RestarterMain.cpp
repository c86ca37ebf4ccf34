// Restarter: started by the desktop when it must close and come back; see CRestarterApp.
#include <string>

#include "companions/restarter/CRestarterApp.h"

int main(int argc, char** argv) {
  CRestarterApp app;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  return AfxWinMain(nullptr, nullptr, commandLine.data(), SW_SHOWNORMAL);
}
