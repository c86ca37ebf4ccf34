// A small extension library for the framework tests: its own string table, set up and torn down
// as extension libraries do, and a function that runs under its own module state.
#pragma once
#include "platform/mfc/MFC.h"

namespace skarn::testing {
constexpr UINT kOnlyInExtension = 200;
constexpr UINT kInBoth = 300;

HMODULE initTestExtension();
void termTestExtension();
// The current resource handle and string kInBoth as seen from inside the library's own state.
HINSTANCE extensionResourceHandle();
CString extensionString(UINT id);
// Sets a resource handle from inside the library (as a library choosing a language library does).
void extensionSetResourceHandle(HINSTANCE module);
}  // namespace skarn::testing
