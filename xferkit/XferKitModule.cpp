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

BOOL processAttach() {
  ModuleState& s = state();
  if (s.attachCount == 0) {
    s.moduleInstance = ModuleTable::fromAddress(reinterpret_cast<const void*>(&processAttach));
    s.resourceInstance = LoadLanguageLibrary(XFERKIT_LANGUAGE_LIBRARY, s.moduleInstance, &s.languageCode);
  }
  ++s.attachCount;
  if (!AfxInitExtensionModule(s.extensionModule, s.resourceInstance)) return FALSE;
  new CDynLinkLibrary(s.extensionModule);  // the chain owns it
  return TRUE;
}

void processDetach() {
  ModuleState& s = state();
  if (s.attachCount == 0) return;
  AfxTermExtensionModule(s.extensionModule);
  if (--s.attachCount == 0 && FreeLanguageLibrary(s.resourceInstance, s.moduleInstance))
    s.resourceInstance = s.moduleInstance;
}

HINSTANCE resourceModule() {
  const ModuleState& s = state();
  return s.resourceInstance ? s.resourceInstance : s.moduleInstance;
}

CString loadString(UINT id) {
  const ModuleState& s = state();
  for (HINSTANCE module : {s.resourceInstance, s.moduleInstance}) {
    if (!module) continue;
    if (auto text = Resources::string(module, id)) return CString(*text);
  }
  return CString();
}

}  // namespace skarn::xferkit
