/*
 * Runs the calculator class as a local server in another process and checks activation, calls,
 * callbacks and failure handling across processes. SetUp registers the peer program under the
 * class's LocalServer32 key, tests create objects through Create, and TearDown pumps messages
 * until no process of the test profile is left. The class file in the bus folder exists while a
 * server has the class registered. The last test turns roles around: this process serves the class
 * and a peer process is the client.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/Base.h"
#include "platform/base/tests/TestBinaries.h"
#include "platform/com/Guid.h"
#include "platform/com/Marshal.h"
#include "platform/com/RegistryAccess.h"
#include "platform/com/tests/remote/Pump.h"
#include "platform/ipc/Bus.h"
#include "testing/LeftProcesses.h"
#include "testing/TestHome.h"

namespace {

using skarn::com::testing::PumpUntil;
namespace reg = skarn::com::reg;

std::string ClassKey() {
  return "CLSID\\" + skarn::com::GuidToString(CLSID_RemoteCalc);
}

std::filesystem::path ClassFile() {
  return skarn::ipc::Bus::get().folder() / ("class." + skarn::com::GuidToString(CLSID_RemoteCalc));
}

class LocalServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // As registry scripts write it: the program's Windows-form path.
    ASSERT_TRUE(reg::WriteString(HKEY_CLASSES_ROOT, ClassKey() + "\\LocalServer32", "",
                                 skarn::testing::windowsBinPath("ComServerPeer.exe")));
  }
  // The server ends with its last object: the test waits for it, so it leaves none running.
  void TearDown() override {
    const auto home = skarn::testing::TestHome::current()->path();
    EXPECT_TRUE(PumpUntil([&] { return skarn::testing::LeftProcesses::ofProfile(home).empty(); }, 10000));
    CoUninitialize();
  }

  // Uses EXPECT rather than ASSERT so it can return a value; on failure calc stays null and the
  // caller's ASSERT_TRUE stops the test.
  CComPtr<IRemoteCalc> Create() {
    CComPtr<IRemoteCalc> calc;
    EXPECT_EQ(CoCreateInstance(CLSID_RemoteCalc, nullptr, CLSCTX_LOCAL_SERVER, IRemoteCalc::kIID,
                               reinterpret_cast<void**>(&calc)),
              S_OK);
    return calc;
  }
};

TEST_F(LocalServer, IsStartedOnDemandAndExitsWithItsLastObject) {
  CComPtr<IRemoteCalc> none;
  // Only a local server is registered, so an in-process request fails even though the class is
  // known.
  EXPECT_EQ(CoCreateInstance(CLSID_RemoteCalc, nullptr, CLSCTX_INPROC_SERVER, IRemoteCalc::kIID,
                             reinterpret_cast<void**>(&none)),
            REGDB_E_CLASSNOTREG)
      << "the class has no in-process server";

  CComPtr<IRemoteCalc> first = Create();
  ASSERT_TRUE(first);
  LONG sum = 0;
  ASSERT_EQ(first->Add(20, 22, &sum), S_OK);
  EXPECT_EQ(sum, 42);
  CComPtr<IRemoteCalc> second = Create();
  ASSERT_TRUE(second);
  LONG objects = 0;
  ASSERT_EQ(second->get_Objects(&objects), S_OK);
  // Two objects counted means the second creation reached the already running server rather than
  // starting another.
  EXPECT_EQ(objects, 2) << "the running server made the second object";
  EXPECT_TRUE(std::filesystem::exists(ClassFile()));

  first.Release();
  second.Release();
  // The server exits on its own after both releases; the test waits for the class file to
  // disappear.
  EXPECT_TRUE(PumpUntil([] { return !std::filesystem::exists(ClassFile()); }, 10000))
      << "the server revokes its class when its last object goes";
}

TEST_F(LocalServer, CallsBackIntoItsClientDuringACall) {
  CComPtr<IRemoteCalc> calc = Create();
  ASSERT_TRUE(calc);
  CComObject<CEcho>* echo = nullptr;
  CComObject<CEcho>::CreateInstance(&echo);
  CComPtr<IEcho> echoRef(echo);
  LONG result = 0;
  ASSERT_EQ(calc->CallBack(echoRef, 7, &result), S_OK);
  EXPECT_EQ(result, 15);
  // The callback ran on this test's thread, so the incoming call was dispatched while this thread
  // was inside its own outgoing call.
  EXPECT_EQ(echo->m_thread, GetCurrentThreadId());

  ASSERT_EQ(calc->Keep(echoRef), S_OK);
  // After this release only the server holds the callback, which CallKept then uses.
  echoRef.Release();
  ASSERT_EQ(calc->CallKept(4, &result), S_OK);
  EXPECT_EQ(result, 8);
  EXPECT_EQ(CEcho::s_live, 1) << "the server's reference keeps the callback";
  calc.Release();
  // PumpUntil keeps this thread's messages flowing so the server's release of the callback can
  // arrive.
  EXPECT_TRUE(PumpUntil([] { return CEcho::s_live == 0; })) << "the server's release reached this process";
}

TEST_F(LocalServer, DyingMidCallFailsTheCallAndANewServerIsStarted) {
  CComPtr<IRemoteCalc> calc = Create();
  ASSERT_TRUE(calc);
  // The server dies during the call; later calls through the same proxy may report either the
  // death or a disconnection.
  EXPECT_EQ(calc->Die(), RPC_E_SERVER_DIED);
  LONG sum = 0;
  HRESULT again = calc->Add(1, 2, &sum);
  EXPECT_TRUE(again == RPC_E_SERVER_DIED || again == RPC_E_DISCONNECTED) << std::hex << again;
  calc.Release();

  CComPtr<IRemoteCalc> fresh = Create();
  ASSERT_TRUE(fresh);
  ASSERT_EQ(fresh->Add(1, 2, &sum), S_OK);
  EXPECT_EQ(sum, 3);
}

TEST_F(LocalServer, InvokeByNameAndDispidWithReferences) {
  CComPtr<IRemoteCalc> calc = Create();
  ASSERT_TRUE(calc);
  CComPtr<IDispatch> disp;
  ASSERT_EQ(calc->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);

  LPOLESTR names[] = {const_cast<LPOLESTR>(u"append"), const_cast<LPOLESTR>(u"TEXT")};
  DISPID ids[2] = {};
  ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), S_OK);
  EXPECT_EQ(ids[0], 3);
  EXPECT_EQ(ids[1], 1);

  // Append(suffix, [in, out] text, [out] count): arguments last-first.
  CComBSTR text("abc");
  LONG count = 0;
  // args[2] holds the suffix, args[1] the in/out text and args[0] the out count; the server writes
  // back through the last two.
  VARIANT args[3];
  args[2].vt = VT_BSTR;
  args[2].bstrVal = SysAllocString(u"def");
  args[1].vt = VT_BYREF | VT_BSTR;
  args[1].pbstrVal = &text.m_str;
  args[0].vt = VT_BYREF | VT_I4;
  args[0].plVal = &count;
  DISPPARAMS params{args, nullptr, 3, 0};
  ASSERT_EQ(disp->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                         nullptr),
            S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(text), "abcdef");
  EXPECT_EQ(count, 3);
  // The by-value string is still owned by the caller after Invoke and is freed here.
  SysFreeString(args[2].bstrVal);

  // Add by DISPID, one argument through a variant reference, the result as a value.
  CComVariant a(LONG{40});
  // addArgs[1] is the first argument, 40 reached through a variant reference, and addArgs[0] is a
  // short 2; the sum comes back as a VT_I4 42.
  VARIANT addArgs[2];
  addArgs[1].vt = VT_BYREF | VT_VARIANT;
  addArgs[1].pvarVal = &a;
  addArgs[0].vt = VT_I2;
  addArgs[0].iVal = 2;
  DISPPARAMS addParams{addArgs, nullptr, 2, 0};
  CComVariant sum;
  ASSERT_EQ(
      disp->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &addParams, &sum, nullptr, nullptr),
      S_OK);
  EXPECT_EQ(sum.vt, VT_I4);
  EXPECT_EQ(sum.lVal, 42);

  // An object argument: the server asks it for its callback interface and calls back through it.
  CComObject<CEcho>* echo = nullptr;
  CComObject<CEcho>::CreateInstance(&echo);
  CComPtr<IDispatch> echoDispatch(static_cast<IDispatch*>(echo));
  VARIANT callbackArgs[2];
  callbackArgs[1].vt = VT_DISPATCH;
  callbackArgs[1].pdispVal = echoDispatch;
  callbackArgs[0].vt = VT_I4;
  callbackArgs[0].lVal = 5;
  DISPPARAMS callbackParams{callbackArgs, nullptr, 2, 0};
  CComVariant called;
  ASSERT_EQ(disp->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &callbackParams, &called, nullptr,
                         nullptr),
            S_OK);
  EXPECT_EQ(called.lVal, 11);
  EXPECT_EQ(echo->m_thread, GetCurrentThreadId());

  // A failing member: the exception comes back filled in.
  CComVariant code(LONG{E_FAIL});
  DISPPARAMS failParams{&code, nullptr, 1, 0};
  EXCEPINFO excep{};
  EXPECT_EQ(
      disp->Invoke(5, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &failParams, nullptr, &excep, nullptr),
      DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, E_FAIL);
  EXPECT_EQ(skarn::com::BstrToUtf8(excep.bstrDescription), "The remote calculation failed");
  // The caller owns the strings in EXCEPINFO and frees each one.
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  // DISPID 99 names no member; no arguments are passed at all.
  EXPECT_EQ(
      disp->Invoke(99, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
      DISP_E_MEMBERNOTFOUND);
}

// This process serves the class; a client process dies holding an object, which then goes.
TEST_F(LocalServer, ADeadClientsReferencesAreDropped) {
  // This process registers the class factory itself, so the client process started below is served
  // here rather than by a new server.
  CComPtr<IUnknown> factory;
  ASSERT_EQ(CRemoteCalc::_ClassFactoryCreatorClass::CreateInstance(
                reinterpret_cast<void*>(CRemoteCalc::_CreatorClass::CreateInstance), IID_IUnknown,
                reinterpret_cast<void**>(&factory)),
            S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(
      CoRegisterClassObject(CLSID_RemoteCalc, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
      S_OK);
  std::string command = "\"" + std::string(SKARN_TEST_BIN_DIR) + "/ComServerPeer\" client";
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(
      CreateProcess(nullptr, command.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  // Pumping while waiting lets this thread serve the client's creation and call.
  EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 10000));
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  // Exit code 0 means the client's Add returned 3; any other code means a step in the client
  // failed.
  EXPECT_EQ(code, 0u) << "the client made and called an object here";
  // The client exited without releasing its object; the object count falls to zero once the
  // dropped reference is noticed.
  EXPECT_TRUE(PumpUntil([] { return CRemoteCalc::s_objects == 0; }));
  CoRevokeClassObject(cookie);
}

}  // namespace
