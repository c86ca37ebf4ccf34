// The Date Book module's entry points: library attach and detach (language library, resource
// chain, COM module), the module interface the desktop binds, and self-registration of the type
// library "TuvoAgendo". Built into the module itself, not into AgendoCore.
#include <memory>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/dialogs/CDateDialogs.h"
#include "agendo/module/AgendoModule.h"
#include "agendo/module/AgendoResource.h"
#include "agendo/module/AgendoTypeLibrary.h"
#include "alerts/alertapp/interfaces/AlertAppInterfaces.h"
#include "agendo/module/CDateConfigPage.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/module/DateModuleHooks.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/DatePaneFactory.h"
#include "agendo/views/GridWindows.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "platform/base/Export.h"
#include "platform/mfc/MFC.h"

CComModule _Module;

namespace {

SKARN_RESOURCES(AgendoResourceTable())

BEGIN_OBJECT_MAP(ObjectMap)
END_OBJECT_MAP()

BOOL g_bComModuleInitialised = FALSE;

const skarn::com::TypeLibRegistration g_typeLibrary(TuvoAgendoLib());
// The alarm application's interfaces and those of the alarm source cross processes through these.
const skarn::com::TypeLibRegistration g_alertAppLibrary(AlertAppLib(),
                                                        skarn::com::TypeLibRegistration::Role::Used);
const skarn::com::TypeLibRegistration g_alarmSourceLibrary(AlarmSourceLib(),
                                                           skarn::com::TypeLibRegistration::Role::Used);

constexpr UINT kBarBitmaps[] = {IDB_DATE_BAR_0, IDB_DATE_BAR_1, IDB_DATE_BAR_2, IDB_DATE_BAR_3};
constexpr DWORD kViewStyle = WS_CHILD | WS_BORDER;

// The held host and Pim objects are released with the library's static objects.
struct HeldObjectsRelease {
  ~HeldObjectsRelease() { ReleaseHeldObjects(); }
} g_heldObjectsRelease;

HINSTANCE ModuleResources() {
  return skarn::agendo::library().resourceModule();
}

}  // namespace

SKARN_EXPORT_C BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    skarn::agendo::library().attach();
    g_bComModuleInitialised = TRUE;
    _Module.Init(ObjectMap, instance, &LIBID_TuvoAgendo);
  } else if (reason == DLL_PROCESS_DETACH) {
    UnregisterDateViewClasses();
    skarn::agendo::library().detach();
    if (g_bComModuleInitialised) _Module.Term();
    g_bComModuleInitialised = FALSE;
  }
  return TRUE;
}

namespace {
// The Date Book's dialogs, as the data side asks for them.
CDateDialogs g_dateDialogs;
}  // namespace

SKARN_EXPORT_C BOOL InitDLL(CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  *outTemplate = nullptr;
  auto docTemplate = std::make_unique<CSingleDocTemplate>(IDR_DATE_DOC_TEMPLATE, RUNTIME_CLASS(CDateDoc),
                                                          RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CDateView));
  auto view = std::make_unique<CDateView>();
  auto doc = std::make_unique<CDateDoc>();
  CCreateContext context;
  context.m_pCurrentDoc = doc.get();
  if (!view->Create(nullptr, nullptr, kViewStyle, CRect(0, 0, 0, 0), parent, viewId, &context)) return FALSE;
  // The view window owns its object from here on, the template the document.
  CDateView* createdView = view.release();
  docTemplate->AddDocument(doc.get());
  SetDateDocAndView(doc.release(), createdView);
  GetHostCalendarOptions(&g_nWeekStart, &g_nWorkDayBegins);
  RegisterDateViewClasses();
  RegisterDatePanes();
  g_pDateDialogs = &g_dateDialogs;
  StartDateAlarms();
  *outTemplate = docTemplate.release();
  return TRUE;
}

SKARN_EXPORT_C int TermDLL() {
  StopDateAlarms();
  if (g_pDateDialogs == &g_dateDialogs) g_pDateDialogs = nullptr;
  SetDateDocAndView(nullptr, nullptr);
  return 0;
}

SKARN_EXPORT_C BOOL LoadDllText(int which, CString* text) {
  if (which != 0 && which != 1) return FALSE;
  CResourceSwitch resources(ModuleResources());
  return text->LoadString(which == 0 ? IDS_DATE_SHORT_NAME : IDS_DATE_MENU_NAME);
}

SKARN_EXPORT_C BOOL LoadDllBitmap(int which, CBitmap* bitmap) {
  if (which < 0 || which > 3) return FALSE;
  CResourceSwitch resources(ModuleResources());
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
  CResourceSwitch resources(ModuleResources());
  *page = new CDateConfigPage;
  return TRUE;
}

SKARN_EXPORT_C UINT GetDllPriority() {
  return 2;
}

SKARN_EXPORT_C BOOL GetPimDispatch(IDispatch* application, IDispatch** pim) {
  HoldHostApplication(application);
  IDispatch* created = CreateAgendoPim();
  if (pim) *pim = created;
  HoldAgendoPim(created);
  if (created && !pim) created->Release();
  return TRUE;
}

SKARN_EXPORT_C BOOL CheckDatFileConsistency(int repair, int* count, CString* message) {
  CDateDoc* doc = GetDateDoc();
  if (!doc || !doc->GetDateTable()) return FALSE;
  return doc->CheckConsistency(doc->GetDateTable(), repair, count, message);
}

SKARN_EXPORT_C HRESULT DllRegisterServer() {
  return _Module.RegisterServer(TRUE);
}

SKARN_EXPORT_C HRESULT DllUnregisterServer() {
  return _Module.UnregisterServer(TRUE);
}
