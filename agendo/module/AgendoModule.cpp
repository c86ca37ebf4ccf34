/*
 * Holds the module's process-wide state: the lazily built library start-up record, the document
 * and view pointers that InitDLL sets and TermDLL clears, and the held host and Pim objects, plus
 * string loading with a fallback.
 */
#include "agendo/module/AgendoModule.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/module/AgendoResource.h"
#include "sharekit/ModuleExports.h"

namespace skarn::agendo {

afx::ExtensionLibraryStartup& library() {
  static afx::ExtensionLibraryStartup startup(modules::ModuleLanguageLoader(AGENDO_LANGUAGE_LIBRARY));
  return startup;
}

}  // namespace skarn::agendo

CString LoadModuleString(UINT id) {
  CString text = skarn::modules::LoadLibraryString(skarn::agendo::library(), AgendoResourceTable(), id);
  // An empty result from the library chain falls back to LoadDateString for the same ID.
  return text.IsEmpty() ? LoadDateString(id) : text;
}

namespace {

CDateDoc* g_pDateDoc = nullptr;
CView* g_pDateView = nullptr;

}  // namespace

CDateDoc* GetDateDoc() {
  return g_pDateDoc;
}
CView* GetDateView() {
  return g_pDateView;
}
void SetDateDocAndView(CDateDoc* doc, CView* view) {
  g_pDateDoc = doc;
  g_pDateView = view;
}

skarn::modules::HeldModuleObjects& AgendoHeldObjects() {
  static skarn::modules::HeldModuleObjects held;
  return held;
}
