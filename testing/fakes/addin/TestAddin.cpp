// TestAddin.dll: a desktop add-in for the host's tests. At initialisation it registers the
// commands its control lists through the application's AddinManager (by name, as a script
// would), and it records each call into the control. Built also without the add-in marker in
// its version record (TestAddinUnmarked.dll).
#include <string>
#include <vector>

#include "deskapp/AddinInterfaces.h"
#include "platform/base/Export.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/Resources.h"
#include "platform/com/Atl.h"
#include "testing/fakes/addin/TestAddinControl.h"

// The same GUID appears in kScript's ForceRemove key, so the two must change together.
inline constexpr CLSID CLSID_TestAddin = skarn::com::MakeGuid("6B0C9E50-3D7A-4F21-9C4E-5A1D2B3C4D01");

// The object map is set up in DllMain, and the module's lock count decides DllCanUnloadNow.
CComModule _Module;

namespace {

using skarn::testing::TestAddinCommandSpec;
using skarn::testing::TestAddinControl;

// Every object in the add-in reads its behaviour from, and records into, this one shared control.
TestAddinControl& Control() {
  return TestAddinControl::get();
}

// Formats the code as unsigned hex, so S_OK gives "0x0"; 16 chars fit "0x", eight digits and the
// NUL.
std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(hr));
  return text;
}

// A late-bound call by name; `args` in their written order.
HRESULT CallByName(IDispatch* target, const char* name, WORD flags, std::vector<VARIANT> args,
                   VARIANT* result) {
  if (!target) return E_POINTER;
  std::u16string wide = skarn::com::Utf8ToUtf16(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = 0;
  HRESULT hr = target->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  // IDispatch::Invoke expects rgvarg with the last argument first, so {a, b, c} is passed as c, b,
  // a.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // Only positional arguments are passed: there are no named-argument ids and their count is 0.
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // The VARIANTs are shallow copies; their strings stay owned by the caller's vector, which
  // FreeTexts releases.
  return target->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
}

VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT Text(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  // The BSTR belongs to this VARIANT until FreeTexts clears it after the call.
  v.bstrVal = SysAllocString(skarn::com::Utf8ToUtf16(text).c_str());
  return v;
}

VARIANT Unknown(IUnknown* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  // No AddRef is taken: the VARIANT only borrows `object`, and FreeTexts skips it, so the caller
  // keeps its own reference.
  v.punkVal = object;
  return v;
}

VARIANT LongOut(LONG* out) {
  VARIANT v;
  VariantInit(&v);
  // A by-reference VARIANT: the callee writes through plVal into *out, which is how the
  // four-argument AddAddinCommand returns the id.
  v.vt = VT_I4 | VT_BYREF;
  v.plVal = out;
  return v;
}

// Clears only BSTR variants, so integers, by-reference values and borrowed IUnknown pointers never
// lose a reference that was never added.
void FreeTexts(std::vector<VARIANT>& args) {
  for (VARIANT& v : args)
    if (v.vt == VT_BSTR) VariantClear(&v);
}

// A method call with no result; the argument strings are freed whether or not the call succeeds.
HRESULT Call(IDispatch* target, const char* name, std::vector<VARIANT> args) {
  HRESULT hr = CallByName(target, name, DISPATCH_METHOD, args, nullptr);
  FreeTexts(args);
  return hr;
}

}  // namespace

// A command: runs by recording its name (or throwing).
class CTestCommand
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IDesktopCommand, &IDesktopCommand::kIID, &LIBID_AddinInterfacesLib> {
 public:
  BEGIN_COM_MAP(CTestCommand)
  COM_INTERFACE_ENTRY(IDesktopCommand)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    // FinalConstruct counts the object into liveObjects and FinalRelease counts it out, so a test
    // can see whether every object was released.
    ++Control().liveObjects;
    return S_OK;
  }
  void FinalRelease() { --Control().liveObjects; }

  STDMETHOD(OnCommand)() override {
    // The call is recorded before the test's hook runs and before any throw, so it appears in the
    // record even when the command fails.
    Control().record("OnCommand " + m_spec.name);
    if (Control().duringCommand) Control().duringCommand();
    // The exception is not caught here; it propagates out of OnCommand to the caller.
    if (m_spec.throws) throw std::runtime_error("the test command fails");
    return S_OK;
  }

  // Register fills this right after creation; until then the name is empty.
  TestAddinCommandSpec m_spec{""};
};

