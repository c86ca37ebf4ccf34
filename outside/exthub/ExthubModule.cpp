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

}  // namespace skarn::exthub
