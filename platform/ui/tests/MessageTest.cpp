/*
 * Tests the headless message layer: reentrant and cross-thread SendMessage, the order in which
 * posted messages, paint and timers come out of the queue, peek filters, quit, time and zone
 * change broadcasts, and keyboard and mouse routing. Each test makes windows of the Recorder
 * class, installs a handler lambda through Recorder::handler() to answer or watch messages, then
 * drives input or the virtual clock and drains the queue with pump(). Recorder's log and handler
 * are shared by all tests, so SetUp resets them. The frozen Clock makes every timer deadline
 * depend only on Clock::advance, and TearDown restores real time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <future>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/SystemTimeWatch.h"
#include "platform/base/TimeZone.h"
#include "platform/base/tests/SystemZoneLink.h"
#include "platform/ui/Headless.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "testing/TestHome.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    // Handlers capture test locals by reference, so a handler left over from an earlier test would
    // point at dead variables.
    Recorder::handler() = nullptr;
    Recorder::registerClass();
    // A fixed virtual instant means no timer becomes due on its own while a test runs.
    Clock::setVirtual(1700000000000);
  }
  void TearDown() override { Clock::useRealTime(); }
};

TEST_F(MessageTest, SendMessageIsSynchronousAndReentrant) {
  HWND w = makeTopLevel();
  int depth = 0, maxDepth = 0;
  Recorder::handler() = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
    if (msg != WM_USER) return false;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    // Each level recurses with wParam-1 and multiplies the inner result by 10. For wParam 3 the
    // calls run 3, 2, 1, 0, giving 1, 10, 100, 1000 with depth 4.
    r = wParam == 0 ? 1 : SendMessage(hwnd, WM_USER, wParam - 1, 0) * 10;
    --depth;
    return true;
  };
  EXPECT_EQ(SendMessage(w, WM_USER, 3, 0), 1000);
  EXPECT_EQ(maxDepth, 4);
  // A handle that was never created gives 0 and sets the last error instead of calling any
  // handler.
  EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x7777), WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  DestroyWindow(w);
}

TEST_F(MessageTest, SendToAnotherThreadRunsThereAndServesSendsBack) {
  HWND mine = makeTopLevel("Mine");
  std::atomic<DWORD> servedOn{0};
  DWORD me = GetWindowThreadProcessId(mine, nullptr);
  Recorder::handler() = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) {
    if (msg == WM_USER) {  // on the worker: ask the caller's window while the caller waits
      servedOn = GetWindowThreadProcessId(hwnd, nullptr);
      // This nested send goes back to the main thread, which is still blocked in its own
      // SendMessage. It completes only if a waiting sender serves sends made to it. For 21 the
      // result is 21*2+1 = 43.
      r = SendMessage(reinterpret_cast<HWND>(lParam), WM_USER + 1, wParam, 0) + 1;
      return true;
    }
    if (msg == WM_USER + 1) {  // back on the calling thread, inside its SendMessage
      r = static_cast<LRESULT>(wParam) * 2;
      return true;
    }
    return false;
  };
  std::promise<HWND> made;
  std::thread worker([&] {
    HWND theirs = makeTopLevel("Theirs");
    made.set_value(theirs);
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    DestroyWindow(theirs);
  });
  auto fut = made.get_future();
  // The bounded wait turns a worker that never makes its window into a failure instead of a hang.
  ASSERT_EQ(fut.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  HWND theirs = fut.get();
  EXPECT_EQ(SendMessage(theirs, WM_USER, 21, reinterpret_cast<LPARAM>(mine)), 43);
  EXPECT_NE(servedOn.load(), me);
  EXPECT_EQ(servedOn.load(), GetWindowThreadProcessId(theirs, nullptr));
  // WM_QUIT ends the worker's GetMessage loop so join can return.
  PostThreadMessage(GetWindowThreadProcessId(theirs, nullptr), WM_QUIT, 0, 0);
  PostMessage(theirs, WM_NULL, 0, 0);
  worker.join();
  DestroyWindow(mine);
}

TEST_F(MessageTest, PostedMessagesComeInOrderBeforePaintAndTimers) {
  HWND w = makeTopLevel();
  ShowWindow(w, SW_SHOW);  // leaves the window invalid
  SetTimer(w, 5, 100, nullptr);
  // The timer period is 100 and 200 passes, yet the test expects one WM_TIMER, not two.
  Clock::advance(200);
  PostMessage(w, WM_USER + 1, 0, 0);
  PostMessage(w, WM_USER + 2, 0, 0);
  // A thread message (no window) still keeps its place among the posted ones.
  PostMessage(nullptr, WM_USER + 3, 0, 0);
  std::vector<UINT> order;
  for (const MSG& m : pump()) order.push_back(m.message);
  // All posted messages come first, then the paint from ShowWindow, then the timer, whatever the
  // post times.
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_PAINT, WM_TIMER}));
  EXPECT_TRUE(pump().empty());  // painted and the timer is not due again yet
  // The timer's next deadline is 100 after it was last delivered, so this makes exactly one more
  // due.
  Clock::advance(100);
  order.clear();
  for (const MSG& m : pump()) order.push_back(m.message);
  EXPECT_EQ(order, std::vector<UINT>{WM_TIMER});
  EXPECT_TRUE(KillTimer(w, 5));
  Clock::advance(1000);
  EXPECT_TRUE(pump().empty());
  DestroyWindow(w);
}

TEST_F(MessageTest, PeekWithoutRemoveLeavesTheMessageAndFiltersApply) {
  HWND a = makeTopLevel("A");
  HWND b = makeTopLevel("B");
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  // Filtering on b skips A's message still at the head and removes B's.
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  // A's message is WM_USER+1, below this range, so nothing matches.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 2, WM_USER + 5, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(MessageTest, MessagesForADestroyedWindowAreDropped) {
  HWND a = makeTopLevel("A");
  HWND b = makeTopLevel("B");
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  PostMessage(a, WM_USER + 3, 0, 0);
  // Destroying a drops both of its queued messages and leaves B's in place.
  DestroyWindow(a);
  std::vector<std::pair<HWND, UINT>> seen;
  for (const MSG& m : pump()) seen.push_back({m.hwnd, m.message});
  EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{{b, WM_USER + 2}}));
  // Posting to a destroyed handle fails.
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  DestroyWindow(b);
}

TEST_F(MessageTest, GetMessageEndsOnQuitAfterPostedMessages) {
  PostQuitMessage(7);
  PostThreadMessage(0, WM_USER, 0, 0);  // thread 0 does not exist
  PostMessage(nullptr, WM_USER + 9, 0, 0);
  MSG m;
  // The quit was posted first, yet the posted message still comes out before it. The post to
  // thread 0 adds nothing.
  EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 9);
  // GetMessage returns FALSE only for WM_QUIT, whose wParam carries the code given to
  // PostQuitMessage.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
}

// Ids passed to onThreadTimer, in call order.
std::vector<UINT_PTR> g_threadTimerCalls;
void CALLBACK onThreadTimer(HWND, UINT, UINT_PTR id, DWORD) {
  g_threadTimerCalls.push_back(id);
}

TEST_F(MessageTest, TimersFollowTheClockAndOnlyLiveProceduresAreCalled) {
  g_threadTimerCalls.clear();
  // Thread timer: there is no window, so DispatchMessage must call the procedure given here.
  UINT_PTR id = SetTimer(nullptr, 0, 500, &onThreadTimer);
  ASSERT_NE(id, 0u);
  MSG m;
  // Nothing else to do: GetMessage moves the frozen clock to the timer instead of waiting.
  uint64_t before = UiClock::nowMs();
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(UiClock::nowMs(), before + 500);
  DispatchMessage(&m);
  EXPECT_EQ(g_threadTimerCalls, std::vector<UINT_PTR>{id});

  // This WM_TIMER carries a real procedure address but an id of no live timer. The count staying
  // at 1 shows dispatch calls only procedures of existing timers.
  MSG forged{nullptr, WM_TIMER, 12345, reinterpret_cast<LPARAM>(&onThreadTimer), 0, {}};
  DispatchMessage(&forged);
  EXPECT_EQ(g_threadTimerCalls.size(), 1u);
  EXPECT_TRUE(KillTimer(nullptr, id));
  // The second kill fails because the id is already gone.
  EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(MessageTest, SettingTheClockTellsTopLevelWindows) {
  HWND a = makeTopLevel("A");
  HWND b = makeTopLevel("B");
  HWND child = makeChild(a, 1, {0, 0, 5, 5});
  // Advancing the clock is ordinary time passing and must not broadcast WM_TIMECHANGE.
  Clock::advance(60000);  // time passing is no time change
  pump();
  EXPECT_TRUE(Recorder::messages(nullptr, {WM_TIMECHANGE}).empty());
  // Jumping the virtual clock counts as a change. Top-level windows each get one message and the
  // child gets none.
  Clock::setVirtual(1800000000000);
  pump();
  EXPECT_EQ(Recorder::messages(a, {WM_TIMECHANGE}).size(), 1u);
  EXPECT_EQ(Recorder::messages(b, {WM_TIMECHANGE}).size(), 1u);
  EXPECT_TRUE(Recorder::messages(child, {WM_TIMECHANGE}).empty());
  DestroyWindow(a);
  DestroyWindow(b);
}

// The times the thread that watches the system's time was switched in (it woke), -1 without it.
long WatchWakeUps() {
  std::error_code error;
  // With the error_code overload, a missing /proc gives an empty loop and the -1 result instead of
  // an exception.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    // getline strips the newline that ends comm, so the name compares exactly.
    if (!std::getline(comm, name) || name != SystemTimeWatch::kThreadName) continue;
    std::ifstream status(task.path() / "status");
    long switches = 0;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        switches += std::stol(line.substr(line.find(':') + 1));
    return switches;
  }
  return -1;
}

// The system's zone changes as the system's tools change it: the file that names it is replaced
// by a link to another zone. The program's local zone follows and its top-level windows hear of
// it, at each change.
TEST_F(MessageTest, AChangeOfTheSystemsZoneTellsTopLevelWindows) {
  // The zone link lives for the whole test, so every moveTo below swaps the file the local zone is
  // read from.
  SystemZoneLink zone("America/New_York");
  HWND a = makeTopLevel("A");
  HWND child = makeChild(a, 1, {0, 0, 5, 5});
  EXPECT_EQ(TimeZone::local().name(), "America/New_York");
  // Pumps every 2 ms for up to 10 s until `times` messages arrive. Exact equality means an extra
  // broadcast also fails.
  const auto told = [&](size_t times) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Recorder::messages(a, {WM_TIMECHANGE}).size() < times &&
           std::chrono::steady_clock::now() < deadline) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Recorder::messages(a, {WM_TIMECHANGE}).size() == times;
  };

  zone.moveTo("Asia/Tokyo");
  ASSERT_TRUE(told(1));
  EXPECT_EQ(TimeZone::local().name(), "Asia/Tokyo");
  EXPECT_TRUE(Recorder::messages(child, {WM_TIMECHANGE}).empty());

  zone.moveTo("Australia/Sydney");
  ASSERT_TRUE(told(2));
  EXPECT_EQ(TimeZone::local().name(), "Australia/Sydney");

  // While nothing changes the watch sleeps: its thread does not wake at all.
  const long wakeUps = WatchWakeUps();
  // Both readings come from the same thread's counters, so equal values mean it never ran during
  // the 300 ms sleep.
  ASSERT_GE(wakeUps, 0) << "the watch runs in a thread of its own";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(WatchWakeUps(), wakeUps);
  DestroyWindow(a);
}

TEST_F(MessageTest, PaintComesFromInvalidRegionsAndBeginPaintValidates) {
  HWND w = makeTopLevel();
  ShowWindow(w, SW_SHOW);
  // UpdateWindow paints at once, so the WM_PAINT is logged but nothing is left in the queue
  // afterwards.
  UpdateWindow(w);
  EXPECT_EQ(Recorder::messages(w, {WM_PAINT}).size(), 1u);
  EXPECT_TRUE(pump().empty());
  RECT r{10, 10, 20, 20};
  InvalidateRect(w, &r, FALSE);
  RECT update;
  // The update region is exactly the invalidated rectangle, and ValidateRect below empties it
  // again.
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_TRUE(EqualRect(&update, &r));
  ValidateRect(w, &r);
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  InvalidateRect(w, &r, TRUE);
  Recorder::log().clear();
  auto seen = pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_PAINT);
  // The erase is logged after WM_PAINT: it is sent while the paint is handled, not queued on its
  // own.
  EXPECT_EQ(Recorder::messages(w), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  ShowWindow(w, SW_HIDE);
  InvalidateRect(w, nullptr, TRUE);  // hidden windows are not painted
  EXPECT_TRUE(pump().empty());
  DestroyWindow(w);
}

TEST_F(MessageTest, KeysBecomeCharactersAndKeyStateFollowsRetrieval) {
  HWND w = makeTopLevel();
  ShowWindow(w, SW_SHOW);
  pump();
  std::string typed;
  std::vector<bool> shiftAtKeyDown;
  Recorder::handler() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_CHAR) typed += static_cast<char>(wParam);
    // Shift's own key-downs are left out. "aB1!\r" then gives a false, B true, 1 false, ! true, CR
    // false.
    if (msg == WM_KEYDOWN && wParam != VK_SHIFT) shiftAtKeyDown.push_back(GetKeyState(VK_SHIFT) < 0);
    return false;
  };
  Headless::typeText("aB1!\r");
  // Key state changes only when the input is retrieved, not when it is generated.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // not down: not yet retrieved (earlier tests may toggle it)
  pump();
  EXPECT_EQ(typed, "aB1!\r");
  EXPECT_EQ(shiftAtKeyDown, (std::vector<bool>{false, true, false, true, false}));
  Headless::chord({VK_CONTROL}, 'C');
  typed.clear();
  pump();
  // Control with C yields character code 3.
  EXPECT_EQ(typed, "\x03");
  DestroyWindow(w);
}

TEST_F(MessageTest, MouseInputGoesToTheWindowUnderTheCursorOrTheCapture) {
  HWND top = makeTopLevel("Mouse", WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
  HWND child = makeChild(top, 1, {10, 10, 110, 60});
  ShowWindow(top, SW_SHOW);
  pump();
  POINT inChild{20, 30};
  ClientToScreen(child, &inChild);
  Recorder::log().clear();
  Headless::click(inChild.x, inChild.y);
  // A second click at the same point counts as a double click: its down arrives as
  // WM_LBUTTONDBLCLK.
  Headless::click(inChild.x, inChild.y);
  pump();
  std::vector<UINT> buttons = Recorder::messages(child, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
  EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  for (const Received& r : Recorder::log())
    if (r.msg == WM_LBUTTONDOWN) {
      // Coordinates are the child's client ones, the same point that was converted to screen.
      EXPECT_EQ(GET_X_LPARAM(r.lParam), 20);
      EXPECT_EQ(GET_Y_LPARAM(r.lParam), 30);
      EXPECT_EQ(r.wParam & MK_LBUTTON, MK_LBUTTON);
    }

  SetCapture(child);
  Recorder::log().clear();
  // Screen (5,5) lies outside the top window at (100,100), so it can only reach the child through
  // the capture, with negative client coordinates.
  Headless::moveMouse(5, 5);  // far outside, still to the capture, in its client coordinates
  pump();
  ASSERT_EQ(Recorder::messages(child, {WM_MOUSEMOVE}).size(), 1u);
  POINT expect{5, 5};
  ScreenToClient(child, &expect);
  EXPECT_EQ(GET_X_LPARAM(Recorder::log().back().lParam), expect.x);
  ReleaseCapture();
  DestroyWindow(top);
}

}  // namespace
