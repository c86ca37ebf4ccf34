/*
 * Tests a local server process (ComModulePeer.exe) from the client side. Setup registers the
 * executable as the LocalServer32 of CLSID_PeerTask. The tests then check that the server lives
 * exactly as long as it has objects or locks, that it calls back into this process through
 * IPeerSink, and that each program reports its own type library as its module's. Teardown waits up
 * to 10 s until no process is left under the test home, so no server outlives the test.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/base/Base.h"
#include "platform/base/tests/TestBinaries.h"
#include "platform/com/Guid.h"
#include "platform/com/RegistryAccess.h"
#include "platform/com/tests/remote/PeerInterfaces.h"
#include "platform/com/tests/remote/Pump.h"
#include "platform/ipc/Bus.h"
#include "testing/LeftProcesses.h"
#include "testing/TestHome.h"

// This process is the client: the callback library is its own, the server's library one it uses.
namespace {

// Registered at file scope, before main. This process implements IPeerSink, so PeerClientLib is
// its own library, while the server's PeerServerLib is only used, to describe IPeerTask.
const skarn::com::TypeLibRegistration s_own(PeerClientLib());
const skarn::com::TypeLibRegistration s_used(PeerServerLib(), skarn::com::TypeLibRegistration::Role::Used);

using skarn::com::testing::PumpUntil;

// The callback the server calls. It answers value * 10 and records the thread each call ran on.
class CPeerSink : public CComObjectRootEx<CComSingleThreadModel>,
                  public IDispatchImpl<IPeerSink, &IPeerSink::kIID, &LIBID_PeerClientLib> {
 public:
  BEGIN_COM_MAP(CPeerSink)
  COM_INTERFACE_ENTRY(IPeerSink)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(Notify)(LONG value, LONG* answer) override {
    // Recorded so the test can check that a call coming from another process is served on the
    // client's own thread.
    m_thread = GetCurrentThreadId();
    *answer = value * 10;
    return S_OK;
  }
  DWORD m_thread = 0;
};

// Signal 0 only checks whether the process exists. ESRCH means it does not, and any other failure,
// such as EPERM, counts as still running.
bool ProcessGone(LONG pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

class ModuleServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Writes the default value of the class's LocalServer32 key, so a CLSCTX_LOCAL_SERVER request
    // for CLSID_PeerTask starts this executable.
    ASSERT_TRUE(skarn::com::reg::WriteString(
        HKEY_CLASSES_ROOT, "CLSID\\" + skarn::com::GuidToString(CLSID_PeerTask) + "\\LocalServer32", "",
        skarn::testing::windowsBinPath("ComModulePeer.exe")));
  }
  // The server ends with its last object: the test waits for it, so it leaves none running.
  void TearDown() override {
    const auto home = skarn::testing::TestHome::current()->path();
    EXPECT_TRUE(PumpUntil([&] { return skarn::testing::LeftProcesses::ofProfile(home).empty(); }, 10000));
    CoUninitialize();
  }

  static std::filesystem::path ClassFile() {
    // The test expects this class file in the bus folder to have disappeared once the server has
    // ended.
    return skarn::ipc::Bus::get().folder() / ("class." + skarn::com::GuidToString(CLSID_PeerTask));
  }
  // Returns 0 when the call fails, with the failure recorded by EXPECT_EQ.
  static LONG ServerOf(IPeerTask* task) {
    LONG pid = 0;
    EXPECT_EQ(task->get_ProcessId(&pid), S_OK);
    return pid;
  }
};

}  // namespace

TEST_F(ModuleServer, EndsWhenItsLastObjectAndLockGo) {
  CComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_PeerTask, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  // The lock keeps the server running even while it has no objects.
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  CComPtr<IPeerTask> first;
  ASSERT_EQ(factory->CreateInstance(nullptr, IPeerTask::kIID, reinterpret_cast<void**>(&first)), S_OK);
  const LONG pid = ServerOf(first);
  ASSERT_NE(pid, 0);
  // The pid must differ from this process, so the object really lives in another process.
  ASSERT_NE(pid, LONG(GetCurrentProcessId()));
  first.Release();

  // The lock keeps the server: the next object comes from the same process.
  CComPtr<IPeerTask> second;
  ASSERT_EQ(factory->CreateInstance(nullptr, IPeerTask::kIID, reinterpret_cast<void**>(&second)), S_OK);
  EXPECT_EQ(ServerOf(second), pid);
  second.Release();
  // Both objects are released, but the lock still holds the server.
  EXPECT_FALSE(ProcessGone(pid));

  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  // With no object and no lock left, the server must exit and its class file must be removed,
  // within 10 s.
  EXPECT_TRUE(PumpUntil([&] { return ProcessGone(pid) && !std::filesystem::exists(ClassFile()); }, 10000))
      << "the last unlock ended the server";
}

TEST_F(ModuleServer, CallsCrossBothWaysThroughOneDescriptionUnit) {
  CComPtr<IPeerTask> task;
  ASSERT_EQ(CoCreateInstance(CLSID_PeerTask, nullptr, CLSCTX_LOCAL_SERVER, IPeerTask::kIID,
                             reinterpret_cast<void**>(&task)),
            S_OK);
  const LONG pid = ServerOf(task);

  // The server calls back into an interface of this process, described by a library it only uses.
  CComObject<CPeerSink>* sink = nullptr;
  ASSERT_EQ(CComObject<CPeerSink>::CreateInstance(&sink), S_OK);
  CComPtr<IPeerSink> sinkRef(sink);
  LONG result = 0;
  // The server calls Notify(4), which gives 40, and adds 1 to answer 41.
  ASSERT_EQ(task->Run(sinkRef, 4, &result), S_OK);
  EXPECT_EQ(result, 41);
  // The callback ran on this thread while it waited for Run to return.
  EXPECT_EQ(sink->m_thread, GetCurrentThreadId());

  // Each program takes its own library as its module's, whatever it registered after it.
  CComBSTR own;
  ASSERT_EQ(task->get_OwnLibrary(&own), S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(own), "PeerServerLib");
  // This module registered PeerClientLib as its own, so the server's library must not be found as
  // this module's, even though it is registered here.
  const skarn::com::TypeLibDesc* mine = skarn::com::FindTypeLibDescOfModule(GetModuleHandle(nullptr));
  ASSERT_NE(mine, nullptr);
  EXPECT_NE(mine->libid, LIBID_PeerServerLib) << "a used library is never this module's own";
  EXPECT_EQ(skarn::com::FindTypeLibDesc(LIBID_PeerServerLib), &PeerServerLib()) << "but it is known here";

  task.Release();
  // Releasing the last object is enough to end the server, since no lock was taken.
  EXPECT_TRUE(PumpUntil([&] { return ProcessGone(pid); }, 10000)) << "no object or lock is left";
}
