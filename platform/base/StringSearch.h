// Where a string that the current resource module lacks is looked for when it is loaded by its id
// alone (CString::LoadString): the class library's chain of extension libraries, then the program,
// once that library has set its search. Without a search the program alone.
#pragma once

#include "platform/base/WinTypes.h"

namespace skarn {

class StringSearch {
 public:
  // The module that holds string `id`, or null.
  using Finder = HINSTANCE (*)(UINT id);
  static void set(Finder finder);
  static Finder get();
};

}  // namespace skarn
