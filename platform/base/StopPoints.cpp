#include "platform/base/StopPoints.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace skarn {

void StopPoints::reached(std::string_view step) {
  const char* wanted = std::getenv(kVariable);
  if (!wanted) return;
  const std::string_view text(wanted);
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || text.substr(0, colon) != step) return;
  const int signal = std::atoi(std::string(text.substr(colon + 1)).c_str());
  if (signal > 0) ::kill(::getpid(), signal);
}

}  // namespace skarn
