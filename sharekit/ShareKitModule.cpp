#include "sharekit/ShareKitModule.h"

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/FileFunctions.h"
#include "sharekit/ShareKitResource.h"

namespace skarn::sharekit {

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
        CString path;
        path.Format("%s\\%s", GetTuvoLangDllDirectory().GetString(), SHAREKIT_LANGUAGE_LIBRARY);
        int language = langEnglish;
        HINSTANCE library = LoadLanguageLibrary(path, own, &language);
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

CString loadString(UINT id) {
  return afx::loadLibraryString(state(), id);
}

}  // namespace skarn::sharekit

void InitTuvoShareDLL() {
  new CDynLinkLibrary(skarn::sharekit::state().extensionModule);  // the chain owns it
}

namespace {

// The library's own copies of the strings it cannot do without.
constexpr skarn::res::String kStrings[] = {
    {IDS_VERSION_TRANSLATION, "\\VarFileInfo\\Translation"},
    {IDS_VERSION_STRING_FILE_INFO, "\\StringFileInfo\\%4.4X%4.4X\\"},
};
constexpr skarn::res::Table kTable{kStrings, {}};

}  // namespace

SKARN_RESOURCES(kTable)
