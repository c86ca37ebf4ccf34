// The To Do module's entry points: library attach and detach (language library, resource chain,
// COM module), the module interface the desktop binds, and self-registration of the type library
// "TuvoToDo". Built into the module itself, not into TaskListCore.
#include "platform/base/Export.h"
#include "platform/mfc/MFC.h"
#include "sharekit/ModuleExports.h"
#include "tasklist/module/CTodoConfigPage.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/module/TaskListResource.h"
#include "tasklist/module/TodoObjectModel.h"
#include "tasklist/module/TodoTypeLibrary.h"
#include "tasklist/views/CTodoView.h"

// The ATL module that ModuleDllMain starts up with the object map, and that DllRegisterServer and
// DllUnregisterServer use.
CComModule _Module;

namespace {

SKARN_RESOURCES(TaskListResourceTable())

BEGIN_OBJECT_MAP(ObjectMap)
END_OBJECT_MAP()

const skarn::com::TypeLibRegistration g_typeLibrary(TuvoToDoLib());

// Shared by InitDLL and the text and bitmap exports: the document template id, the short and menu
// names, and the four component-bar bitmaps.
constexpr skarn::modules::ModuleTraits kTraits{
    IDR_TODO_DOC_TEMPLATE,
    IDS_TODO_SHORT_NAME,
    IDS_TODO_MENU_NAME,
    {IDB_TODO_BAR_0, IDB_TODO_BAR_1, IDB_TODO_BAR_2, IDB_TODO_BAR_3}};

}  // namespace

SKARN_EXPORT_C BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return skarn::modules::ModuleDllMain(skarn::tasklist::library(), _Module, ObjectMap, &LIBID_TuvoToDo,
                                       instance, reason);
}

SKARN_EXPORT_C BOOL InitDLL(CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  auto made = skarn::modules::InitModule<CTodoDoc, CTodoView>(kTraits, outTemplate, parent, viewId);
  if (!made) return FALSE;
  // Makes the new document what GetTodoDoc answers. The document's destructor clears it again.
  SetTodoDoc(made.document);
  return TRUE;
}

// Nothing to do here. The document clears its own registration when it is destroyed.
SKARN_EXPORT_C void TermDLL() {}

SKARN_EXPORT_C BOOL LoadDllText(int which, CString* text) {
  return skarn::modules::LoadModuleText(kTraits, which, text, LoadTodoString);
}

SKARN_EXPORT_C BOOL LoadDllBitmap(int which, CBitmap* bitmap) {
  return skarn::modules::LoadModuleBitmap(kTraits, TodoResourceModule(), which, bitmap);
}

SKARN_EXPORT_C int GetDllBitmapResource(int which) {
  return skarn::modules::ModuleBitmapResource(kTraits, which);
}

SKARN_EXPORT_C BOOL LoadPropertyPage(int which, CPropertyPage** page) {
  return skarn::modules::LoadModulePage<CTodoConfigPage>(TodoResourceModule(), which, page);
}

SKARN_EXPORT_C UINT GetDllPriority() {
  return 1;
}

SKARN_EXPORT_C BOOL GetPimDispatch(IDispatch* application, IDispatch** pim) {
  skarn::modules::HeldModuleObjects& held = TodoHeldObjects();
  // The host's application object is held even when no Pim object can be created. In that case the
  // result is FALSE.
  held.application.Hold(application);
  IDispatch* created = CreateTodoPim();
  held.HandOverPim(created, pim);
  return created ? TRUE : FALSE;
}

// Nothing is examined: the To Do file has no consistency check.
SKARN_EXPORT_C BOOL CheckDatFileConsistency(int, int*, CString*) {
  return 1;
}

// The TRUE argument makes ATL register the type library along with the module's objects.
SKARN_EXPORT_C HRESULT DllRegisterServer() {
  return _Module.RegisterServer(TRUE);
}

SKARN_EXPORT_C HRESULT DllUnregisterServer() {
  return _Module.UnregisterServer(TRUE);
}
