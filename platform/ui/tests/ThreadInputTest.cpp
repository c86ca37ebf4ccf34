// How a thread learns the way a message came (InSendMessageEx), attaching thread input, and the
// version the system reports.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/ui/UI.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn::testing;

namespace {

// A window on a worker thread that serves its messages until WM_QUIT, then goes.
class WorkerWindow {
 public:
  // The worker thread makes its window and hands the handle back through the promise; the
  // constructor waits up to 10 seconds, leaving m_hwnd null otherwise, which each test checks
  // before use.
  WorkerWindow() {
    std::promise<HWND> made;
    auto ready = made.get_future();
    m_thread = std::thread([&made] {
      HWND hwnd = makeTopLevel("Worker");
      made.set_value(hwnd);
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
      DestroyWindow(hwnd);
    });
    if (ready.wait_for(std::chrono::seconds(10)) == std::future_status::ready) m_hwnd = ready.get();
  }
  ~WorkerWindow() {
    // WM_QUIT ends the worker's loop, and join waits until its window is gone.
    PostThreadMessage(threadId(), WM_QUIT, 0, 0);
    m_thread.join();
  }
  HWND hwnd() const { return m_hwnd; }
  DWORD threadId() const { return GetWindowThreadProcessId(m_hwnd, nullptr); }

 private:
  std::thread m_thread;
  HWND m_hwnd = nullptr;
};

TEST(ThreadInput, InSendMessageExTellsHowTheMessageCame) {
  Recorder::registerClass();
  std::vector<DWORD> seen;
  std::atomic<int> notified{0};
  // Each WM_USER records InSendMessageEx: NOSEND for a same-thread call, SEND from another thread,
  // SEND|REPLIED after ReplyMessage, NOTIFY for SendNotifyMessage, giving the five expected
  // entries in order.
  Recorder::handler() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
    if (msg != WM_USER) return false;
    seen.push_back(InSendMessageEx(nullptr));
    if (wParam == 1) {
      // ReplyMessage releases the waiting sender with 5 at once, so the later r = 7 never reaches
      // it.
      ReplyMessage(5);
      seen.push_back(InSendMessageEx(nullptr));
    }
    if (wParam == 2) ++notified;
    r = 7;
    return true;
  };
  WorkerWindow worker;
  ASSERT_TRUE(worker.hwnd());
  HWND mine = makeTopLevel("Mine");

  EXPECT_EQ(SendMessage(mine, WM_USER, 0, 0), 7);           // same thread: a plain call
  EXPECT_EQ(SendMessage(worker.hwnd(), WM_USER, 0, 0), 7);  // another thread waits
  EXPECT_EQ(SendMessage(worker.hwnd(), WM_USER, 1, 0), 5);  // answered early
  ASSERT_TRUE(SendNotifyMessage(worker.hwnd(), WM_USER, 2, 0));
  // SendNotifyMessage does not wait for the handler, so this polls up to 1000 times at 2 ms until
  // the worker has handled it.
  for (int i = 0; i < 1000 && notified == 0; ++i) Sleep(2);
  ASSERT_EQ(notified, 1);
  const std::vector<DWORD> expected{ISMEX_NOSEND, ISMEX_SEND, ISMEX_SEND, ISMEX_SEND | ISMEX_REPLIED,
                                    ISMEX_NOTIFY};
  EXPECT_EQ(seen, expected);
  // Outside any handler, the thread is not serving a sent message.
  EXPECT_EQ(InSendMessageEx(nullptr), ISMEX_NOSEND);
  DestroyWindow(mine);
  Recorder::handler() = nullptr;
}

TEST(ThreadInput, AttachingChecksTheThreads) {
  Recorder::registerClass();
  WorkerWindow worker;
  ASSERT_TRUE(worker.hwnd());
  DWORD me = GetCurrentThreadId();
  // Attaching to the worker thread and detaching again both succeed.
  EXPECT_TRUE(AttachThreadInput(me, worker.threadId(), TRUE));
  EXPECT_TRUE(AttachThreadInput(me, worker.threadId(), FALSE));
  struct Case {
    DWORD from;
    DWORD to;
  };
  // Attaching a thread to itself, or either way to the id 0x7FFFFFF0, must fail; clearing the
  // error first ensures the code checked comes from this call.
  for (Case c : {Case{me, me}, Case{me, 0x7FFFFFF0}, Case{0x7FFFFFF0, me}}) {
    SetLastError(0);
    EXPECT_FALSE(AttachThreadInput(c.from, c.to, TRUE)) << c.from << " " << c.to;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

// GetVersionEx accepts both the plain and the extended block size; a size 4 bytes short fails with
// ERROR_INSUFFICIENT_BUFFER and leaves the block zeroed, and a null pointer fails too.
TEST(SystemVersion, ACurrentSystemIsReportedForEitherBlockSize) {
  OSVERSIONINFO plain{};
  plain.dwOSVersionInfoSize = sizeof plain;
  ASSERT_TRUE(GetVersionEx(&plain));
  EXPECT_EQ(plain.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_GE(plain.dwMajorVersion, 10u);
  EXPECT_STREQ(plain.szCSDVersion, "");

  OSVERSIONINFOEX ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionEx(reinterpret_cast<OSVERSIONINFO*>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, plain.dwMajorVersion);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

  OSVERSIONINFO wrong{};
  wrong.dwOSVersionInfoSize = sizeof wrong - 4;
  SetLastError(0);
  EXPECT_FALSE(GetVersionEx(&wrong));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(wrong.dwMajorVersion, 0u);
  EXPECT_FALSE(GetVersionEx(nullptr));
}

}  // namespace
