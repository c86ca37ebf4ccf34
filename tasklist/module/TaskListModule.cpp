#include "tasklist/module/TaskListModule.h"

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/FileFunctions.h"
#include "platform/base/Resources.h"
#include "sharekit/HostMessages.h"
#include "tasklist/module/TaskListResource.h"

int g_automationChanges = 0;

namespace skarn::tasklist {

namespace {

afx::LanguageLibraryLoader languageLoader() {
  return {[](HINSTANCE own, LONG& code) {
            int language = 0;
            HINSTANCE loaded = LoadLanguageLibrary(LanguageLibraryPath(), own, &language);
            code = language;
            return loaded ? loaded : own;
          },
          [](HINSTANCE loaded, HINSTANCE own) {
            return loaded == own || FreeLanguageLibrary(own, loaded) != FALSE;
          }};
}

}  // namespace

afx::ExtensionLibraryStartup& library() {
  static afx::ExtensionLibraryStartup startup(languageLoader());
  return startup;
}

CString LanguageLibraryPath() {
  CString path;
  path.Format("%s\\%s", GetTuvoLangDllDirectory().GetString(), TASKLIST_LANGUAGE_LIBRARY);
  return path;
}

}  // namespace skarn::tasklist

CString LoadTodoString(UINT id) {
  CString text = skarn::tasklist::library().loadString(id);
  if (!text.IsEmpty()) return text;
  // Before the library is attached (code linked into a program) the built-in table serves.
  for (const skarn::res::String& string : TaskListResourceTable().strings)
    if (string.id == id) return string.text;
  return CString();
}

HINSTANCE TodoResourceModule() {
  return skarn::tasklist::library().resourceModule();
}

namespace {

CTodoDoc* g_pTodoDoc = nullptr;
IDispatch* g_pHostApplication = nullptr;
IDispatch* g_pTodoPim = nullptr;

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

CTodoDoc* GetTodoDoc() {
  return g_pTodoDoc;
}
void SetTodoDoc(CTodoDoc* doc) {
  g_pTodoDoc = doc;
}

void HoldTodoHostApplication(IDispatch* application) {
  hold(g_pHostApplication, application);
}
void HoldTodoPim(IDispatch* pim) {
  hold(g_pTodoPim, pim);
}
HRESULT GetTodoHostApplication(IDispatch** out) {
  return giveHeld(g_pHostApplication, out);
}
HRESULT GetTodoPim(IDispatch** out) {
  return giveHeld(g_pTodoPim, out);
}
void ReleaseTodoHeldObjects() {
  hold(g_pHostApplication, nullptr);
  hold(g_pTodoPim, nullptr);
}

CTuvoDesktopOptions* GetTodoDesktopOptions() {
  CWnd* mainWnd = AfxGetMainWnd();
  if (!mainWnd || !mainWnd->GetSafeHwnd()) return nullptr;
  CTuvoDesktopOptions* options = nullptr;
  mainWnd->SendMessage(WM_DESKTOP_GET_OPTIONS, 0, reinterpret_cast<LPARAM>(&options));
  return options;
}
