// DateAlarmSource.dll: the module object, the registry scripts and the in-process server entries.
#include "datealarmsource/DateAlarmSource.h"
#include "platform/base/Export.h"
#include "platform/base/Modules.h"
#include "platform/base/Resources.h"

// The one module object of the DLL. DllMain gives it the object map and the instance on attach,
// and every other export forwards to it.
CComModule _Module;

namespace {

// A registrar script for the add-in class. It maps the ProgID to the class id and registers the
// class id as an apartment-threaded in-process server. When the script runs, %MODULE% is replaced
// by this DLL's path.
constexpr char kSourceScript[] = R"(HKCR
{
	DateAlarmSource.Addin = s 'Date Book alarm source'
	{
		CLSID = s '{6F1D3A40-5C2B-4E7A-9B61-2D8E4C0A7F65}'
	}
	NoRemove CLSID
	{
		ForceRemove {6F1D3A40-5C2B-4E7A-9B61-2D8E4C0A7F65} = s 'Date Book alarm source'
		{
			ProgID = s 'DateAlarmSource.Addin'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
}
)";

constexpr char kNotifyScript[] = R"(HKCR
{
	DateAlarmSource.Notify = s 'Date Book alarm notification'
	{
		CLSID = s '{6F1D3A41-5C2B-4E7A-9B61-2D8E4C0A7F65}'
	}
	NoRemove CLSID
	{
		ForceRemove {6F1D3A41-5C2B-4E7A-9B61-2D8E4C0A7F65} = s 'Date Book alarm notification'
		{
			ProgID = s 'DateAlarmSource.Notify'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
}
)";

// Both scripts are stored under the resource type "REGISTRY", with ids 1 and 2. Each size leaves
// out the terminating NUL of the raw string, which is why one is subtracted from sizeof.
constexpr skarn::res::Resource kResources[] = {
    skarn::res::Resource{"REGISTRY", 1, kSourceScript, sizeof kSourceScript - 1},
    skarn::res::Resource{"REGISTRY", 2, kNotifyScript, sizeof kNotifyScript - 1},
};
constexpr skarn::res::Table kTable{{}, kResources};

}  // namespace

SKARN_RESOURCES(kTable)

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_DateAlarmSource, CDateAlarmSource)
OBJECT_ENTRY(CLSID_DateAlarmNotify, CDateAlarmNotify)
END_OBJECT_MAP()

SKARN_EXPORT_C BOOL DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {
  // Init runs on process attach and Term on detach. Thread attach and detach do nothing, and the
  // function returns TRUE for every reason.
  if (reason == DLL_PROCESS_ATTACH) _Module.Init(ObjectMap, hInstance);
  if (reason == DLL_PROCESS_DETACH) _Module.Term();
  return TRUE;
}

SKARN_EXPORT_C HRESULT DllCanUnloadNow() {
  // The DLL may be unloaded only while no objects or locks are outstanding. Any other count
  // answers S_FALSE.
  return _Module.GetLockCount() == 0 ? S_OK : S_FALSE;
}

SKARN_EXPORT_C HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return _Module.GetClassObject(rclsid, riid, ppv);
}

SKARN_EXPORT_C HRESULT DllRegisterServer() {
  // FALSE registers only the scripts' keys, with no type library. Unregistering below mirrors
  // this.
  return _Module.RegisterServer(FALSE);
}

SKARN_EXPORT_C HRESULT DllUnregisterServer() {
  return _Module.UnregisterServer(FALSE);
}
