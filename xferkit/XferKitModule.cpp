#include "xferkit/XferKitModule.h"

#include "outside/tuvocmn/LanguageLibrary.h"

namespace skarn::xferkit {

namespace {

ModuleState& state() {
  static ModuleState s;
  return s;
}

// Runs attach when the library is loaded and detach when it is unloaded.
struct LoaderHook {
  LoaderHook() { processAttach(); }
  ~LoaderHook() { processDetach(); }
};
const LoaderHook g_loaderHook;

}  // namespace

const ModuleState& moduleState() {
  return state();
}

static const afx::LanguageLibraryLoader& languageLoader() {
  static const afx::LanguageLibraryLoader loader{
      [](HINSTANCE own, LONG& code) {
        int language = 0;
        HINSTANCE library = LoadLanguageLibrary(XFERKIT_LANGUAGE_LIBRARY, own, &language);
        code = language;
        return library;
      },
      [](HINSTANCE language, HINSTANCE own) { return FreeLanguageLibrary(language, own) != FALSE; }};
  return loader;
}

BOOL processAttach() {
  return afx::attachExtensionLibrary(state(), reinterpret_cast<const void*>(&processAttach),
                                     languageLoader());
}

void processDetach() {
  afx::detachExtensionLibrary(state(), languageLoader());
}

HINSTANCE resourceModule() {
  return afx::resourceModuleOf(state());
}

CString loadString(UINT id) {
  return afx::loadLibraryString(state(), id);
}

}  // namespace skarn::xferkit
