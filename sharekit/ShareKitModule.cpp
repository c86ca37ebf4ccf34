/*
 * Builds the library's start-up object on first use, pointing it at the language library in the
 * desktop's language folder, and keeps the library's own table of the version query strings.
 */
#include "sharekit/ShareKitModule.h"

#include "outside/tuvocmn/LanguageLibraryLoader.h"
#include "outside/tuvoui/FileFunctions.h"
#include "platform/mfc/ExtensionLibraryStartup.h"
#include "sharekit/ShareKitResource.h"

namespace skarn::sharekit {

namespace {

// Constructed during static initialization, this hook calls library(), so the start-up object
// exists from the library's static initialization on.
const afx::ExtensionLibraryHook g_loaderHook(library());

}  // namespace

afx::ExtensionLibraryStartup& library() {
  static afx::ExtensionLibraryStartup startup(desktopLanguageLoader([] {
    CString path;
    path.Format("%s\\%s", GetTuvoLangDllDirectory().GetString(), SHAREKIT_LANGUAGE_LIBRARY);
    return path;
  }));
  return startup;
}

CString loadString(UINT id) {
  return library().loadString(id);
}

}  // namespace skarn::sharekit

void InitTuvoShareDLL() {
  new CDynLinkLibrary(skarn::sharekit::library().state().extensionModule);  // the chain owns it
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
