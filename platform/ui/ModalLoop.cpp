#include "platform/ui/ModalLoop.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/ui/Backend.h"
#include "platform/ui/WindowOps.h"

namespace skarn {

namespace {

std::string textOf(HWND hwnd) {
  int length = GetWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), length + 1)));
  return text;
}

}  // namespace

ModalLoop::ModalLoop(std::string kind, HWND window) : kind_(std::move(kind)), window_(window) {}

void ModalLoop::setFinished(std::function<bool()> finished) {
  finished_ = std::move(finished);
}

void ModalLoop::setIdle(std::function<bool()> idle) {
  idle_ = std::move(idle);
}

bool ModalLoop::next(MSG& msg) {
  while (true) {
    if (quit_ || (finished_ && finished_())) return false;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_QUIT) return true;
      quit_ = true;
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (idle_ && idle_()) continue;
    // On the headless display only a message, a timer or a script step can end the wait; a real
    // display brings its person's input whenever it comes.
    if (runningUnderTest() && !threadHasTimers() && !Backend::active()) failNothingLeft();
    WaitMessage();
  }
}

std::string ModalLoop::description() const {
  if (!window_) return kind_;
  return kind_ + " \"" + textOf(window_) + "\"";
}

void ModalLoop::failNothingLeft() const {
  std::fprintf(stderr, "%s waits for input with nothing left to do (no message, timer or script step)\n",
               description().c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace skarn
