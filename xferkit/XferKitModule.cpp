/*
 * Keeps one ExtensionLibraryStartup, built on first call to library() with a loader for
 * XFERKIT_LANGUAGE_LIBRARY, and loads strings through it.
 */
#include "xferkit/XferKitModule.h"

#include "outside/tuvocmn/LanguageLibraryLoader.h"
#include "platform/mfc/ExtensionLibraryStartup.h"

namespace skarn::xferkit {

namespace {

const afx::ExtensionLibraryHook g_loaderHook(library());

}  // namespace

afx::ExtensionLibraryStartup& library() {
  static afx::ExtensionLibraryStartup startup(
      desktopLanguageLoader([] { return CString(XFERKIT_LANGUAGE_LIBRARY); }));
  return startup;
}

CString loadString(UINT id) {
  return library().loadString(id);
}

}  // namespace skarn::xferkit
