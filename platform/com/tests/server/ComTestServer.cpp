// An in-process server as the system's own servers are written: a module object, one class with a
// dual interface and a registry script, and the four exports.
#include "platform/base/Export.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/Resources.h"
#include "platform/com/Atl.h"
#include "platform/com/tests/server/Greeter.h"

// The module object that DllMain initialises with the object map and the type library id.
CComModule _Module;

namespace {

// Registrar script: a versioned and a version-independent ProgID, and the CLSID key with
// InprocServer32 set to %MODULE%, apartment threading and the type library id of LIBID_GreeterLib.
// NoRemove keeps the shared CLSID key on unregistration, and ForceRemove deletes the class's own
// key.
constexpr char kGreeterScript[] = R"(HKCR
{
	ComTest.Greeter.1 = s 'Greeter Class'
	{
		CLSID = s '{8E0B0C11-3D4A-4B5C-9D6E-7F8091A2B3C4}'
	}
	ComTest.Greeter = s 'Greeter Class'
	{
		CLSID = s '{8E0B0C11-3D4A-4B5C-9D6E-7F8091A2B3C4}'
		CurVer = s 'ComTest.Greeter.1'
	}
	NoRemove CLSID
	{
		ForceRemove {8E0B0C11-3D4A-4B5C-9D6E-7F8091A2B3C4} = s 'Greeter Class'
		{
			ProgID = s 'ComTest.Greeter.1'
			VersionIndependentProgID = s 'ComTest.Greeter'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			'TypeLib' = s '{8E0B0C12-3D4A-4B5C-9D6E-7F8091A2B3C4}'
		}
	}
}
)";

// A REGISTRY resource with id 101, matching DECLARE_REGISTRY_RESOURCEID(101). The size leaves out
// the terminating NUL.
constexpr skarn::res::Resource kResources[] = {
    skarn::res::Resource{"REGISTRY", 101, kGreeterScript, sizeof kGreeterScript - 1},
};
constexpr skarn::res::Table kTable{{}, kResources};

// Greet has dispatch id 1 and returns its text. Count is the read-only property with id 2.
const skarn::com::InterfaceDesc& DescribeIGreeter() {
  using skarn::com::Param;
  static const auto desc = skarn::com::InterfaceBuilder<IGreeter>("IGreeter")
                               .Method<&IGreeter::Greet>(1, "Greet", {Param("name"), Param::Retval("text")})
                               .PropGet<&IGreeter::get_Count>(2, "Count", {Param("count")})
                               .Build();
  return desc;
}

const skarn::com::TypeLibDesc& GreeterLib() {
  // The library describes IGreeter and lists no class.
  static const skarn::com::TypeLibDesc lib{LIBID_GreeterLib,           "GreeterLib",          1, 0, 0,
                                           "Greeter 1.0 Type Library", {&DescribeIGreeter()}, {}};
  return lib;
}

const skarn::com::TypeLibRegistration s_typeLib(GreeterLib());

}  // namespace

SKARN_RESOURCES(kTable)

class CGreeter : public CComObjectRootEx<CComSingleThreadModel>,
                 public CComCoClass<CGreeter, &CLSID_Greeter>,
                 public IDispatchImpl<IGreeter, &IGreeter::kIID, &LIBID_GreeterLib> {
 public:
  DECLARE_REGISTRY_RESOURCEID(101)
  DECLARE_NOT_AGGREGATABLE(CGreeter)

  BEGIN_COM_MAP(CGreeter)
  COM_INTERFACE_ENTRY(IGreeter)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(Greet)(BSTR name, BSTR* text) override {
    // Counts Greet calls on this object only. Example: name "World" gives "Hello, World". Detach
    // gives the caller ownership of the new string.
    ++m_count;
    CComBSTR greeting(u"Hello, ");
    greeting.AppendBSTR(name);
    *text = greeting.Detach();
    return S_OK;
  }
  STDMETHOD(get_Count)(LONG* count) override {
    *count = m_count;
    return S_OK;
  }

 private:
  LONG m_count = 0;
};

// The map has one entry, so the class object of CLSID_Greeter is the only one GetClassObject can
// hand out.
BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_Greeter, CGreeter)
END_OBJECT_MAP()

SKARN_EXPORT_C BOOL DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {
  // Init runs on process attach and Term on detach. Other reasons are ignored and still return
  // TRUE.
  if (reason == DLL_PROCESS_ATTACH) _Module.Init(ObjectMap, hInstance, &LIBID_GreeterLib);
  if (reason == DLL_PROCESS_DETACH) _Module.Term();
  return TRUE;
}

SKARN_EXPORT_C HRESULT DllCanUnloadNow() {
  // Unloading is allowed only when the module's lock count, which covers its live objects and
  // locks, is 0.
  return _Module.GetLockCount() == 0 ? S_OK : S_FALSE;
}

SKARN_EXPORT_C HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return _Module.GetClassObject(rclsid, riid, ppv);
}

SKARN_EXPORT_C HRESULT DllRegisterServer() {
  // TRUE also registers the type library, alongside running the registry script. UnregisterServer
  // removes both the same way.
  return _Module.RegisterServer(TRUE);
}

SKARN_EXPORT_C HRESULT DllUnregisterServer() {
  return _Module.UnregisterServer(TRUE);
}
