#include "agendo/module/AgendoModule.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/module/AgendoResource.h"
#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "platform/base/Resources.h"

namespace skarn::agendo {

namespace {

afx::LanguageLibraryLoader languageLoader() {
  return {[](HINSTANCE own, LONG& code) {
            int language = 0;
            HINSTANCE library = LoadAgendoLanguage(LanguageLibraryPath(), own, &language);
            code = language;
            return library;
          },
          [](HINSTANCE library, HINSTANCE own) {
            return library == own || FreeLanguageLibrary(own, library) != FALSE;
          }};
}

}  // namespace

afx::ExtensionLibraryStartup& library() {
  static afx::ExtensionLibraryStartup startup(languageLoader());
  return startup;
}

HINSTANCE LoadAgendoLanguage(LPCSTR path, HINSTANCE own, int* languageCode) {
  HINSTANCE library = LoadLanguageLibrary(path, own, languageCode);
  return library ? library : own;
}

CString LanguageLibraryPath() {
  CString path;
  path.Format("%s\\%s", GetTuvoLangDllDirectory().GetString(), AGENDO_LANGUAGE_LIBRARY);
  return path;
}

}  // namespace skarn::agendo

CString LoadModuleString(UINT id) {
  CString text = skarn::agendo::library().loadString(id);
  if (!text.IsEmpty()) return text;
  // Before the library is attached (code linked into a program) the built-in table serves.
  for (const skarn::res::String& string : AgendoResourceTable().strings)
    if (string.id == id) return string.text;
  return LoadDateString(id);
}

namespace {

CDateDoc* g_pDateDoc = nullptr;
CView* g_pDateView = nullptr;
IDispatch* g_pHostApplication = nullptr;
IDispatch* g_pAgendoPim = nullptr;

void hold(IDispatch*& slot, IDispatch* object) {
  if (object) object->AddRef();
  if (slot) slot->Release();
  slot = object;
}

HRESULT giveHeld(IDispatch* held, IDispatch** out) {
  if (!out) return E_INVALIDARG;
  *out = held;
  if (!held) return E_UNEXPECTED;
  held->AddRef();
  return S_OK;
}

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

void HoldHostApplication(IDispatch* application) {
  hold(g_pHostApplication, application);
}
void HoldAgendoPim(IDispatch* pim) {
  hold(g_pAgendoPim, pim);
}
HRESULT GetHostApplication(IDispatch** out) {
  return giveHeld(g_pHostApplication, out);
}
HRESULT GetAgendoPim(IDispatch** out) {
  return giveHeld(g_pAgendoPim, out);
}
void ReleaseHeldObjects() {
  hold(g_pHostApplication, nullptr);
  hold(g_pAgendoPim, nullptr);
}
