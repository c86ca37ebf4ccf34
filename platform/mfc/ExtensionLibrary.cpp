#include "platform/mfc/ExtensionLibrary.h"
#include "platform/base/ModuleTable.h"

namespace skarn::afx {

const LanguageLibraryLoader& ownResourcesOnly() {
  static const LanguageLibraryLoader loader{[](HINSTANCE own, LONG&) { return own; },
                                            [](HINSTANCE, HINSTANCE) { return false; }};
  return loader;
}

BOOL attachExtensionLibrary(ExtensionLibraryState& state, const void* addressInLibrary,
                            const LanguageLibraryLoader& loader) {
  if (state.attachCount == 0) {
    state.moduleInstance = ModuleTable::fromAddress(addressInLibrary);
    state.resourceInstance = loader.load(state.moduleInstance, state.languageCode);
  }
  ++state.attachCount;
  if (!AfxInitExtensionModule(state.extensionModule, state.resourceInstance)) return FALSE;
  // With a language library in front, the library's own built-in resources still serve what the
  // language library does not hold (as its strings do): they enter the chain right behind it,
  // under the same key, so that both leave together.
  if (state.resourceInstance != state.moduleInstance)
    new CDynLinkLibrary(state.extensionModule.hModule, state.moduleInstance);  // the chain owns it
  new CDynLinkLibrary(state.extensionModule);                                  // the chain owns it
  return TRUE;
}

void detachExtensionLibrary(ExtensionLibraryState& state, const LanguageLibraryLoader& loader) {
  if (state.attachCount == 0) return;
  AfxTermExtensionModule(state.extensionModule);
  if (--state.attachCount == 0 && loader.release(state.resourceInstance, state.moduleInstance))
    state.resourceInstance = state.moduleInstance;
}

HINSTANCE resourceModuleOf(const ExtensionLibraryState& state) {
  return state.resourceInstance ? state.resourceInstance : state.moduleInstance;
}

CString loadLibraryString(const ExtensionLibraryState& state, UINT id) {
  for (HINSTANCE module : {state.resourceInstance, state.moduleInstance}) {
    if (!module) continue;
    if (auto text = Resources::string(module, id)) return CString(*text);
  }
  return CString();
}

}  // namespace skarn::afx
