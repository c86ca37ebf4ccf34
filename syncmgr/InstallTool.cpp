// InstallTool: the install tool stand-in. Its window "Dropwin", titled "Install Tool", hears the
// synchronisation notices the install notifier sends (kSyncNotice), prints each one and
// answers as its command line says; it ends when the window is closed.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "syncmgr/MessageWindow.h"
#include "syncmgr/SyncMessages.h"
#include "platform/base/ProgramFolders.h"

namespace {

using namespace skarn::standin;

struct Answers {
  bool refuse = false;  // the may-start question and the start are answered -1
  long endAnswer = 0;   // the answer to the end and reload notices
};

const char* kUsage =
    "Usage: InstallTool [--refuse] [--answer N]\n"
    "\n"
    "Opens the install tool's window (\"Install Tool\") and prints each synchronisation notice it\n"
    "gets, until the window is closed.\n"
    "  --refuse    answer -1 when asked whether a synchronisation may start and at its start\n"
    "  --answer N  answer N (decimal) to the end and reload notices (default 0)\n";

std::optional<LRESULT> answer(const Answers& a, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    ::PostQuitMessage(0);
    return 0;
  }
  if (message != kSyncNotice) return std::nullopt;
  std::printf("notice %lu %ld\n", static_cast<unsigned long>(wParam), static_cast<long>(lParam));
  std::fflush(stdout);
  switch (wParam) {
    case kNoticePing:
      return LRESULT(kSyncNotice);
    case kMayRunStart:
    case kRunStarts:
      return a.refuse ? -1 : 0;
    case kRunEndedWell:
    case kRunEndedBadly:
    case kReloadUsers:
      return a.endAnswer;
    default:
      return -1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Answers answers;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--refuse") {
      answers.refuse = true;
    } else if (a == "--answer" && i + 1 < argc) {
      char* end = nullptr;
      answers.endAnswer = std::strtol(argv[++i], &end, 10);
      if (*end) {
        std::fputs(kUsage, stderr);
        return 2;
      }
    } else {
      std::fputs(kUsage, a == "--help" ? stdout : stderr);
      return a == "--help" ? 0 : 2;
    }
  }
  if (!skarn::ProgramFolders::usable("InstallTool")) return 3;
  try {
    skarn::standin::MessageWindow window(
        skarn::standin::kInstallToolWindowClass, skarn::standin::kInstallToolWindowTitle,
        [&](UINT message, WPARAM wParam, LPARAM lParam) { return answer(answers, message, wParam, lParam); });
    if (!window.handle()) return 3;
    std::printf("Install Tool ready\n");
    std::fflush(stdout);
    return skarn::standin::ServeMessages();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "InstallTool cannot go on: %s\n", e.what());
    return 3;
  }
}
