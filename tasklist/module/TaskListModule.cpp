/*
 * Keeps the To Do module's shared state. The start-up record is built once and supplies the
 * resource module for string loading and resource switches. The single document pointer and the
 * held automation objects live at file scope, and the desktop's option set is asked of the main
 * window on each call.
 */
#include "tasklist/module/TaskListModule.h"

#include "sharekit/HostMessages.h"
#include "sharekit/ModuleExports.h"
#include "tasklist/module/TaskListResource.h"

int g_automationChanges = 0;

namespace skarn::tasklist {

afx::ExtensionLibraryStartup& library() {
  // Built on the first call and kept for the life of the library, so every caller shares one
  // resource chain.
  static afx::ExtensionLibraryStartup startup(modules::ModuleLanguageLoader(TASKLIST_LANGUAGE_LIBRARY));
  return startup;
}

}  // namespace skarn::tasklist

CString LoadTodoString(UINT id) {
  return skarn::modules::LoadLibraryString(skarn::tasklist::library(), TaskListResourceTable(), id);
}

HINSTANCE TodoResourceModule() {
  return skarn::tasklist::library().resourceModule();
}

namespace {

CTodoDoc* g_pTodoDoc = nullptr;

}  // namespace

CTodoDoc* GetTodoDoc() {
  return g_pTodoDoc;
}
void SetTodoDoc(CTodoDoc* doc) {
  g_pTodoDoc = doc;
}

skarn::modules::HeldModuleObjects& TodoHeldObjects() {
  static skarn::modules::HeldModuleObjects held;
  return held;
}

CTuvoDesktopOptions* GetTodoDesktopOptions() {
  CWnd* mainWnd = AfxGetMainWnd();
  if (!mainWnd || !mainWnd->GetSafeHwnd()) return nullptr;
  CTuvoDesktopOptions* options = nullptr;
  // The desktop answers by writing the option set's address into options. If it does not answer,
  // the result stays null.
  mainWnd->SendMessage(WM_DESKTOP_GET_OPTIONS, 0, reinterpret_cast<LPARAM>(&options));
  return options;
}
