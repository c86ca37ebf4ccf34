// The window layer's state every test must leave as it found it: the steps it told the dialog
// script, its top-level windows, a quit message in the thread's queue (the next modal loop would
// end at once). The message boxes and beeps a test leaves untaken are cleared (a
// test need not look at them all), so a later test never takes them for its own. Linked into every
// test program that reaches the window layer (cmake/Skarn.cmake).
#include <sstream>
#include <string>

#include "platform/ui/Headless.h"
#include "platform/ui/UI.h"
#include "testing/StateChecks.h"

namespace skarn::testing {
namespace {

std::string pendingSteps() {
  const size_t pending = DialogScript::pending();
  return pending ? std::to_string(pending) + " dialog steps never taken" : "";
}

std::string messageBoxesLeft() {
  std::ostringstream out;
  for (const auto& [caption, text] : DialogScript::takeMessageBoxes())
    out << "message box \"" << caption << "\": \"" << text << "\" never taken; ";
  return out.str();
}

std::string beepsLeft() {
  return std::to_string(Headless::takeBeeps().size()) + " beeps";
}

BOOL CALLBACK listWindow(HWND hwnd, LPARAM lParam) {
  char name[256] = "";
  GetClassName(hwnd, name, sizeof name);
  *reinterpret_cast<std::ostringstream*>(lParam) << name << " " << hwnd << "; ";
  return TRUE;
}

std::string topLevelWindows() {
  std::ostringstream out;
  EnumWindows(&listWindow, reinterpret_cast<LPARAM>(&out));
  return out.str();
}

std::string quitPending() {
  MSG msg;
  return ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) ? "a quit message" : "";
}

void takeQuit() {
  MSG msg;
  ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

const bool registered = [] {
  StateChecks::add({"dialog script", &pendingSteps, [] { DialogScript::clear(); }});
  StateChecks::add({"message boxes", &messageBoxesLeft, nullptr, false});
  StateChecks::add({"top-level windows", &topLevelWindows, nullptr});
  StateChecks::add({"quit message", &quitPending, &takeQuit});
  StateChecks::add({"beeps", &beepsLeft, nullptr, false});
  return true;
}();

}  // namespace
}  // namespace skarn::testing
