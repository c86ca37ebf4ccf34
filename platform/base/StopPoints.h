// Named steps of a long piece of work at which a test ends the process the way a person or the
// system would: the variable SKARN_STOP_AT holds "step:signal" (for example "table:9"), and when
// the work reaches that step the process sends itself that signal. Without the variable, or for
// any other step, reached does nothing. Only tests set it.
#pragma once

#include <string_view>

namespace skarn {

class StopPoints {
 public:
  static constexpr const char* kVariable = "SKARN_STOP_AT";

  static void reached(std::string_view step);
};

}  // namespace skarn
