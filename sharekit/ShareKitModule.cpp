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

BOOL processAttach() {
  ModuleState& s = state();
  if (s.attachCount == 0) {
    s.moduleInstance = ModuleTable::fromAddress(reinterpret_cast<const void*>(&processAttach));
    CString path;
    path.Format("%s\\%s", GetTuvoLangDllDirectory().GetString(), SHAREKIT_LANGUAGE_LIBRARY);
    int language = langEnglish;
    s.resourceInstance = LoadLanguageLibrary(path, s.moduleInstance, &language);
    s.languageCode = language;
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

CString loadString(UINT id) {
  const ModuleState& s = state();
  for (HINSTANCE module : {s.resourceInstance, s.moduleInstance}) {
    if (!module) continue;
    if (auto text = Resources::string(module, id)) return CString(*text);
  }
  return CString();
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
