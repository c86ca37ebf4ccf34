// Module-wide state of the Date Book library: its start-up (language library "AGENDOLANG.DLL" and
// its place in the resource chain), the single document and view made by InitDLL, and the host and
// Pim objects held for the object model. UI thread only.
#pragma once

#include "platform/com/COM.h"
#include "platform/mfc/ExtensionLibraryStartup.h"
#include "sharekit/ModuleExports.h"

class CDateDoc;
class CView;

constexpr const char* AGENDO_LANGUAGE_LIBRARY = "AGENDOLANG.DLL";

namespace skarn::agendo {

// The library's start-up record. Its loader never leaves a null resource module: when the language
// library cannot be loaded the module's own instance serves.
afx::ExtensionLibraryStartup& library();

}  // namespace skarn::agendo

// A string of the module's resources, loaded under the module's resource switch (language library
// first, then the module itself, then the built-in English table).
CString LoadModuleString(UINT id);

// The document and view InitDLL made; null before.
CDateDoc* GetDateDoc();
CView* GetDateView();
void SetDateDocAndView(CDateDoc* doc, CView* view);

// The host's application object and the last Pim object handed out (one reference each).
skarn::modules::HeldModuleObjects& AgendoHeldObjects();
