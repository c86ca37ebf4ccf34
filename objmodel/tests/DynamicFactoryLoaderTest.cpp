/*
 * Tests the loader that makes COM in-process servers on demand for sync identities. The fixture
 * serves a test class object in this process and, if asked, writes an InprocServer32 registry
 * entry. The served class factory registers a factory for the identity whenever it makes an
 * object. Lookup asks the root factory for an identity, and the tests then read the loader's
 * static counters: COM initialisations, kept objects, the kept list's allocation and the installed
 * loader function. SetUp and TearDown empty the factory registry around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objmodel/CDynamicFactoryLoader.h"
#include "objmodel/tests/TestClasses.h"
#include "platform/com/Atl.h"
#include "platform/com/RegistryAccess.h"

// The ATL module object for the CComObject classes used below.
CComModule _Module;

namespace {

namespace reg = skarn::com::reg;

// The identity of the n-th test class; the same 16 bytes name its COM class.
SmartPtr<CSyncId> IdentityOf(unsigned int n) {
  // Only n varies, so every n gives a distinct identity.
  return SmartPtr<CSyncId>(new CSyncId(n, 0x5EED, 0, 0));
}

CLSID ClassOf(unsigned int n) {
  const std::string text = IdentityOf(n)->GetString();
  // The identity's text form is widened character by character and parsed as a CLSID, so class n
  // and identity n share the same 16 bytes. The check fails if the text is not in CLSID form.
  const std::u16string wide(text.begin(), text.end());
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromString(wide.c_str(), &clsid), S_OK);
  return clsid;
}

class IdFactory : public IFactory, public CGuidFactory {
 public:
  // Constructing it registers it for the identity; CreateRecipe is never needed here, so it
  // returns null.
  explicit IdFactory(CSyncId* id) : CGuidFactory(id) {}
  SmartPtr<IRecipe> CreateRecipe() override { return {}; }
};

// The object a served library makes; counts how many are alive.
class CServedObject : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  BEGIN_COM_MAP(CServedObject)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  CServedObject() { ++s_alive; }
  ~CServedObject() { --s_alive; }
  STDMETHOD(GetTypeInfoCount)(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // Counts live served objects, so tests can see the loader keep them and release them.
  static inline int s_alive = 0;
};

// Stands in for a served library's class object: creating an object registers the library's
// factory for the identity, as loading the library would.
class CServingClassFactory : public CComObjectRootEx<CComSingleThreadModel>, public IClassFactory {
 public:
  BEGIN_COM_MAP(CServingClassFactory)
  COM_INTERFACE_ENTRY(IClassFactory)
  END_COM_MAP()

  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override {
    // Counts every request, refused ones included.
    ++m_created;
    if (outer) return CLASS_E_NOAGGREGATION;
    // The new factory is not held here. Setting m_registersFactory to false makes a library that
    // loads but registers nothing.
    if (m_registersFactory) new IdFactory(IdentityOf(m_number).get());  // the registry holds it
    CComObject<CServedObject>* object = nullptr;
    HRESULT hr = CComObject<CServedObject>::CreateInstance(&object);
    if (FAILED(hr)) return hr;
    // CComObject::CreateInstance leaves the count at zero. The AddRef and Release around
    // QueryInterface therefore free the object when the query fails, and leave only the caller's
    // reference when it succeeds.
    object->AddRef();
    hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  STDMETHOD(LockServer)(BOOL) override { return S_OK; }

  unsigned int m_number = 0;
  bool m_registersFactory = true;
  int m_created = 0;
};

class DynamicFactoryLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { CGuidRecipe::UnregisterAll(); }
  void TearDown() override {
    // Revokes the class objects before releasing the fixture's references. Every loader must by
    // then have balanced its COM initialisation.
    for (DWORD cookie : m_cookies) CoRevokeClassObject(cookie);
    for (auto* factory : m_factories) factory->Release();
    EXPECT_EQ(CDynamicFactoryLoader::s_initialized, 0);
    CGuidRecipe::UnregisterAll();
  }

  enum Registration { InRegistryAndProcess, ProcessOnly, RegistryOnly };
  // Serves test class n; the thread must be in COM.
  CServingClassFactory* Serve(unsigned int n, Registration how = InRegistryAndProcess,
                              bool registersFactory = true) {
    // ProcessOnly writes no registry entry. The other two write one that names a module path which
    // does not exist.
    if (how != ProcessOnly)
      reg::WriteString(HKEY_CLASSES_ROOT,
                       "CLSID\\" + skarn::com::GuidToString(ClassOf(n)) + "\\InprocServer32", "",
                       "C:\\Program Files\\Served\\Missing.dll");
    if (how == RegistryOnly) return nullptr;
    CComObject<CServingClassFactory>* factory = nullptr;
    EXPECT_EQ(CComObject<CServingClassFactory>::CreateInstance(&factory), S_OK);
    // This reference keeps the factory alive until TearDown, apart from what CoRegisterClassObject
    // holds.
    factory->AddRef();
    factory->m_number = n;
    factory->m_registersFactory = registersFactory;
    DWORD cookie = 0;
    EXPECT_EQ(CoRegisterClassObject(ClassOf(n), factory->GetUnknown(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    m_cookies.push_back(cookie);
    m_factories.push_back(factory);
    return factory;
  }
  void RevokeAll() {
    for (DWORD cookie : m_cookies) CoRevokeClassObject(cookie);
    m_cookies.clear();
  }
  // What a stream naming identity n gets from the root factory.
  static SmartPtr<IManufacturable> Lookup(unsigned int n) {
    // The root recipe's first component takes the 16 identity bytes. Create then finds a
    // registered factory, or lets the loader serve one.
    SmartPtr<IRecipe> recipe = CRootIdFactory::GetRootFactory()->CreateRecipe();
    SmartPtr<CSyncId> id = IdentityOf(n);
    SmartPtr<IPrimitive> bytes = recipe->GetComponents()->GetNextElement()->GetPrimitive();
    for (unsigned int i = 0; i < 16; ++i) bytes->SetData(i, id->GetData(i));
    return recipe->Create();
  }

  std::vector<DWORD> m_cookies;
  std::vector<CComObject<CServingClassFactory>*> m_factories;
};

TEST_F(DynamicFactoryLoaderTest, FirstLoaderSwitchesLoadingOnAndTheLastSwitchesItOff) {
  SmartPtr<CDynamicFactoryLoader> first(new CDynamicFactoryLoader);
  // The first loader has initialised COM, so this call returns S_FALSE and must be balanced at
  // once.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "the loader initialised COM on this thread";
  CoUninitialize();
  SmartPtr<CDynamicFactoryLoader> second(new CDynamicFactoryLoader);
  EXPECT_EQ(CDynamicFactoryLoader::s_initialized, 2);
  CServingClassFactory* served = Serve(1);

  // The lookup makes a served object, whose class factory registers IdFactory, and that factory is
  // what is returned. One object is kept.
  SmartPtr<IManufacturable> made = Lookup(1);
  ASSERT_FALSE(made.IsNull()) << "the served library registered its factory";
  EXPECT_NE(dynamic_cast<IdFactory*>(made.get()), nullptr);
  EXPECT_EQ(CDynamicFactoryLoader::s_count, 1);
  EXPECT_FALSE(Lookup(1).IsNull());
  EXPECT_EQ(served->m_created, 1) << "a registered factory needs no second load";

  // Releasing one of two loaders must leave the kept object and the loader function in place.
  first = nullptr;
  EXPECT_EQ(CDynamicFactoryLoader::s_count, 1);
  EXPECT_EQ(CServedObject::s_alive, 1);
  EXPECT_EQ(CGuidRecipe::s_pLoaderFunction, &CDynamicFactoryLoader::LoaderFunction);

  RevokeAll();
  made = nullptr;
  second = nullptr;
  EXPECT_EQ(CServedObject::s_alive, 0) << "kept objects are released";
  EXPECT_EQ(CDynamicFactoryLoader::s_count, 0);
  EXPECT_EQ(CDynamicFactoryLoader::s_allocation, 0);
  EXPECT_EQ(CDynamicFactoryLoader::s_pIDispatch, nullptr);
  EXPECT_EQ(CGuidRecipe::s_count, 0) << "the registry is emptied";
  EXPECT_EQ(CGuidRecipe::s_pLoaderFunction, nullptr);
  CComPtr<IUnknown> none;
  // Only after the last loader is released is COM uninitialised on the thread.
  EXPECT_EQ(CoCreateInstance(ClassOf(1), nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&none)),
            CO_E_NOTINITIALIZED)
      << "COM is uninitialised again";
}

TEST_F(DynamicFactoryLoaderTest, SeventeenthKeptObjectGrowsTheListTo32) {
  SmartPtr<CDynamicFactoryLoader> loader(new CDynamicFactoryLoader);
  for (unsigned int n = 1; n <= 17; ++n) {
    Serve(n);
    EXPECT_FALSE(Lookup(n).IsNull()) << n;
    if (n == 16) {
      // Sixteen kept objects fit the first allocation; the seventeenth grows it to 32.
      EXPECT_EQ(CDynamicFactoryLoader::s_allocation, 16);
    }
  }
  EXPECT_EQ(CDynamicFactoryLoader::s_count, 17);
  EXPECT_EQ(CDynamicFactoryLoader::s_allocation, 32);
  EXPECT_EQ(CServedObject::s_alive, 17);
  RevokeAll();
  loader = nullptr;
  EXPECT_EQ(CServedObject::s_alive, 0);
}

// Only classes installed as in-process servers are made; failures keep nothing and report nothing.
TEST_F(DynamicFactoryLoaderTest, OnlyInstalledInProcessServersAreCreated) {
  SmartPtr<CDynamicFactoryLoader> loader(new CDynamicFactoryLoader);
  CServingClassFactory* processOnly = Serve(1, ProcessOnly);
  Serve(2, RegistryOnly);  // the module it names does not exist

  // A class served only in the process has no registry entry and is never asked to create
  // anything. A registry-only class fails because its module is missing, and identity 3 exists
  // nowhere, so nothing is kept.
  EXPECT_TRUE(Lookup(1).IsNull());
  EXPECT_EQ(processOnly->m_created, 0) << "not in the registry: never created";
  EXPECT_TRUE(Lookup(2).IsNull());
  EXPECT_TRUE(Lookup(3).IsNull()) << "registered nowhere";
  EXPECT_EQ(CDynamicFactoryLoader::s_count, 0);

  CServingClassFactory* silent = Serve(4, InRegistryAndProcess, false);
  EXPECT_TRUE(Lookup(4).IsNull()) << "the library registered no factory";
  EXPECT_EQ(silent->m_created, 1);
  // The library made an object but registered no factory, so the lookup fails while the object
  // stays kept.
  EXPECT_EQ(CDynamicFactoryLoader::s_count, 1) << "the object is kept all the same";
  RevokeAll();
  loader = nullptr;
}

TEST_F(DynamicFactoryLoaderTest, WithoutALoaderNoComCallIsMade) {
  // The test initialises COM itself before any loader exists.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  CServingClassFactory* served = Serve(1);
  SmartPtr<CDynamicFactoryLoader> loader(new CDynamicFactoryLoader);
  loader = nullptr;
  // Once the last loader is gone, no loader function is installed, so lookups fail without
  // creating anything.
  EXPECT_TRUE(Lookup(1).IsNull());
  EXPECT_EQ(served->m_created, 0);
  CComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(ClassOf(1), nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            S_OK)
      << "the last loader balanced only its own initialisation";
  object.Release();
  RevokeAll();
  CoUninitialize();
}

TEST_F(DynamicFactoryLoaderTest, ThreadInAnotherApartmentModelInstallsNoLoader) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  SmartPtr<CDynamicFactoryLoader> loader(new CDynamicFactoryLoader);
  // The loader's initialisation counts even in a multithreaded apartment, but it installs no
  // loader function.
  EXPECT_EQ(CDynamicFactoryLoader::s_initialized, 1);
  EXPECT_EQ(CGuidRecipe::s_pLoaderFunction, nullptr);
  loader = nullptr;
  // Releasing the loader did not uninitialise COM, so the two CoUninitialize calls balance the
  // test's own two initialisations.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "COM was not uninitialised";
  CoUninitialize();
  CoUninitialize();
}

}  // namespace
