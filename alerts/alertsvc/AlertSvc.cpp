// The alarm service library: module object, type library, registry script and the in-process
// server entry points.
#include "alerts/alertsvc/CAlarmService.h"
#include "platform/base/Export.h"
#include "platform/base/Modules.h"
#include "platform/base/Resources.h"

// The module object used by the entry points below and by the service for its module instance;
// Init and Term bracket its use.
CComModule _Module;

namespace {

constexpr UINT IDS_PROJNAME = 100;

// Registered under CAlarmService::kRegistryScriptId: both program identifiers name the class
// identifier, ForceRemove replaces the class key's contents, and the in-process server is marked
// Apartment to match the object's single-threaded model.
constexpr char kAlarmServiceScript[] = R"(HKCR
{
	AlertSvr.AlarmService.1 = s 'AlarmService Class'
	{
		CLSID = s '{3193996D-1AC8-11D4-80CC-00C04FA03755}'
	}
	AlertSvr.AlarmService = s 'AlarmService Class'
	{
		CLSID = s '{3193996D-1AC8-11D4-80CC-00C04FA03755}'
		CurVer = s 'AlertSvr.AlarmService.1'
	}
	NoRemove CLSID
	{
		ForceRemove {3193996D-1AC8-11D4-80CC-00C04FA03755} = s 'AlarmService Class'
		{
			ProgID = s 'AlertSvr.AlarmService.1'
			VersionIndependentProgID = s 'AlertSvr.AlarmService'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			'TypeLib' = s '{3193995F-1AC8-11D4-80CC-00C04FA03755}'
		}
	}
}
)";

constexpr skarn::res::String kStrings[] = {
    {IDS_PROJNAME, "AlertSvr"},
};
// The size leaves out the literal's terminating null, which sizeof counts.
constexpr skarn::res::Resource kResources[] = {
    skarn::res::Resource{"REGISTRY", CAlarmService::kRegistryScriptId, kAlarmServiceScript,
                         sizeof kAlarmServiceScript - 1},
};
constexpr skarn::res::Table kTable{kStrings, kResources};

const skarn::com::InterfaceDesc& DescribeIAlarmService() {
  using skarn::com::Param;
  // Built once on first call and returned by reference, so the type library and its class entry
  // share one description; dispatch ids 1 to 6 follow the interface's method order.
  static const auto desc =
      skarn::com::InterfaceBuilder<IAlarmService>("IAlarmService")
          .Help("IAlarmService Interface")
          .Method<&IAlarmService::Start>(1, "Start")
          .Help("method Start")
          .Method<&IAlarmService::Stop>(2, "Stop")
          .Help("method Stop")
          .Method<&IAlarmService::SetTask>(3, "SetTask", {Param("idTask"), Param("dwSeconds")})
          .Help("method SetTask")
          .Method<&IAlarmService::RemoveTask>(4, "RemoveTask", {Param("idTask"), Param("dwSeconds")})
          .Help("method RemoveTask")
          .Method<&IAlarmService::SetTaskEx>(5, "SetTaskEx", {Param("idTask"), Param("dt", VT_DATE)})
          .Help("method SetTaskEx")
          .Method<&IAlarmService::HandleTimeChange>(6, "HandleTimeChange")
          .Help("method HandleTimeChange")
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIAlarmServiceEvents() {
  using skarn::com::Param;
  // The event interface has one method, which Fire_OnAlarmTriggered calls with this dispatch id
  // and one VT_I4 argument.
  static const auto desc = skarn::com::DispInterfaceBuilder(DIID__IAlarmServiceEvents, "_IAlarmServiceEvents")
                               .Help("_IAlarmServiceEvents Interface")
                               .Method(DISPID_OnAlarmTriggered, "OnAlarmTriggered", {Param("idEvent", VT_I4)})
                               .Help("method OnAlarmTriggered")
                               .Build();
  return desc;
}

const skarn::com::TypeLibDesc& AlertSvrLib() {
  // Version 1.0 of the library; it lists both interfaces and one class entry that names them.
  static const skarn::com::TypeLibDesc lib{LIBID_ALERTSVRLib,
                                           "ALERTSVRLib",
                                           1,
                                           0,
                                           0,
                                           "AlertSvr 1.0 Type Library",
                                           {&DescribeIAlarmService(), &DescribeIAlarmServiceEvents()},
                                           {{CLSID_AlarmService, "AlarmService", "AlarmService Class",
                                             &DescribeIAlarmService(), &DescribeIAlarmServiceEvents()}}};
  return lib;
}

// Built with the library's other statics, so the three describing functions first run then.
const skarn::com::TypeLibRegistration s_typeLib(AlertSvrLib());

}  // namespace

// Supplies the registry resource that DECLARE_REGISTRY_RESOURCEID(kRegistryScriptId) names.
SKARN_RESOURCES(kTable)

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_AlarmService, CAlarmService)
END_OBJECT_MAP()

SKARN_EXPORT_C BOOL DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {
  // Thread attach and detach are ignored; every reason returns TRUE, so loading never fails here.
  if (reason == DLL_PROCESS_ATTACH) _Module.Init(ObjectMap, hInstance, &LIBID_ALERTSVRLib);
  if (reason == DLL_PROCESS_DETACH) _Module.Term();
  return TRUE;
}

SKARN_EXPORT_C HRESULT DllCanUnloadNow() {
  // S_FALSE while any object or lock holds the module, so the library, which holds the service
  // window procedure, stays loaded.
  return _Module.GetLockCount() == 0 ? S_OK : S_FALSE;
}

SKARN_EXPORT_C HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  // Only classes in ObjectMap are served, and CAlarmService is its one entry.
  return _Module.GetClassObject(rclsid, riid, ppv);
}

// Writes the registry script and registers the type library.
SKARN_EXPORT_C HRESULT DllRegisterServer() {
  return _Module.RegisterServer(TRUE);
}

// Removes the registry entries and the type library.
SKARN_EXPORT_C HRESULT DllUnregisterServer() {
  return _Module.UnregisterServer(TRUE);
}
