/*
 * Tests apartment initialisation, class objects registered in the process, in-process server
 * registration through the registry, type-library lookup through the registry, and the registrar's
 * script language. The ApartmentTest fixture initialises a single-threaded apartment around each
 * test that uses it. The Apartment and Registrar tests run without it. The server tests load
 * ComTestServer.dll, call its exported registration functions, and check the registry keys those
 * functions write and remove.
 */
#include <gtest/gtest.h>

#include "platform/base/ModuleTable.h"
#include "platform/com/RegistryAccess.h"
#include "platform/com/tests/TestObjects.h"
#include "platform/com/tests/server/Greeter.h"

namespace {

namespace reg = skarn::com::reg;

class ApartmentTest : public ::testing::Test {
 protected:
  // Asserting S_OK also fails the test if the thread was already initialised, because that call
  // would return S_FALSE.
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }
};

TEST(Apartment, InitialisationIsCountedPerThread) {
  CComPtr<IUnknown> none;
  EXPECT_EQ(CoCreateInstance(CLSID_Calc, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&none)),
            CO_E_NOTINITIALIZED);
  // Each successful initialisation, S_OK or S_FALSE, needs its own CoUninitialize. The refused
  // change to a multithreaded apartment is not counted, so the two calls below balance the two
  // successes.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoCreateInstance(CLSID_Calc, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&none)),
            CO_E_NOTINITIALIZED);
}

TEST_F(ApartmentTest, ClassObjectsRegisteredInTheProcessServeCreation) {
  // The entry of all nulls ends the object map.
  static _ATL_OBJMAP_ENTRY map[] = {
      {&CLSID_Calc, CCalc::UpdateRegistry, CCalc::_ClassFactoryCreatorClass::CreateInstance,
       CCalc::_CreatorClass::CreateInstance, nullptr, 0, CCalc::GetObjectDescription},
      {nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr}};
  CComModule module;
  module.Init(map, nullptr);
  CComPtr<ICalc> calc;
  EXPECT_EQ(CoCreateInstance(CLSID_Calc, nullptr, CLSCTX_ALL, ICalc::kIID, reinterpret_cast<void**>(&calc)),
            REGDB_E_CLASSNOTREG);
  // Registered only for CLSCTX_LOCAL_SERVER, so CLSCTX_ALL finds it and CLSCTX_INPROC_SERVER below
  // does not.
  ASSERT_EQ(module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_Calc, nullptr, CLSCTX_ALL, ICalc::kIID, reinterpret_cast<void**>(&calc)),
            S_OK);
  LONG sum = 0;
  calc->Add(20, 22, &sum);
  EXPECT_EQ(sum, 42);
  calc.Release();
  EXPECT_EQ(CoCreateInstance(CLSID_Calc, nullptr, CLSCTX_INPROC_SERVER, ICalc::kIID,
                             reinterpret_cast<void**>(&calc)),
            REGDB_E_CLASSNOTREG)
      << "registered for another context";
  DWORD again = 0;
  CComPtr<IUnknown> cf;
  module.GetClassObject(CLSID_Calc, IID_IUnknown, reinterpret_cast<void**>(&cf));
  // A second registration of the same CLSID is refused while the module's registration is live.
  EXPECT_EQ(CoRegisterClassObject(CLSID_Calc, cf, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &again),
            CO_E_OBJISREG);
  module.RevokeClassObjects();
  // A cookie never handed out is refused.
  EXPECT_EQ(CoRevokeClassObject(12345), CO_E_OBJNOTREG);
  EXPECT_EQ(CoCreateInstance(CLSID_Calc, nullptr, CLSCTX_ALL, ICalc::kIID, reinterpret_cast<void**>(&calc)),
            REGDB_E_CLASSNOTREG);
  cf.Release();
  module.Term();
}

