/*
 * Tests the Windows-style synchronisation layer. It covers auto-reset and manual-reset events,
 * waiting on several objects, named events shared across handles and processes, and the files
 * behind those named events under the runtime root. It also checks threads started suspended and
 * their exit codes, critical sections under contention, time-outs driven by the virtual clock, and
 * debug output gated by an environment variable. Handle closes a non-null handle when it leaves
 * scope, so a failed ASSERT does not leave the handle open. The small thread functions each
 * signal, count, or wait on what they are given.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/DebugOutput.h"
#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"
#include "platform/base/LastError.h"
#include "platform/base/Process.h"
#include "platform/base/Roots.h"
#include "platform/base/Thread.h"
#include "platform/base/tests/TestBinaries.h"

namespace {

struct Handle {
  HANDLE h;
  explicit Handle(HANDLE handle) : h(handle) {}
  ~Handle() {
    if (h) CloseHandle(h);
  }
};

DWORD setEventThread(LPVOID event) {
  SetEvent(static_cast<HANDLE>(event));
  // 17 differs from 0 and from STILL_ACTIVE, so the test can tell that the exit code really came
  // from this function.
  return 17;
}

// Shared by four threads. start is a manual-reset event, so one SetEvent releases all of them at
// once.
struct Counter {
  CRITICAL_SECTION lock;
  long value = 0;
  HANDLE start;
};

DWORD countALot(LPVOID p) {
  auto* c = static_cast<Counter*>(p);
  // Every thread waits here so that all of them count at the same time and contend for the lock.
  WaitForSingleObject(c->start, INFINITE);
  for (int i = 0; i < 10000; ++i) {
    EnterCriticalSection(&c->lock);
    EnterCriticalSection(&c->lock);  // recursive entry by the owner
    // The read and the write are separate steps, so any lapse in exclusion would lose increments
    // and the total would fall short of 4 × 10000 = 40000.
    long v = c->value;
    c->value = v + 1;
    LeaveCriticalSection(&c->lock);
    LeaveCriticalSection(&c->lock);
  }
  return 0;
}

DWORD waitAMinute(LPVOID event) {
  // The wait result becomes the exit code: WAIT_TIMEOUT means the 60000 ms passed without the
  // event being set.
  return WaitForSingleObject(static_cast<HANDLE>(event), 60000);
}

}  // namespace

TEST(Events, AutoResetReleasesOneWaitAndManualResetStays) {
  Handle autoEvent(CreateEvent(nullptr, FALSE, TRUE, nullptr));
  Handle manual(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(autoEvent.h && manual.h);
  // The auto-reset event was created signalled, and the first zero-timeout wait consumes that
  // signal.
  EXPECT_EQ(WaitForSingleObject(autoEvent.h, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent.h, 0), WAIT_TIMEOUT);  // consumed
  EXPECT_EQ(WaitForSingleObject(manual.h, 10), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(manual.h));
  EXPECT_EQ(WaitForSingleObject(manual.h, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual.h, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(manual.h));
  EXPECT_EQ(WaitForSingleObject(manual.h, 0), WAIT_TIMEOUT);
}

TEST(Events, WaitForMultipleObjectsAnyAndAll) {
  Handle a(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  Handle b(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  HANDLE both[] = {a.h, b.h};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(b.h);
  // A wait-all that fails does not consume the signal of the object that was ready.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);  // a is not set
  EXPECT_EQ(WaitForSingleObject(b.h, 0), WAIT_OBJECT_0);              // b kept its signal
  SetEvent(b.h);
  // A wait-any returns WAIT_OBJECT_0 plus the index of the ready object, so b at index 1 gives
  // WAIT_OBJECT_0 + 1.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  SetEvent(a.h);
  SetEvent(b.h);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);  // both consumed

  // One bad handle fails the whole wait with ERROR_INVALID_HANDLE, and a count of 0 also fails.
  HANDLE bad[] = {a.h, reinterpret_cast<HANDLE>(0x1234)};
  EXPECT_EQ(WaitForMultipleObjects(2, bad, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForMultipleObjects(0, both, FALSE, 0), WAIT_FAILED);
}

TEST(Events, NamedEventsAreSharedAndReportAlreadyExists) {
  Handle first(CreateEvent(nullptr, FALSE, FALSE, "AlarmControllerStop"));
  ASSERT_NE(first.h, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Asking again for the same name returns the existing event and ignores this call's manual-reset
  // and initial-state arguments.
  Handle second(CreateEvent(nullptr, TRUE, TRUE, "AlarmControllerStop"));
  ASSERT_NE(second.h, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The second handle got the existing auto-reset, unsignalled event.
  EXPECT_EQ(WaitForSingleObject(second.h, 0), WAIT_TIMEOUT);
  SetEvent(first.h);
  EXPECT_EQ(WaitForSingleObject(second.h, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(first.h, 0), WAIT_TIMEOUT);
  Handle opened(OpenEvent(EVENT_ALL_ACCESS, FALSE, "AlarmControllerStop"));
  EXPECT_NE(opened.h, nullptr);
  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, "AlarmKernelStop"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // Each named event is backed by a file "event.<name>" under the runtime root that only its owner
  // can read and write (mode 0600).
  auto file = skarn::Roots::runtime() / "event.AlarmControllerStop";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Events, AnotherProcessCanSetANamedEvent) {
  Handle event(CreateEvent(nullptr, FALSE, FALSE, "AlarmKernelReset"));
  ASSERT_NE(event.h, nullptr);
  STARTUPINFO si{};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(skarn::testing::windowsBinPath("BaseTestHelper.exe").c_str(),
                            "helper set-event AlarmKernelReset", nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &si, &pi));
  HANDLE both[] = {event.h, pi.hProcess};
  // The wait-all ends only after both the helper has set the event and the helper's process has
  // exited.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(WaitForSingleObject(event.h, 0), WAIT_TIMEOUT);  // the wait took the signal
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST(Events, ALastCloseRemovesTheNamedObject) {
  HANDLE e = CreateEvent(nullptr, TRUE, TRUE, "Local\\Gone");
  ASSERT_NE(e, nullptr);
  // The "Local\\" prefix is dropped from the file name, so "Local\\Gone" and "Gone" name the same
  // object.
  EXPECT_TRUE(std::filesystem::exists(skarn::Roots::runtime() / "event.Gone"));
  CloseHandle(e);
  EXPECT_FALSE(std::filesystem::exists(skarn::Roots::runtime() / "event.Gone"));
  // After the last handle closes, the name is free again: a new event is created with
  // ERROR_SUCCESS and starts unsignalled, even though the old one was signalled.
  Handle again(CreateEvent(nullptr, FALSE, FALSE, "Gone"));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(again.h, 0), WAIT_TIMEOUT);
}

TEST(Threads, AThreadSignalsItsEventAndEndsWithItsCode) {
  Handle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  DWORD id = 0;
  Handle thread(CreateThread(nullptr, 0, setEventThread, event.h, CREATE_SUSPENDED, &id));
  ASSERT_NE(thread.h, nullptr);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(event.h, 20), WAIT_TIMEOUT);  // still suspended
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread.h, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // ResumeThread returns the previous suspend count, which is 1 for a thread created suspended.
  EXPECT_EQ(ResumeThread(thread.h), 1u);
  HANDLE both[] = {thread.h, event.h};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread.h, &code));
  EXPECT_EQ(code, 17u);
  // In this layer the main thread's id equals the process id.
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentProcessId());  // the test runs on the main thread
}

TEST(Threads, CriticalSectionsExcludeEachOther) {
  Counter counter;
  InitializeCriticalSection(&counter.lock);
  counter.start = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE threads[4];
  for (auto& t : threads) t = CreateThread(nullptr, 0, countALot, &counter, 0, nullptr);
  SetEvent(counter.start);
  EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(counter.value, 40000);
  for (auto t : threads) CloseHandle(t);
  CloseHandle(counter.start);
  // Every thread balanced its two entries with two leaves, so the lock is free once all threads
  // have ended.
  EXPECT_TRUE(TryEnterCriticalSection(&counter.lock));
  LeaveCriticalSection(&counter.lock);
  DeleteCriticalSection(&counter.lock);
}

TEST(Threads, TimeOutsFollowTheVirtualClock) {
  skarn::Clock::setVirtual(1700000000000);
  Handle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  Handle thread(CreateThread(nullptr, 0, waitAMinute, event.h, 0, nullptr));
  ASSERT_NE(thread.h, nullptr);
  // Move the virtual clock on until the waiting thread has seen its minute pass.
  DWORD done = WAIT_TIMEOUT;
  // Each step moves the virtual clock on by 1000 ms and sleeps 1 ms of real time so the waiting
  // thread can notice. The minute should pass after about 60 steps, and the limit of 5000 only
  // guards against a hang.
  for (int i = 0; i < 5000 && done == WAIT_TIMEOUT; ++i) {
    skarn::Clock::advance(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = WaitForSingleObject(thread.h, 0);
  }
  // Real time is restored before the ASSERT, so a failure cannot leave the virtual clock running
  // for later tests.
  skarn::Clock::useRealTime();
  ASSERT_EQ(done, WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread.h, &code);
  EXPECT_EQ(code, WAIT_TIMEOUT);
}

TEST(DebugOutput, GoesToStandardErrorOnlyWhenTracing) {
  ::unsetenv("SKARN_TRACE");
  ::testing::internal::CaptureStderr();
  // With SKARN_TRACE unset, nothing reaches standard error. The variable is unset again at the end
  // so later tests stay quiet.
  OutputDebugString("quiet\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ::setenv("SKARN_TRACE", "1", 1);
  ::testing::internal::CaptureStderr();
  OutputDebugString("loud\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "loud\n");
  ::unsetenv("SKARN_TRACE");
}
