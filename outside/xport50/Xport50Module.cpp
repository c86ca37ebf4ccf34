#include "outside/xport50/Xport50Module.h"

#include "platform/mfc/ExtensionLibraryStartup.h"

namespace skarn::xport {

namespace {

afx::ExtensionLibraryStartup& library() {
  static afx::ExtensionLibraryStartup startup(afx::ownResourcesOnly());
  return startup;
}

// Joins the resource chain when the library is loaded and leaves it when it is unloaded.
const afx::ExtensionLibraryHook g_loaderHook(library());

}  // namespace

HINSTANCE resourceModule() {
  return library().resourceModule();
}

CString loadString(UINT id) {
  return library().loadString(id);
}

}  // namespace skarn::xport
