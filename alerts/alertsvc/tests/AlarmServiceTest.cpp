/*
 * Loads AlertSvc.dll, registers it, and drives the AlarmService COM class: its registry entries,
 * error info, event delivery to connection-point sinks, IDispatch calls, lifetime and aggregation.
 * Events reach the sinks through a hidden window owned by the thread that created the service, so
 * tests pump this thread's messages with PumpUntilCalls before reading what the CEventSink objects
 * logged in m_calls. Time is the virtual clock, moved with Clock::advance. SetUp registers the
 * server for every test; TearDown unwinds in reverse: COM drops unused DLLs, then the test's own
 * module handle goes, then COM is uninitialised and the real clock comes back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "alerts/alertsvc/AlertSvc.h"
#include "platform/base/Clock.h"
#include "platform/base/KernelObject.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/Thread.h"
#include "platform/base/WinTime.h"
#include "platform/com/Atl.h"
#include "platform/com/RegistryAccess.h"
#include "platform/ui/UI.h"

CComModule _Module;

namespace {

namespace reg = skarn::com::reg;

constexpr int64_t kStart = 1700000000;

// One logged sink call: sink is the number given to Advise, idEvent the single VT_I4 argument or
// -1 for a call of another shape, thread the thread the call ran on.
struct Call {
  int sink;
  DISPID dispid;
  LONG idEvent;
  DWORD thread;
};

// An event sink: records each call (which sink, the argument, the calling thread) in a shared log.
class CEventSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  // The events interface's IID maps to the same IDispatch, so the connection point can query the
  // sink for DIID__IAlarmServiceEvents when it is advised.
  BEGIN_COM_MAP(CEventSink)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(DIID__IAlarmServiceEvents, IDispatch)
  END_COM_MAP()

  STDMETHOD(GetTypeInfoCount)(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  // No type information or name lookup is offered; calls are recorded by DISPID alone.
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)
  (DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    EXPECT_EQ(flags, DISPATCH_METHOD);
    // Any call that is not exactly one positional VT_I4 is logged with -1, so a wrongly shaped
    // event fails the comparisons.
    const bool oneLong = params->cArgs == 1 && params->cNamedArgs == 0 && params->rgvarg[0].vt == VT_I4;
    m_log->push_back({m_number, id, oneLong ? params->rgvarg[0].lVal : -1, GetCurrentThreadId()});
    // The callback runs after the call is logged, so a callback that releases the service still
    // leaves this call in the log.
    if (m_onCall) m_onCall();
    // Lets a test make one sink report failure to the caller.
    return m_result;
  }

  std::function<void()> m_onCall;
  int m_number = 0;
  // Points at the fixture's m_calls, which outlives every sink within a test; the sink does not
  // own it.
  std::vector<Call>* m_log = nullptr;
  HRESULT m_result = S_OK;
};

class AlarmServiceTest : public ::testing::Test {
 protected:
  // CoInitialize puts this thread in a single-threaded apartment before the DLL loads, so each
  // test starts with COM up and the class and type library registered.
  void SetUp() override {
    skarn::Clock::setVirtual(kStart * 1000);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_module = LoadLibrary("AlertSvc.dll");
    ASSERT_NE(m_module, nullptr);
    // DllRegisterServer is looked up by name and called directly, as a registration tool would
    // call it.
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m_module, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    if (m_module) FreeLibrary(m_module);
    CoUninitialize();
    skarn::Clock::useRealTime();
  }

  // On failure the EXPECT marks the test failed and a null pointer comes back, which callers catch
  // with ASSERT_TRUE.
  CComPtr<IAlarmService> Create() {
    CComPtr<IAlarmService> service;
    EXPECT_EQ(CoCreateInstance(CLSID_AlarmService, nullptr, CLSCTX_INPROC_SERVER, IID_IAlarmService,
                               reinterpret_cast<void**>(&service)),
              S_OK);
    return service;
  }
  // CreateInstance yields a sink with no references; holder keeps it alive across AtlAdvise, after
  // which the connection point's reference keeps it. The cookie is what Unadvise needs.
  DWORD Advise(IAlarmService* service, int number, HRESULT result = S_OK, std::function<void()> onCall = {}) {
    CComObject<CEventSink>* sink = nullptr;
    EXPECT_EQ(CComObject<CEventSink>::CreateInstance(&sink), S_OK);
    sink->m_number = number;
    sink->m_log = &m_calls;
    sink->m_result = result;
    sink->m_onCall = std::move(onCall);
    CComPtr<IUnknown> holder(sink->GetUnknown());
    DWORD cookie = 0;
    EXPECT_EQ(AtlAdvise(service, holder, DIID__IAlarmServiceEvents, &cookie), S_OK);
    return cookie;
  }
  // Pumps this thread's messages until `calls` sink calls have been logged (bounded: false after
  // 10 seconds of real time; the virtual clock is left alone).
  bool PumpUntilCalls(size_t calls) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      // More calls than expected returns false, so an extra event fails the assertion instead of
      // passing.
      if (m_calls.size() >= calls) return m_calls.size() == calls;
      if (std::chrono::steady_clock::now() > deadline) return false;
      // A short real-time sleep gives the scheduler's thread time to post before the next look.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The logged arguments of one sink, in the order the calls arrived.
  std::vector<LONG> EventsOf(int sink) const {
    std::vector<LONG> ids;
    for (const Call& c : m_calls)
      if (c.sink == sink) ids.push_back(c.idEvent);
    return ids;
  }

  HMODULE m_module = nullptr;
  std::vector<Call> m_calls;
};

TEST_F(AlarmServiceTest, RegistersItsClassAndTypeLibraryAndUnregisters) {
  // Every key is read under HKEY_CLASSES_ROOT using the GUID's string form.
  const std::string clsidKey = "CLSID\\" + skarn::com::GuidToString(CLSID_AlarmService);
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, clsidKey), "AlarmService Class");
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, clsidKey + "\\ProgID"), "AlertSvr.AlarmService.1");
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, clsidKey + "\\VersionIndependentProgID"),
            "AlertSvr.AlarmService");
  EXPECT_TRUE(reg::KeyExists(HKEY_CLASSES_ROOT, clsidKey + "\\Programmable"));
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, clsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  auto path = reg::ReadString(HKEY_CLASSES_ROOT, clsidKey + "\\InprocServer32");
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->ends_with("\\AlertSvc.dll")) << *path;
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, clsidKey + "\\TypeLib"),
            skarn::com::GuidToString(LIBID_ALERTSVRLib));
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, "AlertSvr.AlarmService\\CurVer"), "AlertSvr.AlarmService.1");
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, "AlertSvr.AlarmService.1\\CLSID"),
            skarn::com::GuidToString(CLSID_AlarmService));
  EXPECT_EQ(
      reg::ReadString(HKEY_CLASSES_ROOT, "TypeLib\\" + skarn::com::GuidToString(LIBID_ALERTSVRLib) + "\\1.0"),
      "AlertSvr 1.0 Type Library");
  EXPECT_EQ(reg::ReadString(HKEY_CLASSES_ROOT, "Interface\\" + skarn::com::GuidToString(IID_IAlarmService)),
            "IAlarmService");

  CLSID byProgId{};
  // The ProgID is also resolved through COM itself, which must yield the same class.
  ASSERT_EQ(CLSIDFromProgID(u"AlertSvr.AlarmService", &byProgId), S_OK);
  EXPECT_EQ(byProgId, CLSID_AlarmService);

  auto unregisterServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m_module, "DllUnregisterServer"));
  // After unregistering, the class, ProgID and type-library keys are gone, the shared CLSID key
  // stays, and creation fails with REGDB_E_CLASSNOTREG; the next test's SetUp registers again.
  ASSERT_EQ(unregisterServer(), S_OK);
  EXPECT_FALSE(reg::KeyExists(HKEY_CLASSES_ROOT, clsidKey));
  EXPECT_TRUE(reg::KeyExists(HKEY_CLASSES_ROOT, "CLSID"));
  EXPECT_FALSE(reg::KeyExists(HKEY_CLASSES_ROOT, "AlertSvr.AlarmService"));
  EXPECT_FALSE(reg::KeyExists(HKEY_CLASSES_ROOT, "TypeLib\\" + skarn::com::GuidToString(LIBID_ALERTSVRLib)));
  CComPtr<IAlarmService> none;
  EXPECT_EQ(CoCreateInstance(CLSID_AlarmService, nullptr, CLSCTX_INPROC_SERVER, IID_IAlarmService,
                             reinterpret_cast<void**>(&none)),
            REGDB_E_CLASSNOTREG);
}

TEST_F(AlarmServiceTest, AnswersErrorInfoOnlyForItsInterface) {
  CComPtr<IAlarmService> service = Create();
  ASSERT_TRUE(service);
  CComQIPtr<ISupportErrorInfo> errorInfo(service);
  ASSERT_TRUE(errorInfo);
  // S_OK only for IAlarmService; IDispatch, also implemented, gets S_FALSE.
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IAlarmService), S_OK);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(AlarmServiceTest, DueTasksFireToEverySinkInAdviseOrderOnTheOwningThread) {
  CComPtr<IAlarmService> service = Create();
  ASSERT_TRUE(service);
  Advise(service, 1);
  const DWORD second = Advise(service, 2, E_FAIL);  // a failing sink does not stop the others
  Advise(service, 3);
  ASSERT_EQ(service->Start(), S_OK);

  // Task 41 is an hour ahead; task 40 is already past, so it is delivered as soon as this thread
  // pumps.
  ASSERT_EQ(service->SetTask(41, static_cast<LONG>(kStart + 3600)), S_OK);
  ASSERT_EQ(service->SetTask(40, static_cast<LONG>(kStart - 1)), S_OK);
  EXPECT_TRUE(m_calls.empty()) << "posted to the service window: fired only when this thread pumps";
  ASSERT_TRUE(PumpUntilCalls(3));
  // One event, three sinks: calls arrive in the order the sinks were advised, all on this thread.
  for (size_t i = 0; i < m_calls.size(); ++i) {
    EXPECT_EQ(m_calls[i].sink, static_cast<int>(i + 1));
    EXPECT_EQ(m_calls[i].dispid, DISPID_OnAlarmTriggered);
    EXPECT_EQ(m_calls[i].idEvent, 40);
    EXPECT_EQ(m_calls[i].thread, GetCurrentThreadId());
  }

  // 3599 seconds leaves task 41 one second short of due, so sink 2 can be unadvised before it
  // fires.
  skarn::Clock::advance(3599 * 1000);
  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(service->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)),
            S_OK);
  CComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__IAlarmServiceEvents, &point), S_OK);
  ASSERT_EQ(point->Unadvise(second), S_OK);
  // The last second makes task 41 due; sinks 1 and 3 get it, five calls in all.
  skarn::Clock::advance(1000);
  ASSERT_TRUE(PumpUntilCalls(5));
  EXPECT_EQ(EventsOf(1), (std::vector<LONG>{40, 41}));
  EXPECT_EQ(EventsOf(2), (std::vector<LONG>{40})) << "unadvised before the second event";
  EXPECT_EQ(EventsOf(3), (std::vector<LONG>{40, 41}));
  EXPECT_EQ(m_calls.back().thread, GetCurrentThreadId());
  EXPECT_EQ(service->Stop(), S_OK);
}

TEST_F(AlarmServiceTest, RemoveTaskNeedsTheScheduledDueTime) {
  CComPtr<IAlarmService> service = Create();
  ASSERT_TRUE(service);
  Advise(service, 1);
  ASSERT_EQ(service->Start(), S_OK);
  // Both tasks share kStart + 10; the wrong due time leaves task 1 in place, so only task 1 fires.
  ASSERT_EQ(service->SetTask(1, static_cast<LONG>(kStart + 10)), S_OK);
  ASSERT_EQ(service->SetTask(2, static_cast<LONG>(kStart + 10)), S_OK);
  EXPECT_EQ(service->RemoveTask(1, static_cast<LONG>(kStart + 11)), S_OK) << "S_OK even when not found";
  EXPECT_EQ(service->RemoveTask(2, static_cast<LONG>(kStart + 10)), S_OK);
  skarn::Clock::advance(10 * 1000);
  ASSERT_TRUE(PumpUntilCalls(1));
  EXPECT_EQ(EventsOf(1), (std::vector<LONG>{1}));
  EXPECT_EQ(service->Stop(), S_OK);
}

TEST_F(AlarmServiceTest, SetTaskExTakesALocalDateAndRefusesDatesBefore1970) {
  CComPtr<IAlarmService> service = Create();
  ASSERT_TRUE(service);
  Advise(service, 1);
  ASSERT_EQ(service->Start(), S_OK);
  EXPECT_EQ(service->SetTaskEx(1, 0.0), E_INVALIDARG) << "1899-12-30";
  EXPECT_EQ(service->SetTaskEx(1, 1e9), E_INVALIDARG) << "not a date";

  // The OLE date is built from the local calendar fields of kStart + 90, so SetTaskEx must convert
  // local time back to that same second.
  const __time64_t due = kStart + 90;
  const std::tm local = *_localtime64(&due);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(local.tm_year + 1900);
  st.wMonth = static_cast<WORD>(local.tm_mon + 1);
  st.wDay = static_cast<WORD>(local.tm_mday);
  st.wHour = static_cast<WORD>(local.tm_hour);
  st.wMinute = static_cast<WORD>(local.tm_min);
  st.wSecond = static_cast<WORD>(local.tm_sec);
  DATE dt = 0;
  ASSERT_TRUE(SystemTimeToVariantTime(&st, &dt));
  ASSERT_EQ(service->SetTaskEx(2, dt), S_OK);
  // Now one second before task 2 falls due.
  skarn::Clock::advance(89 * 1000);
  EXPECT_EQ(service->SetTask(3, static_cast<LONG>(kStart)), S_OK);  // already past: delivered first
  ASSERT_TRUE(PumpUntilCalls(1));
  // This second brings the clock to kStart + 90, task 2's due time.
  skarn::Clock::advance(1000);
  ASSERT_TRUE(PumpUntilCalls(2));
  EXPECT_EQ(EventsOf(1), (std::vector<LONG>{3, 2})) << "nothing scheduled by the refused calls";
  EXPECT_EQ(service->Stop(), S_OK);
}

TEST_F(AlarmServiceTest, DispatchCallsScheduleByNameAndOnlyTheOwningThreadFires) {
  CComPtr<IAlarmService> service = Create();
  ASSERT_TRUE(service);
  Advise(service, 1);
  ASSERT_EQ(service->Start(), S_OK);
  CComQIPtr<IDispatch> dispatch(service);
  ASSERT_TRUE(dispatch);
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"settask")};
  DISPID id = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 3);
  // With the reversed order, this call means SetTask(77, kStart - 5): a task already past.
  CComVariant args[] = {CComVariant(static_cast<LONG>(kStart - 5)), CComVariant(static_cast<LONG>(77))};
  DISPPARAMS params{args, nullptr, 2, 0};  // positional arguments arrive last first
  ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);

  // The hidden service window belongs to this thread: another thread's loop never sees its messages.
  HWND window = FindWindow("CAlarmService", "CAlarmServiceWindow");
  ASSERT_NE(window, nullptr);
  // The window is found by class and title, belongs to this thread and is not shown.
  EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
  EXPECT_FALSE(IsWindowVisible(window));
  // This thread pumps only its own queue, which holds none of the service's messages, so no sink
  // is called until the test thread pumps.
  std::thread other([] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  });
  other.join();
  EXPECT_TRUE(m_calls.empty());
  ASSERT_TRUE(PumpUntilCalls(1));
  EXPECT_EQ(EventsOf(1), (std::vector<LONG>{77}));
  EXPECT_EQ(m_calls[0].thread, GetCurrentThreadId());
  EXPECT_EQ(service->Stop(), S_OK);
}

TEST_F(AlarmServiceTest, ReleasingARunningServiceStopsItsScheduler) {
  CComPtr<IAlarmService> service = Create();
  ASSERT_TRUE(service);
  ASSERT_EQ(service->Start(), S_OK);
  ASSERT_EQ(service->SetTask(1, static_cast<LONG>(kStart + 1)), S_OK);
  service.Release();  // without Stop
  EXPECT_EQ(FindWindow("CAlarmService", nullptr), nullptr) << "the window went with the object";
  // With the object released and its task's time passed, DllCanUnloadNow answers S_OK: nothing in
  // the DLL is still in use.
  skarn::Clock::advance(5000);
  auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m_module, "DllCanUnloadNow"));
  EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(AlarmServiceTest, ServicesShareTheirWindowClassAndMaySurviveTheirLastEvent) {
  CComPtr<IAlarmService> first = Create();
  CComPtr<IAlarmService> second = Create();
  ASSERT_TRUE(first && second);
  Advise(second, 2);
  ASSERT_EQ(second->Start(), S_OK);
  first.Release();  // the class stays while the other window lives
  // The surviving service still delivers, so its window works after the other object went.
  ASSERT_EQ(second->SetTask(1, static_cast<LONG>(kStart - 1)), S_OK);
  ASSERT_TRUE(PumpUntilCalls(1));

  // A sink releasing the last reference while the event is delivered: the other sinks are still
  // called, then the object goes.
  Advise(second, 3, S_OK, [&] { second.Release(); });
  // Sink 4 comes after the releasing sink 3, so it shows delivery goes on.
  Advise(second, 4);
  ASSERT_EQ(second->SetTask(2, static_cast<LONG>(kStart - 1)), S_OK);
  // Four calls: sink 2 for task 1, then sinks 2, 3 and 4 for task 2.
  ASSERT_TRUE(PumpUntilCalls(4));
  EXPECT_EQ(EventsOf(4), (std::vector<LONG>{2}));
  // No window of the class remains once the last reference was released during delivery.
  EXPECT_EQ(FindWindow("CAlarmService", nullptr), nullptr);

  CComPtr<IAlarmService> third = Create();  // the class is made again
  ASSERT_TRUE(third);
  Advise(third, 5);
  ASSERT_EQ(third->Start(), S_OK);
  ASSERT_EQ(third->SetTask(3, static_cast<LONG>(kStart - 1)), S_OK);
  ASSERT_TRUE(PumpUntilCalls(5));
  EXPECT_EQ(EventsOf(5), (std::vector<LONG>{3}));
  EXPECT_EQ(third->Stop(), S_OK);
}

// A controlling object that aggregates the service and hands out its interfaces as its own.
class COuter final : public IUnknown {
 public:
  // Only IUnknown is answered by the outer object, giving the aggregate its identity; every other
  // interface comes from the inner object's own IUnknown.
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return m_inner ? m_inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override { return --m_refs; }  // lives on the test's stack

  // Starts at 1 for the stack-owned object, so a balanced test ends at 1 again.
  ULONG m_refs = 1;
  CComPtr<IUnknown> m_inner;
};

TEST_F(AlarmServiceTest, CanBeAggregated) {
  COuter outer;
  // COM requires IID_IUnknown when an outer object is passed; m_inner receives the inner object's
  // own IUnknown.
  ASSERT_EQ(CoCreateInstance(CLSID_AlarmService, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&outer.m_inner)),
            S_OK);
  CComPtr<IAlarmService> service;
  ASSERT_EQ(outer.QueryInterface(IID_IAlarmService, reinterpret_cast<void**>(&service)), S_OK);
  EXPECT_EQ(outer.m_refs, 2u) << "the inner object's interfaces count on the outer object";
  CComPtr<IUnknown> identity;
  ASSERT_EQ(service->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  // Asking an inner interface for IUnknown yields the outer object, COM's identity rule for
  // aggregates.
  EXPECT_EQ(identity.p, static_cast<IUnknown*>(&outer));
  // Released at once so the outer count again reflects only the service pointer.
  identity.Release();
  Advise(service, 1);
  ASSERT_EQ(service->Start(), S_OK);
  ASSERT_EQ(service->SetTask(5, static_cast<LONG>(kStart - 1)), S_OK);
  ASSERT_TRUE(PumpUntilCalls(1));
  EXPECT_EQ(EventsOf(1), (std::vector<LONG>{5}));
  EXPECT_EQ(service->Stop(), S_OK);
  // Releasing the service pointer, then the inner object, brings the outer count back to 1.
  service.Release();
  outer.m_inner.Release();
  EXPECT_EQ(outer.m_refs, 1u);
}

}  // namespace
