/*
 * Gives the library its own resources: one startup object, made on first use, joins the resource
 * chain through the loader hook, and the string helpers read through it.
 */
#include "outside/exthub/ExthubModule.h"

#include "platform/mfc/ExtensionLibraryStartup.h"

namespace skarn::exthub {

namespace {

afx::ExtensionLibraryStartup& library() {
  static afx::ExtensionLibraryStartup startup(afx::ownResourcesOnly());
  return startup;
}

// Joins the resource chain when the library is loaded and leaves it when it is unloaded.
const afx::ExtensionLibraryHook g_loaderHook(library());

}  // namespace

HINSTANCE resourceModule() {
  return library().resourceModule();
}

CString loadString(UINT id) {
  return library().loadString(id);
}

CString formatString(UINT id, std::initializer_list<std::string> arguments) {
  std::string pattern = loadString(id).GetString();
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // The digit after '%' picks the argument, so '%1' gives 0. For 'has %2 lines' with {"a", "3"}
    // the result is 'has 3 lines'. Any other '%' is copied as it stands.
    size_t n = i + 1 < pattern.size() ? size_t(pattern[i + 1] - '1') : arguments.size();
    if (pattern[i] == '%' && n < arguments.size() && n < 9) {
      text += *(arguments.begin() + n);
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return CString(text.c_str());
}

}  // namespace skarn::exthub
