/*
 * Builds the test extension library. It registers its string table, initialises its extension
 * module and links it into the resource chain, and each accessor switches to the library's own
 * module state for the call.
 */
#include "platform/mfc/tests/extension/TestExtension.h"
#include "platform/base/ModuleTable.h"

namespace {
const skarn::res::String kStrings[] = {
    {skarn::testing::kOnlyInExtension, "from the extension"},
    {skarn::testing::kInBoth, "extension's own"},
};
const skarn::res::Table kTable{kStrings, {}};
SKARN_RESOURCES(kTable)

AFX_EXTENSION_MODULE g_extension;
}  // namespace

namespace skarn::testing {

HMODULE initTestExtension() {
  // The module handle is the one of the module that holds g_extension.
  AfxInitExtensionModule(g_extension, skarn::ModuleTable::fromAddress(&g_extension));
  new CDynLinkLibrary(g_extension);  // the chain owns it
  return g_extension.hModule;
}

void termTestExtension() {
  AfxTermExtensionModule(g_extension);
}

HINSTANCE extensionResourceHandle() {
  // The module state switches for this scope and is restored on return.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxGetResourceHandle();
}

CString extensionString(UINT id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  AfxLoadString(id, text);
  return text;
}

void extensionSetResourceHandle(HINSTANCE module) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  AfxSetResourceHandle(module);
}

}  // namespace skarn::testing
