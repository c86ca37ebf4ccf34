// The To Do module's entry points: library attach and detach (language library, resource chain,
// COM module), the module interface the desktop binds, and self-registration of the type library
// "TuvoToDo". Built into the module itself, not into TaskListCore.
#include <memory>

#include "outside/tuvoutility/CResourceSwitch.h"
#include "platform/base/Export.h"
#include "platform/mfc/MFC.h"
#include "tasklist/module/CTodoConfigPage.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/module/TaskListResource.h"
#include "tasklist/module/TodoObjectModel.h"
#include "tasklist/module/TodoTypeLibrary.h"
#include "tasklist/views/CTodoView.h"

CComModule _Module;

namespace {

SKARN_RESOURCES(TaskListResourceTable())

BEGIN_OBJECT_MAP(ObjectMap)
END_OBJECT_MAP()

BOOL g_bComModuleInitialised = FALSE;

const skarn::com::TypeLibRegistration g_typeLibrary(TuvoToDoLib());

constexpr UINT kBarBitmaps[] = {IDB_TODO_BAR_0, IDB_TODO_BAR_1, IDB_TODO_BAR_2, IDB_TODO_BAR_3};
constexpr DWORD kViewStyle = WS_CHILD | WS_BORDER;

// The held host and Pim objects are released with the library's static objects.
struct HeldObjectsRelease {
  ~HeldObjectsRelease() { ReleaseTodoHeldObjects(); }
} g_heldObjectsRelease;

}  // namespace

SKARN_EXPORT_C BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    skarn::tasklist::library().attach();
    g_bComModuleInitialised = TRUE;
    _Module.Init(ObjectMap, instance, &LIBID_TuvoToDo);
  } else if (reason == DLL_PROCESS_DETACH) {
    skarn::tasklist::library().detach();
    if (g_bComModuleInitialised) _Module.Term();
    g_bComModuleInitialised = FALSE;
  }
  return TRUE;
}

// Creates the template, the view and the document; on any failure everything made is deleted and
// *outTemplate stays null.
SKARN_EXPORT_C BOOL InitDLL(CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  if (!outTemplate) return FALSE;
  *outTemplate = nullptr;
  auto docTemplate = std::make_unique<CSingleDocTemplate>(IDR_TODO_DOC_TEMPLATE, RUNTIME_CLASS(CTodoDoc),
                                                          RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CTodoView));
  auto view = std::make_unique<CTodoView>();
  auto doc = std::make_unique<CTodoDoc>();
  CCreateContext context;
  context.m_pCurrentDoc = doc.get();
  if (!view->Create(nullptr, nullptr, kViewStyle, CRect(0, 0, 0, 0), parent, viewId, &context)) return FALSE;
  // The view window owns its object from here on, the template the document.
  view.release();
  docTemplate->AddDocument(doc.get());
  SetTodoDoc(doc.release());
  *outTemplate = docTemplate.release();
  return TRUE;
}

SKARN_EXPORT_C void TermDLL() {}

SKARN_EXPORT_C BOOL LoadDllText(int which, CString* text) {
  if (which != 0 && which != 1) return FALSE;
  CResourceSwitch resources(TodoResourceModule());
  return text->LoadString(which == 0 ? IDS_TODO_SHORT_NAME : IDS_TODO_MENU_NAME);
}

SKARN_EXPORT_C BOOL LoadDllBitmap(int which, CBitmap* bitmap) {
  if (which < 0 || which > 3) return FALSE;
  CResourceSwitch resources(TodoResourceModule());
  LPCSTR name = MAKEINTRESOURCE(kBarBitmaps[which]);
  HBITMAP image = LoadBitmap(AfxFindResourceHandle(name, RT_BITMAP), name);
  return image ? bitmap->Attach(image) : FALSE;
}

SKARN_EXPORT_C int GetDllBitmapResource(int which) {
  if (which < 0 || which > 3) return -1;
  return static_cast<int>(kBarBitmaps[which]);
}

SKARN_EXPORT_C BOOL LoadPropertyPage(int which, CPropertyPage** page) {
  if (which != 0) return FALSE;
  CResourceSwitch resources(TodoResourceModule());
  *page = new CTodoConfigPage;
  return TRUE;
}

SKARN_EXPORT_C UINT GetDllPriority() {
  return 1;
}

SKARN_EXPORT_C BOOL GetPimDispatch(IDispatch* application, IDispatch** pim) {
  HoldTodoHostApplication(application);
  IDispatch* created = CreateTodoPim();
  if (pim) *pim = created;
  HoldTodoPim(created);
  if (created && !pim) created->Release();
  return created ? TRUE : FALSE;
}

// Nothing is examined: the To Do file has no consistency check.
SKARN_EXPORT_C BOOL CheckDatFileConsistency(int, int*, CString*) {
  return 1;
}

SKARN_EXPORT_C HRESULT DllRegisterServer() {
  return _Module.RegisterServer(TRUE);
}

SKARN_EXPORT_C HRESULT DllUnregisterServer() {
  return _Module.UnregisterServer(TRUE);
}
