// The language loader of a desktop extension library: LoadLanguageLibrary on the path the library
// names when it first attaches, FreeLanguageLibrary to release it.
#pragma once

#include <functional>
#include <utility>

#include "outside/tuvocmn/LanguageLibrary.h"
#include "platform/mfc/ExtensionLibrary.h"

inline skarn::afx::LanguageLibraryLoader desktopLanguageLoader(std::function<CString()> path) {
  return {[path = std::move(path)](HINSTANCE own, LONG& code) {
            int language = 0;
            HINSTANCE library = LoadLanguageLibrary(path(), own, &language);
            code = language;
            return library;
          },
          [](HINSTANCE library, HINSTANCE own) { return FreeLanguageLibrary(library, own) != FALSE; }};
}
