#include "rectables/RecTablesModule.h"

namespace skarn::rectables {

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

// The language library, or the library's own module when none can be found or loaded.
HINSTANCE loadLanguageLibrary(HINSTANCE ownModule) {
  HMODULE language = LoadLibrary(RECTABLES_LANGUAGE_LIBRARY);
  if (!language) return ownModule;
  using LanguageIdFunction = int (*)();
  if (FARPROC function = GetProcAddress(language, "GetLanguageId"))
    (void)reinterpret_cast<LanguageIdFunction>(function)();
  return language;
}

}  // namespace

const ModuleState& moduleState() {
  return state();
}

BOOL processAttach() {
  ModuleState& s = state();
  if (s.attachCount == 0) {
    s.moduleInstance = ModuleTable::fromAddress(reinterpret_cast<const void*>(&processAttach));
    s.resourceInstance = loadLanguageLibrary(s.moduleInstance);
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
  if (--s.attachCount == 0 && s.resourceInstance != s.moduleInstance) {
    FreeLibrary(s.resourceInstance);
    s.resourceInstance = s.moduleInstance;
  }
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

ResourceScope::ResourceScope() : m_previous(Resources::current()) {
  Resources::setCurrent(resourceModule());
}

ResourceScope::~ResourceScope() {
  Resources::setCurrent(m_previous);
}

}  // namespace skarn::rectables

CDynLinkLibrary* InitQvTables() {
  return new CDynLinkLibrary(skarn::rectables::state().extensionModule);  // the chain owns it
}
