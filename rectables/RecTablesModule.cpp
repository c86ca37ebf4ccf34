/*
 * Keeps one start-up object for the record-table library. Its attach callback picks the resource
 * module and its free callback releases it. String loading and resource-handle switching both go
 * through that object.
 */
#include "rectables/RecTablesModule.h"

#include "platform/mfc/ExtensionLibraryStartup.h"

namespace skarn::rectables {

namespace {

// The language library, or the library's own module when none can be found or loaded.
HINSTANCE loadLanguageLibrary(HINSTANCE ownModule) {
  HMODULE language = LoadLibrary(RECTABLES_LANGUAGE_LIBRARY);
  if (!language) return ownModule;
  using LanguageIdFunction = int (*)();
  if (FARPROC function = GetProcAddress(language, "GetLanguageId"))
    (void)reinterpret_cast<LanguageIdFunction>(function)();
  return language;
}

const afx::ExtensionLibraryHook g_loaderHook(library());

}  // namespace

afx::ExtensionLibraryStartup& library() {
  // A function-local static is built on its first call. g_loaderHook calls library() while
  // namespace-scope objects are initialised, so it never sees the object unbuilt.
  static afx::ExtensionLibraryStartup startup(
      {[](HINSTANCE own, LONG&) { return loadLanguageLibrary(own); },
       [](HINSTANCE language, HINSTANCE own) { return language != own && FreeLibrary(language); }});
  return startup;
}

CString loadString(UINT id) {
  return library().loadString(id);
}

ResourceScope::ResourceScope() : m_previous(Resources::current()) {
  Resources::setCurrent(library().resourceModule());
}

ResourceScope::~ResourceScope() {
  Resources::setCurrent(m_previous);
}

}  // namespace skarn::rectables

CDynLinkLibrary* InitQvTables() {
  return new CDynLinkLibrary(skarn::rectables::library().state().extensionModule);  // the chain owns it
}