// An object that is not a command: it answers IDispatch only.
class CNotACommand
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IDesktopCommand, &IDesktopCommand::kIID, &LIBID_AddinInterfacesLib> {
 public:
  // The map lists only IDispatch, so QueryInterface for IDesktopCommand fails even though the
  // class derives from it.
  BEGIN_COM_MAP(CNotACommand)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  HRESULT FinalConstruct() {
    ++Control().liveObjects;
    return S_OK;
  }
  void FinalRelease() { --Control().liveObjects; }
  STDMETHOD(OnCommand)() override { return E_UNEXPECTED; }
};

// A sink of the application's events: records each one by its dispatch id.
class CApplicationSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  // The event interface id also maps to this IDispatch, so a connection that asks for
  // _IApplicationEvents receives this sink.
  BEGIN_COM_MAP(CApplicationSink)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(kApplicationEvents, IDispatch)
  END_COM_MAP()

  // The application's event interface (_IApplicationEvents).
  static constexpr IID kApplicationEvents = skarn::com::MakeGuid("E1998732-7C8B-11D5-81FC-00C04FA03755");

  // Without type info, events reach the sink only as dispatch ids through Invoke.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    // The arguments are ignored and only the id is recorded, e.g. "event 3".
    Control().record("event " + std::to_string(id));
    return S_OK;
  }
};

class CTestAddin : public CComObjectRootEx<CComSingleThreadModel>,
                   public CComCoClass<CTestAddin, &CLSID_TestAddin>,
                   public IDispatchImpl<IDesktopAddin, &IDesktopAddin::kIID, &LIBID_AddinInterfacesLib> {
 public:
  // Resource id 1 is the REGISTRY entry in kResources below.
  DECLARE_REGISTRY_RESOURCEID(1)
  BEGIN_COM_MAP(CTestAddin)
  COM_INTERFACE_ENTRY(IDesktopAddin)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    ++Control().liveObjects;
    return S_OK;
  }
  void FinalRelease() { --Control().liveObjects; }

  STDMETHOD(GetFrameworkVersion)(LONG* plVersion) override {
    Control().record("GetFrameworkVersion");
    if (plVersion) *plVersion = 2;
    return S_OK;
  }

  STDMETHOD(OnInitialize)
  (IDispatch* pUnk, LONG dwCookie, LONG dwDesktopVersion, LONG lParam, LONG* pbSuccess) override {
    // A null pbSuccess is recorded as -1.
    Control().record("OnInitialize " + std::to_string(dwDesktopVersion) + " " + std::to_string(lParam) + " " +
                     std::to_string(pbSuccess ? *pbSuccess : -1));
    Control().cookie = dwCookie;
    VARIANT manager;
    VariantInit(&manager);
    // Commands are registered only when the AddinManager property get succeeds and yields an
    // IDispatch; otherwise initialisation carries on with no commands.
    if (SUCCEEDED(CallByName(pUnk, "AddinManager", DISPATCH_PROPERTYGET, {}, &manager)) &&
        manager.vt == VT_DISPATCH)
      for (const TestAddinCommandSpec& spec : Control().commands) Register(manager.pdispVal, dwCookie, spec);
    // Releases the manager reference that the property get returned.
    VariantClear(&manager);
    if (Control().listensToApplication) Listen(pUnk);
    // Both outcomes come from the control, which the test sets before the add-in loads.
    if (pbSuccess) *pbSuccess = Control().initializeSuccess;
    return Control().initializeResult;
  }

  STDMETHOD(OnUninitialize)() override {
    Control().record("OnUninitialize");
    // Unadvise is called only if Listen succeeded; the application reference is then dropped, so
    // the add-in holds nothing of the host afterwards.
    if (m_application && m_sinkCookie) Call(m_application, "EventsUnadvise", {Long(m_sinkCookie)});
    m_application.Release();
    m_sinkCookie = 0;
    return S_OK;
  }
  STDMETHOD(ShowAboutBox)(LONG) override { return S_OK; }
  STDMETHOD(ShowProperties)(LONG) override { return S_OK; }

 private:
  void Listen(IDispatch* application) {
    CComObject<CApplicationSink>* sink = nullptr;
    // If the sink cannot be made, the add-in simply does not listen.
    if (FAILED(CComObject<CApplicationSink>::CreateInstance(&sink))) return;
    // `held` owns a reference only for this call, so afterwards the sink lives on only through
    // references the application took.
    CComPtr<IUnknown> held(sink->GetUnknown());
    VARIANT cookie;
    VariantInit(&cookie);
    if (SUCCEEDED(CallByName(application, "EventsAdvise", DISPATCH_METHOD, {Unknown(held)}, &cookie)) &&
        cookie.vt == VT_I4) {
      m_application = application;
      m_sinkCookie = cookie.lVal;
    }
  }

  void Register(IDispatch* manager, LONG cookie, const TestAddinCommandSpec& spec) {
    CComPtr<IUnknown> object;
    // offersCommand chooses between an object that answers IDesktopCommand and one that answers
    // IDispatch only.
    if (spec.offersCommand) {
      CComObject<CTestCommand>* command = nullptr;
      CComObject<CTestCommand>::CreateInstance(&command);
      command->m_spec = spec;
      object = command->GetUnknown();
    } else {
      CComObject<CNotACommand>* plain = nullptr;
      CComObject<CNotACommand>::CreateInstance(&plain);
      object = plain->GetUnknown();
    }
    LONG id = 0;
    HRESULT hr = S_OK;
    // The two call forms differ: three arguments with the id as the result, or four with the id
    // written through LongOut.
    if (spec.idAsResult) {
      std::vector<VARIANT> args{Long(cookie), Text(spec.name), Unknown(object)};
      VARIANT result;
      VariantInit(&result);
      hr = CallByName(manager, "AddAddinCommand", DISPATCH_METHOD, args, &result);
      FreeTexts(args);
      // A successful call whose result is not an I4 records the id as -1.
      if (SUCCEEDED(hr)) id = result.vt == VT_I4 ? result.lVal : -1;
      VariantClear(&result);
    } else {
      hr = Call(manager, "AddAddinCommand", {Long(cookie), Text(spec.name), Unknown(object), LongOut(&id)});
    }
    // For example, name "Open", S_OK and id 7 give "AddAddinCommand Open 0x0 7".
    Control().record("AddAddinCommand " + spec.name + " " + Hex(hr) + " " + std::to_string(id));
    // A failed registration sends neither details nor context-menu info.
    if (FAILED(hr)) return;
    // Details are sent when the text or the bitmap is non-empty, with the bitmap passed before the
    // text.
    if (!spec.text.empty() || !spec.bitmapFile.empty())
      Call(manager, "AddAddinCommandDetailsVb",
           {Long(id), Text(spec.bitmapFile), Text(spec.text), Long(spec.supportedApps)});
    // Context-menu info is sent only for a non-zero creator.
    if (spec.contextCreator)
      Call(manager, "SetAddinCommandContextMenuInfo",
           {Long(id), Long(spec.contextCreator), Text(spec.selectedText), Text(spec.unselectedText)});
  }

  CComPtr<IDispatch> m_application;
  LONG m_sinkCookie = 0;
};

