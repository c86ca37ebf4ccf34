/*
 * Tests passing a COM interface as a marshalled memory block. The fixture marshals a test adder
 * into an HGLOBAL. The tests read it back in the same apartment, send it to a window of another
 * thread and to a window of a helper process, and feed in bad input. TearDown releases the
 * marshalled data with CoReleaseMarshalData before it frees the block, since that data holds its
 * own reference until it is released.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "platform/base/Process.h"
#include "platform/base/tests/TestBinaries.h"
#include "sharekit/InterfacePassing.h"
#include "sharekit/tests/TestAdder.h"
#include "testing/TestHome.h"

namespace {

class InterfacePassing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    CComObject<CTestAdder>::CreateInstance(&m_adder);
    // ATL's CreateInstance returns the object with no references, so the fixture takes one here
    // and releases it in TearDown.
    m_adder->AddRef();
    ASSERT_EQ(
        MarshalInterfaceIntoHandle(ITestAdder::kIID, static_cast<ITestAdder*>(m_adder), &m_block, &m_size),
        S_OK);
  }
  void TearDown() override {
    // The sender releases the table-strong reference and frees its block.
    IStream* stream = nullptr;
    // FALSE keeps the block owned by the fixture, so releasing the stream leaves it for
    // GlobalFree.
    ASSERT_EQ(CreateStreamOnHGlobal(m_block, FALSE, &stream), S_OK);
    EXPECT_EQ(CoReleaseMarshalData(stream), S_OK);
    stream->Release();
    GlobalFree(m_block);
    m_adder->Release();
    CoUninitialize();
  }

  CComObject<CTestAdder>* m_adder = nullptr;
  HGLOBAL m_block = nullptr;
  DWORD m_size = 0;
};

TEST_F(InterfacePassing, TheBlockHoldsTheMarshalledReference) {
  ULONG expected = 0;
  // The block is sized exactly to COM's maximum for a local, normal marshal.
  CoGetMarshalSizeMax(&expected, ITestAdder::kIID, static_cast<ITestAdder*>(m_adder), MSHCTX_LOCAL, nullptr,
                      MSHLFLAGS_NORMAL);
  EXPECT_EQ(m_size, expected);
  EXPECT_EQ(GlobalSize(m_block), m_size);

  // In its own apartment the bytes give the object itself, as often as they are read.
  auto* bytes = static_cast<const BYTE*>(GlobalLock(m_block));
  // Reading twice shows that the bytes are not used up by one unmarshal.
  for (int i = 0; i < 2; ++i) {
    ITestAdder* back = nullptr;
    ASSERT_EQ(GetInterfaceFromMemoryBlock(bytes, m_size, ITestAdder::kIID, reinterpret_cast<void**>(&back)),
              S_OK);
    EXPECT_EQ(back, static_cast<ITestAdder*>(m_adder));
    back->Release();
  }
  // A non-null value shows that a failing call clears the out pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(GetInterfaceFromMemoryBlock(bytes, m_size - 1, ITestAdder::kIID, &none), RPC_E_INVALID_DATA);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(GetInterfaceFromMemoryBlock(nullptr, m_size, ITestAdder::kIID, &none), E_INVALIDARG);
  EXPECT_EQ(GetInterfaceFromCopyData(nullptr, ITestAdder::kIID, &none), E_INVALIDARG);
  GlobalUnlock(m_block);

  IUnknown* junk = nullptr;
  HGLOBAL block = nullptr;
  DWORD size = 0;
  // A null interface is refused before any block is made.
  EXPECT_EQ(MarshalInterfaceIntoHandle(ITestAdder::kIID, junk, &block, &size), E_INVALIDARG);
}

// A window of another thread receives the interface and calls it while the sender waits.
TEST_F(InterfacePassing, AWindowOfAnotherThreadCallsTheObjectBack) {
  std::promise<HWND> ready;
  auto window = ready.get_future();
  std::thread target([&ready] {
    CoInitialize(nullptr);
    // Being static, the class is registered once per process even if this thread runs again.
    static const ATOM registered = RegisterInterfaceTarget();
    (void)registered;
    HWND hwnd =
        CreateWindowEx(0, kInterfaceTargetClass, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The handle is given out only once the window exists, and the sender blocks on it.
    ready.set_value(hwnd);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    DestroyWindow(hwnd);
    CoUninitialize();
  });
  HWND hwnd = window.get();
  ASSERT_NE(hwnd, nullptr);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(SendInterfaceToHwnd(0, hwnd, kInterfaceTag, m_block, m_size), 42);
  // The adder records the thread it ran on, so calls from the target came back into the sender's
  // apartment while it waited in the send.
  EXPECT_EQ(m_adder->m_thread, GetCurrentThreadId()) << "the object ran in its own apartment";
  EXPECT_EQ(SendInterfaceToHwnd(0, hwnd, kInterfaceTag + 1, m_block, m_size), -1) << "another tag is refused";
  // WM_QUIT ends the GetMessage loop, after which the thread destroys its window and leaves COM.
  PostMessage(hwnd, WM_QUIT, 0, 0);
  target.join();
}

TEST_F(InterfacePassing, AWindowOfAnotherProcessGetsAWorkingProxy) {
  // The helper writes its window handle, as decimal text, into this file once the window is ready;
  // waitForFile returns that text.
  const auto ready = skarn::testing::TestHome::current()->path() / "target-ready";
  STARTUPINFO si{};
  PROCESS_INFORMATION pi{};
  const std::string line = "helper interface-target " + ready.string();
  ASSERT_TRUE(CreateProcess(skarn::testing::windowsBinPath("ShareKitTestHelper.exe").c_str(), line.c_str(),
                            nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  const auto handle = skarn::testing::waitForFile(ready);
  ASSERT_TRUE(handle.has_value());
  HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(*handle)));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(SendInterfaceToHwnd(0, hwnd, kInterfaceTag, m_block, m_size), 42);
  EXPECT_EQ(m_adder->m_thread, GetCurrentThreadId());
  // The helper waits for messages, so it is ended here and waited on for up to five seconds.
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hProcess);
}

}  // namespace
