#include "platform/base/StopPoints.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace skarn {

void StopPoints::reached(std::string_view step) {
  const char* wanted = std::getenv(kVariable);
  if (!wanted) return;
  const std::string_view text(wanted);
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || text.substr(0, colon) != step) return;
  const int signal = std::atoi(std::string(text.substr(colon + 1)).c_str());
  if (signal <= 0) return;
  ::kill(::getpid(), signal);
  // A signal the program answers on a thread of its own has that thread's moment before the work
  // goes on, as it would when it came from outside while the work stood at this step.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace skarn