// The server module registers itself, is created through the registry, and unregisters again.
TEST_F(ApartmentTest, InProcessServerRegisteredInTheRegistry) {
  CComPtr<IDispatch> greeter;
  EXPECT_EQ(CoCreateInstance(CLSID_Greeter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&greeter)),
            REGDB_E_CLASSNOTREG);

  // Loaded by file name; the three registration functions are looked up as plain exports that take
  // no arguments.
  HMODULE server = LoadLibrary("ComTestServer.dll");
  ASSERT_NE(server, nullptr);
  auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllRegisterServer"));
  auto unregisterServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllUnregisterServer"));
  auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllCanUnloadNow"));
  ASSERT_TRUE(registerServer && unregisterServer && canUnload);
  ASSERT_EQ(registerServer(), S_OK);

  // Keys are built from the braced GUID text, as in CLSID\{...}.
  std::string clsidKey = "CLSID\\" + skarn::com::GuidToString(CLSID_Greeter);
  auto path = reg::ReadString(HKEY_CLASSES_ROOT, clsidKey + "\\InprocServer32");
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->ends_with("\\ComTestServer.dll")) << *path;
  // The second and third characters must be a drive colon and a backslash, as in C:\...
  EXPECT_EQ(path->substr(1, 2), ":\\") << "a Windows-form path";
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, clsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_TRUE(reg::KeyExists(HKEY_CLASSES_ROOT, clsidKey + "\\Programmable"));
  std::string libKey = "TypeLib\\" + skarn::com::GuidToString(LIBID_GreeterLib) + "\\1.0";
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, libKey), "Greeter 1.0 Type Library");
  // The type library's win32 entry names the same file as InprocServer32.
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, libKey + "\\0\\win32"), *path);
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, "Interface\\" + skarn::com::GuidToString(IGreeter::kIID)),
            "IGreeter");

  CLSID fromProgId{};
  // The version-independent ProgID resolves to the class, CLSIDFromString also accepts the
  // versioned ProgID, and the reverse lookup returns the versioned form.
  ASSERT_EQ(CLSIDFromProgID(u"ComTest.Greeter", &fromProgId), S_OK);
  EXPECT_EQ(fromProgId, CLSID_Greeter);
  ASSERT_EQ(CLSIDFromString(u"ComTest.Greeter.1", &fromProgId), S_OK);
  EXPECT_EQ(CLSIDFromString(u"No.Such.Class", &fromProgId), CO_E_CLASSSTRING);
  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_Greeter, &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), u"ComTest.Greeter.1");
  CoTaskMemFree(progId);

  ASSERT_EQ(CoCreateInstance(fromProgId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&greeter)),
            S_OK);
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"greet")};
  DISPID id = 0;
  ASSERT_EQ(greeter->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  CComVariant who(u"Ann");
  // One positional argument and no named ones.
  DISPPARAMS dp{&who, nullptr, 1, 0};
  CComVariant result;
  ASSERT_EQ(greeter->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(result.bstrVal), "Hello, Ann");
  // DllCanUnloadNow answers S_FALSE while an object from the server lives, and S_OK once that
  // object is released.
  EXPECT_EQ(canUnload(), S_FALSE) << "an object is alive";
  greeter.Release();
  EXPECT_EQ(canUnload(), S_OK);

  CComPtr<IUnknown> outer;
  CComPtr<IUnknown> aggregated;
  // CreateInstance leaves the new object with no references, and the pointer is stored straight
  // into outer.p. The AddRef gives outer the reference it will release.
  ASSERT_EQ(CComObject<CCalcSink>::CreateInstance(reinterpret_cast<CComObject<CCalcSink>**>(&outer.p)), S_OK);
  outer.p->AddRef();
  // Passing an outer unknown asks for aggregation, which the Greeter class refuses.
  EXPECT_EQ(CoCreateInstance(CLSID_Greeter, outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&aggregated)),
            CLASS_E_NOAGGREGATION);

  // Unregistering removes the class, ProgID, type-library and interface keys, but leaves the
  // shared CLSID key.
  ASSERT_EQ(unregisterServer(), S_OK);
  EXPECT_FALSE(reg::KeyExists(HKEY_CLASSES_ROOT, clsidKey));
  EXPECT_TRUE(reg::KeyExists(HKEY_CLASSES_ROOT, "CLSID")) << "the CLSID key itself stays";
  EXPECT_FALSE(reg::KeyExists(HKEY_CLASSES_ROOT, "ComTest.Greeter"));
  EXPECT_FALSE(reg::KeyExists(HKEY_CLASSES_ROOT, "TypeLib\\" + skarn::com::GuidToString(LIBID_GreeterLib)));
  EXPECT_FALSE(reg::KeyExists(HKEY_CLASSES_ROOT, "Interface\\" + skarn::com::GuidToString(IGreeter::kIID)));
  EXPECT_EQ(CoCreateInstance(CLSID_Greeter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&greeter)),
            REGDB_E_CLASSNOTREG);
  CoFreeUnusedLibraries();
  FreeLibrary(server);
}

