#include "outside/exthub/ExthubModule.h"

#include "platform/mfc/ExtensionLibrary.h"

namespace skarn::exthub {

namespace {

afx::ExtensionLibraryState& state() {
  static afx::ExtensionLibraryState s;
  return s;
}

const afx::LanguageLibraryLoader& ownResources() {
  static const afx::LanguageLibraryLoader loader{[](HINSTANCE own, LONG&) { return own; },
                                                 [](HINSTANCE, HINSTANCE) { return false; }};
  return loader;
}

// Joins the resource chain when the library is loaded and leaves it when it is unloaded.
struct LoaderHook {
  LoaderHook() {
    afx::attachExtensionLibrary(state(), reinterpret_cast<const void*>(&resourceModule), ownResources());
  }
  ~LoaderHook() { afx::detachExtensionLibrary(state(), ownResources()); }
};
const LoaderHook g_loaderHook;

}  // namespace

HINSTANCE resourceModule() {
  return afx::resourceModuleOf(state());
}

CString loadString(UINT id) {
  return afx::loadLibraryString(state(), id);
}

CString formatString(UINT id, std::initializer_list<std::string> arguments) {
  std::string pattern = loadString(id).GetString();
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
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
