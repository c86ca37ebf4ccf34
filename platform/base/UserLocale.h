// The date and time forms of the person's locale, named as Linux programs name it: LC_ALL, else
// LC_TIME, else LANG. The C library's data answers when the locale is installed on the machine; a
// small table of our own answers for common locales that are not (en_US, en_GB, de_DE, fr_FR,
// es_ES). "C", "POSIX", "C.UTF-8" and any other locale keep the English (United States) forms.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/base/Locale.h"

namespace skarn {

class UserLocale {
 public:
  enum class Source { none, system, table };

  // The name of the locale that dates and times follow, as the environment gives it ("" when
  // none of the variables is set).
  static std::string nameFromEnvironment();

  // The locale items (time, date, separators, designators, first weekday, day and month names) of
  // that locale, to lay over the English defaults; empty for the C locale or an unknown name.
  static std::map<LCTYPE, std::string> items(std::string_view name, Source* source = nullptr);

  // A C run-time strftime format as a locale picture ("%d.%m.%Y" -> "dd.MM.yyyy"); `ampm` is what
  // %r stands for.
  static std::string pictureOf(std::string_view format, std::string_view ampm = "%I:%M:%S %p");
};

}  // namespace skarn
