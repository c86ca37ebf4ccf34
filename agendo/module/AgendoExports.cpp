// The Date Book module's entry points: library attach and detach (language library, resource
// chain, COM module), the module interface the desktop binds, and self-registration of the type
// library "TuvoAgendo". Built into the module itself, not into AgendoCore.
#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/dialogs/CDateDialogs.h"
#include "agendo/module/AgendoModule.h"
#include "agendo/module/AgendoResource.h"
#include "agendo/module/AgendoTypeLibrary.h"
#include "alerts/alertapp/interfaces/AlertAppInterfaces.h"
#include "agendo/module/CDateConfigPage.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/module/DateDocServices.h"
#include "agendo/module/DateModuleHooks.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/DatePaneFactory.h"
#include "agendo/views/GridWindows.h"
#include "platform/base/Export.h"
#include "platform/mfc/MFC.h"
#include "sharekit/ModuleExports.h"

// ATL module object for the library; DllMain hands it to the shared ModuleDllMain, and the two
// registration exports call its RegisterServer and UnregisterServer with TRUE, so the type library
// is registered or removed along with the empty object map below.
CComModule _Module;

namespace {

SKARN_RESOURCES(AgendoResourceTable())

BEGIN_OBJECT_MAP(ObjectMap)
END_OBJECT_MAP()

const skarn::com::TypeLibRegistration g_typeLibrary(TuvoAgendoLib());
// The alarm application's interfaces and those of the alarm source cross processes through these.
const skarn::com::TypeLibRegistration g_alertAppLibrary(AlertAppLib(),
                                                        skarn::com::TypeLibRegistration::Role::Used);
// Like the alarm application library above, this one is marked Role::Used, unlike the module's own
// TuvoAgendo library, which takes the default role.
const skarn::com::TypeLibRegistration g_alarmSourceLibrary(AlarmSourceLib(),
                                                           skarn::com::TypeLibRegistration::Role::Used);

// Resource IDs the shared module helpers read: the document template, the short and menu name
// strings and four bitmaps. LoadDllText, LoadDllBitmap and GetDllBitmapResource pick entries from
// these with their `which` argument.
constexpr skarn::modules::ModuleTraits kTraits{
    IDR_DATE_DOC_TEMPLATE,
    IDS_DATE_SHORT_NAME,
    IDS_DATE_MENU_NAME,
    {IDB_DATE_BAR_0, IDB_DATE_BAR_1, IDB_DATE_BAR_2, IDB_DATE_BAR_3}};

// Instance that bitmaps and property pages load from: the language library when it loaded,
// otherwise the module's own instance, so this is not null.
HINSTANCE ModuleResources() {
  return skarn::agendo::library().resourceModule();
}

}  // namespace

SKARN_EXPORT_C BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Also passes UnregisterDateViewClasses to the shared routine, the counterpart of the
  // RegisterDateViewClasses call made in InitDLL.
  return skarn::modules::ModuleDllMain(skarn::agendo::library(), _Module, ObjectMap, &LIBID_TuvoAgendo,
                                       instance, reason, UnregisterDateViewClasses);
}

namespace {
// The Date Book's dialogs, as the data side asks for them.
CDateDialogs g_dateDialogs;
}  // namespace

// Creates the document and view through the shared helper, then wires up the module. On failure it
// returns FALSE before anything is set, so GetDateDoc stays null.
SKARN_EXPORT_C BOOL InitDLL(CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  auto made = skarn::modules::InitModule<CDateDoc, CDateView>(kTraits, outTemplate, parent, viewId);
  if (!made) return FALSE;
  // Set first so that every later step, and every object-model call, finds the new document and
  // view through GetDateDoc and GetDateView.
  SetDateDocAndView(made.document, made.view);
  ResetCalendarOptions();
  // Overwrites the week start and workday start that ResetCalendarOptions just set with the host's
  // values; SetRepeatInfo later passes g_nWeekStart to weekly rules.
  GetHostCalendarOptions(&g_nWeekStart, &g_nWorkDayBegins);
  RegisterDateViewClasses();
  RegisterDatePanes();
  InstallDateXportServices();
  g_pDateDialogs = &g_dateDialogs;
  // Alarms start last, once the document, view classes, services and dialogs are all in place.
  StartDateAlarms();
  return TRUE;
}

// Undoes InitDLL in reverse: alarms stop while the document is still reachable, and the dialogs
// pointer is cleared only if it still points at this module's instance.
SKARN_EXPORT_C void TermDLL() {
  StopDateAlarms();
  if (g_pDateDialogs == &g_dateDialogs) g_pDateDialogs = nullptr;
  // After this, CAgendoEvent::Record returns null, so calls on event objects still held by scripts
  // fail with errRecordAlreadyDeleted.
  SetDateDocAndView(nullptr, nullptr);
}

SKARN_EXPORT_C BOOL LoadDllText(int which, CString* text) {
  return skarn::modules::LoadModuleText(kTraits, which, text, LoadModuleString);
}

SKARN_EXPORT_C BOOL LoadDllBitmap(int which, CBitmap* bitmap) {
  return skarn::modules::LoadModuleBitmap(kTraits, ModuleResources(), which, bitmap);
}

SKARN_EXPORT_C int GetDllBitmapResource(int which) {
  return skarn::modules::ModuleBitmapResource(kTraits, which);
}

SKARN_EXPORT_C BOOL LoadPropertyPage(int which, CPropertyPage** page) {
  return skarn::modules::LoadModulePage<CDateConfigPage>(ModuleResources(), which, page);
}

SKARN_EXPORT_C UINT GetDllPriority() {
  return 2;
}

// Keeps one reference to the host's application object, which every object's get_Application hands
// out, and gives the caller a newly created Pim object. Always returns TRUE.
SKARN_EXPORT_C BOOL GetPimDispatch(IDispatch* application, IDispatch** pim) {
  skarn::modules::HeldModuleObjects& held = AgendoHeldObjects();
  held.application.Hold(application);
  held.HandOverPim(CreateAgendoPim(), pim);
  return TRUE;
}

// FALSE when there is no document or it has no table; otherwise the document's own check decides,
// with the repair flag, count and message passed straight through.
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
