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

static const afx::LanguageLibraryLoader& languageLoader() {
  static const afx::LanguageLibraryLoader loader{
      [](HINSTANCE own, LONG&) { return loadLanguageLibrary(own); },
      [](HINSTANCE language, HINSTANCE own) { return language != own && FreeLibrary(language); }};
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
