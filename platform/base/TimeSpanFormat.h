// The span formats of the class library's time-span classes: %D days, %H hours, %M minutes and
// %S seconds (two digits), %% a percent sign; anything else is copied.
#pragma once

#include <string>

namespace skarn {

std::string formatTimeSpan(const char* format, long long days, long long hours, long long minutes,
                           long long seconds);

}  // namespace skarn