namespace {

// The ATL registrar replaces %MODULE% with the module path; NoRemove keeps the CLSID key on
// unregister, and ForceRemove replaces the add-in's own key.
constexpr char kScript[] = R"(HKCR
{
	NoRemove CLSID
	{
		ForceRemove {6B0C9E50-3D7A-4F21-9C4E-5A1D2B3C4D01} = s 'Skarn test add-in'
		{
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
}
)";

// The size leaves out the string's terminating NUL.
constexpr skarn::res::Resource kResources[] = {
    skarn::res::Resource{"REGISTRY", 1, kScript, sizeof kScript - 1},
};
constexpr skarn::res::Table kTable{{}, kResources};

}  // namespace

SKARN_RESOURCES(kTable)

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_TestAddin, CTestAddin)
END_OBJECT_MAP()

SKARN_EXPORT_C BOOL DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // The module must be initialised with the object map before any class object is asked for.
    _Module.Init(ObjectMap, hInstance);
    char path[1024] = {};
    ::GetModuleFileName(hInstance, path, sizeof path);
    std::string name = path;
    // Keeps only the part after the last slash or backslash; with neither, npos + 1 wraps to 0 and
    // the whole path is kept.
    Control().record("load " + name.substr(name.find_last_of("/\\") + 1));
  }
  if (reason == DLL_PROCESS_DETACH) _Module.Term();
  return TRUE;
}

SKARN_EXPORT_C HRESULT DllCanUnloadNow() {
  // The DLL may unload only when no objects or locks remain.
  return _Module.GetLockCount() == 0 ? S_OK : S_FALSE;
}

SKARN_EXPORT_C HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return _Module.GetClassObject(rclsid, riid, ppv);
}

SKARN_EXPORT_C HRESULT DllRegisterServer() {
  // Registration is recorded before the registry script runs.
  Control().record("DllRegisterServer");
  return _Module.RegisterServer(FALSE);
}

SKARN_EXPORT_C HRESULT DllUnregisterServer() {
  return _Module.UnregisterServer(FALSE);
}