TEST_F(ApartmentTest, TypeLibraryIsFoundThroughTheRegistry) {
  HMODULE server = LoadLibrary("ComTestServer.dll");
  ASSERT_NE(server, nullptr);
  auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllRegisterServer"));
  ASSERT_EQ(registerServer(), S_OK);
  FreeLibrary(server);
  // After FreeLibrary the server is gone from the process, so the type library below can only be
  // found through the registry.
  ASSERT_EQ(GetModuleHandle("ComTestServer.dll"), nullptr) << "the server is gone from the process";
  EXPECT_EQ(skarn::com::FindTypeLibDesc(LIBID_GreeterLib), nullptr);

  CComPtr<ITypeLib> lib;
  // Version 1.0 with locale 0 is looked up among the registered keys and loaded from the recorded
  // path.
  ASSERT_EQ(LoadRegTypeLib(LIBID_GreeterLib, 1, 0, 0, &lib), S_OK);
  CComPtr<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(IGreeter::kIID, &info), S_OK);
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"COUNT")};
  MEMBERID id = 0;
  EXPECT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
  // The member is found by its name written in capitals, and its member id is 2.
  EXPECT_EQ(id, 2);
  CComPtr<ITypeLib> missing;
  // A version never registered and a file that does not exist fail with distinct codes.
  EXPECT_EQ(LoadRegTypeLib(LIBID_GreeterLib, 2, 0, 0, &missing), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(LoadTypeLib(u"NoSuchServer.dll", &missing), TYPE_E_CANTLOADLIBRARY);

  // Loading the type library brought the server back into the process, so its export is found
  // through the handle of the loaded module.
  auto unregisterServer = reinterpret_cast<HRESULT (*)()>(
      GetProcAddress(GetModuleHandle("ComTestServer.dll"), "DllUnregisterServer"));
  ASSERT_TRUE(unregisterServer);
  EXPECT_EQ(unregisterServer(), S_OK);
  info.Release();
  lib.Release();
  // Releasing the last type-library reference unloads the server again.
  EXPECT_EQ(GetModuleHandle("ComTestServer.dll"), nullptr) << "released with the type library";
}

TEST(Registrar, ScriptsRegisterAndUnregisterByTheirKeywords) {
  skarn::com::Registrar registrar;
  // Every %MODULE% in a script string is replaced by this path.
  registrar.AddReplacement("MODULE", "C:\\bin\\x.dll");
  const char* script = R"(HKCU
{
  NoRemove Software
  {
    Keep = s 'kept'
    ForceRemove Mine = s 'It''s %MODULE% at 100%%'
    {
      val Count = d '0x10'
      val Blob = b '0aFF'
      Sub
    }
    Delete Old
  }
})";
  // These keys are written beforehand. Stale must be wiped by ForceRemove and Old\Deep by Delete,
  // while Other must survive Unregister because Software is NoRemove.
  reg::WriteString(HKEY_CURRENT_USER, "Software\\Mine\\Stale", "", "x");
  reg::WriteString(HKEY_CURRENT_USER, "Software\\Old\\Deep", "", "x");
  reg::WriteString(HKEY_CURRENT_USER, "Software\\Other", "", "y");
  ASSERT_EQ(registrar.Register(script), S_OK);
  // '' gives one quote, %% gives one percent sign, and %MODULE% gives the replacement.
  EXPECT_EQ(reg::ReadString(HKEY_CURRENT_USER, "Software\\Mine"), "It's C:\\bin\\x.dll at 100%");
  EXPECT_FALSE(reg::KeyExists(HKEY_CURRENT_USER, "Software\\Mine\\Stale")) << "ForceRemove replaces the key";
  EXPECT_TRUE(reg::KeyExists(HKEY_CURRENT_USER, "Software\\Mine\\Sub"));
  EXPECT_FALSE(reg::KeyExists(HKEY_CURRENT_USER, "Software\\Old"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Mine", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, count = 0, size = sizeof count;
  EXPECT_EQ(RegQueryValueEx(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  // d '0x10' stores the DWORD 16.
  EXPECT_EQ(count, 16u);
  BYTE blob[4] = {};
  size = sizeof blob;
  EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, blob, &size), ERROR_SUCCESS);
  // b '0aFF' is hex at two digits per byte, giving 0x0A and 0xFF.
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(blob[1], 0xFF);
  RegCloseKey(key);

  // Unregister removes the keys the script created, Keep among them, but not Software itself,
  // which is marked NoRemove.
  ASSERT_EQ(registrar.Unregister(script), S_OK);
  EXPECT_FALSE(reg::KeyExists(HKEY_CURRENT_USER, "Software\\Mine"));
  EXPECT_FALSE(reg::KeyExists(HKEY_CURRENT_USER, "Software\\Keep"));
  EXPECT_TRUE(reg::KeyExists(HKEY_CURRENT_USER, "Software\\Other")) << "NoRemove keeps what others wrote";
}

TEST(Registrar, ABadScriptChangesNothing) {
  skarn::com::Registrar registrar;
  const char* bad[] = {
      "HKCU { Software { A = s 'x' } ",           // unclosed block
      "HKCU { Software { A = s 'x } }",           // unterminated string
      "HKCU { Software { A = s '%UNKNOWN%' } }",  // no such replacement
      "HKXX { A }",                               // no such hive
      "HKCU { Software { A = q 'x' } }",          // no such value type
  };
  // Every script here must be refused with E_INVALIDARG and leave no Software\A behind, even those
  // whose fault comes after an A it could already have written.
  for (const char* script : bad) {
    EXPECT_EQ(registrar.Register(script), E_INVALIDARG) << script;
    EXPECT_FALSE(reg::KeyExists(HKEY_CURRENT_USER, "Software\\A")) << script;
  }
}

}  // namespace
