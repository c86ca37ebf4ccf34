// Windows and messages across two real processes: the UiPeer helper program owns one window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <string>

#include "platform/base/Base.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/LastError.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/UI.h"
#include "platform/base/Roots.h"
#include "testing/TestHome.h"

namespace {

using namespace std::chrono_literals;

// Starts UiPeer and waits (bounded) until its window exists.
class PeerProcess {
 public:
  explicit PeerProcess(const std::string& name = "uipeer") {
    auto ready = skarn::Roots::runtime() / ("ready." + name);
    std::string cmd = "\"" + std::string(SKARN_TEST_BIN_DIR) + "/UiPeer\" \"" + ready.string() + "\"";
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcess(nullptr, cmd.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    m_process = pi.hProcess;
    CloseHandle(pi.hThread);
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(ready);
      uintptr_t handle = 0;
      if (in >> m_slot >> handle >> m_pid >> m_thread) {
        m_hwnd = reinterpret_cast<HWND>(handle);
        return;
      }
      if (WaitForSingleObject(m_process, 5) == WAIT_OBJECT_0) return;
    }
  }
  ~PeerProcess() { stop(); }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  void stop() {
    if (!m_process) return;
    if (WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0) TerminateProcess(m_process, 9);
    WaitForSingleObject(m_process, 5000);
    CloseHandle(m_process);
    m_process = nullptr;
  }
  HWND hwnd() const { return m_hwnd; }
  uint32_t slot() const { return m_slot; }
  DWORD pid() const { return m_pid; }
  DWORD thread() const { return m_thread; }

 private:
  HANDLE m_process = nullptr;
  uint32_t m_slot = 0;
  DWORD m_pid = 0;
  DWORD m_thread = 0;
  HWND m_hwnd = nullptr;
};

UINT g_broadcast = 0;
LRESULT g_localBroadcasts = 0;

LRESULT CALLBACK localProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == 0x8005) return 41;
  if (msg == g_broadcast) {
    ++g_localBroadcasts;
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Serves this thread's messages until `done` holds (bounded: false after 10 seconds).
template <typename Done>
bool pumpUntil(Done done) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(2);
  }
  return true;
}

class SessionBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.hwnd()) << "the peer did not start";
    WNDCLASS wc{};
    wc.lpfnWndProc = localProc;
    wc.lpszClassName = "SkarnUiLocal";
    RegisterClass(&wc);
    local = CreateWindow("SkarnUiLocal", "Local", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                         nullptr, nullptr);
    ASSERT_TRUE(local);
  }
  void TearDown() override { DestroyWindow(local); }

  PeerProcess peer;
  HWND local = nullptr;
};

TEST_F(SessionBusTest, WindowsOfTheOtherProcessAreFoundWithTheirState) {
  HWND h = FindWindow("skarnuipeer", nullptr);
  EXPECT_EQ(h, peer.hwnd());
  EXPECT_EQ(skarn::ipc::WindowDirectory::slotOf(h), peer.slot());
  EXPECT_EQ(FindWindow("SkarnUiPeer", "Peer"), h);
  EXPECT_EQ(FindWindow("SkarnUiPeer", "Other"), nullptr);
  EXPECT_EQ(FindWindowEx(nullptr, h, "SkarnUiPeer", nullptr), nullptr);
  // Our own window is found first, and the search goes on into the other process.
  EXPECT_EQ(FindWindow("SkarnUiLocal", nullptr), local);
  EXPECT_EQ(FindWindowEx(nullptr, local, nullptr, "Peer"), h);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(IsWindowEnabled(h));
  EXPECT_FALSE(IsZoomed(h));

  // The other side's own changes and the ones asked from here show in the directory.
  EXPECT_EQ(SendMessage(h, 0x8007, 0, 0), 1);
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_TRUE(ShowWindow(h, SW_MAXIMIZE));
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_TRUE(ShowWindow(h, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(SetForegroundWindow(h));

  peer.stop();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(FindWindow("SkarnUiPeer", nullptr), nullptr);
  EXPECT_EQ(SendMessage(h, 0x8001, 1, 2), 0);
  EXPECT_FALSE(PostMessage(h, 0x8001, 1, 2));
}

TEST_F(SessionBusTest, WindowsOfTheOtherProcessTellTheirProcessTitleAndOwner) {
  HWND h = peer.hwnd();
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(h, &pid), peer.thread());
  EXPECT_EQ(pid, peer.pid());
  EXPECT_NE(pid, GetCurrentProcessId());

  char text[64] = "";
  EXPECT_EQ(GetWindowTextLength(h), 4);
  EXPECT_EQ(GetWindowText(h, text, sizeof text), 4);
  EXPECT_STREQ(text, "Peer");
  EXPECT_EQ(GetWindowText(h, text, 3), 2);
  EXPECT_STREQ(text, "Pe");
  EXPECT_EQ(SendMessage(h, 0x800A, 0, 0), TRUE);  // the peer renames its window
  EXPECT_EQ(GetWindowText(h, text, sizeof text), 12);
  EXPECT_STREQ(text, "Peer renamed");

  HWND popup = FindWindow("SkarnUiPeerPopup", nullptr);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetParent(popup), h);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), h);
  EXPECT_EQ(GetParent(h), nullptr);
  EXPECT_EQ(GetWindow(h, GW_OWNER), nullptr);
  EXPECT_FALSE(IsWindowVisible(popup));
  EXPECT_EQ(GetWindowThreadProcessId(popup, nullptr), peer.thread());

  // Enabling is done by the owner, which sees the change itself.
  EXPECT_FALSE(EnableWindow(h, FALSE)) << "was enabled";
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_EQ(SendMessage(h, 0x800B, 0, 0), FALSE);
  EXPECT_TRUE(EnableWindow(h, TRUE)) << "was disabled";
  EXPECT_EQ(SendMessage(h, 0x800B, 0, 0), TRUE);

  EXPECT_FALSE(IsIconic(h));
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));

  peer.stop();
  SetLastError(0);
  EXPECT_EQ(GetWindowThreadProcessId(h, &pid), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(GetWindowTextLength(h), 0);
  EXPECT_EQ(GetWindowText(h, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(EnableWindow(h, TRUE));
  EXPECT_EQ(GetParent(popup), nullptr);
}

TEST_F(SessionBusTest, BroadcastsReachTheTopLevelWindowsOfEveryProcess) {
  PeerProcess second("second");
  ASSERT_TRUE(second.hwnd()) << "the second peer did not start";
  g_broadcast = RegisterWindowMessage("Skarn.Test.Broadcast");
  g_localBroadcasts = 0;
  // Each peer answers count * 1000 + the last wParam broadcast.
  auto both = [&](LRESULT expected) {
    return SendMessage(peer.hwnd(), 0x800C, 0, 0) == expected &&
           SendMessage(second.hwnd(), 0x800C, 0, 0) == expected;
  };

  SendMessage(HWND_BROADCAST, g_broadcast, 1, 0);  // returns once every window has answered
  EXPECT_TRUE(both(1001));
  EXPECT_EQ(g_localBroadcasts, 1);
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeout(HWND_BROADCAST, g_broadcast, 2, 0, SMTO_ABORTIFHUNG, 5000, &result));
  EXPECT_TRUE(both(2002));
  EXPECT_EQ(g_localBroadcasts, 2);

  EXPECT_TRUE(PostMessage(HWND_BROADCAST, g_broadcast, 3, 0));
  EXPECT_TRUE(pumpUntil([&] { return both(3003) && g_localBroadcasts == 3; }));
  EXPECT_TRUE(SendNotifyMessage(HWND_BROADCAST, g_broadcast, 4, 0));
  EXPECT_EQ(g_localBroadcasts, 4) << "a window of the calling thread is called at once";
  EXPECT_TRUE(pumpUntil([&] { return both(4004); }));

  // To one window: the call returns at once, the peer serves it as a sent message.
  EXPECT_TRUE(SendNotifyMessage(peer.hwnd(), g_broadcast, 5, 0));
  EXPECT_TRUE(pumpUntil([&] { return SendMessage(peer.hwnd(), 0x800C, 0, 0) == 5005; }));
  EXPECT_EQ(SendMessage(second.hwnd(), 0x800C, 0, 0), 4004);
  SetLastError(0);
  EXPECT_FALSE(SendNotifyMessage(peer.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Changed")));
  EXPECT_EQ(GetLastError(), 1159u);

  // A process that has gone leaves the others reached.
  second.stop();
  SendMessage(HWND_BROADCAST, g_broadcast, 6, 0);
  EXPECT_EQ(SendMessage(peer.hwnd(), 0x800C, 0, 0), 6006);
}

TEST_F(SessionBusTest, MessagesCrossWithNumbersAndCopiedData) {
  HWND h = peer.hwnd();
  EXPECT_EQ(SendMessage(h, 0x8001, 40, 2), 42);
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeout(h, 0x8001, 1, 2, SMTO_NORMAL, 5000, &result));
  EXPECT_EQ(result, 3u);
  EXPECT_EQ(SendMessage(h, 0x8003, 0, 0), static_cast<LRESULT>(RegisterWindowMessage("skarn.test.shared")));

  char bytes[] = {1, 2, 3};
  COPYDATASTRUCT cds{7, sizeof bytes, bytes};
  EXPECT_EQ(SendMessage(h, WM_COPYDATA, reinterpret_cast<WPARAM>(local), reinterpret_cast<LPARAM>(&cds)),
            7006);
  HGLOBAL command = GlobalAlloc(GMEM_MOVEABLE, 7);
  std::memcpy(GlobalLock(command), "[open]", 7);
  GlobalUnlock(command);
  EXPECT_EQ(
      SendMessage(h, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(local), reinterpret_cast<LPARAM>(command)), 1);
  GlobalFree(command);

  // Posted both ways: the answer comes back to our queue.
  ASSERT_TRUE(PostMessage(h, 0x8008, reinterpret_cast<WPARAM>(local), 9));
  MSG msg{};
  bool got = false;
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!got && std::chrono::steady_clock::now() < deadline) {
    if (PeekMessage(&msg, nullptr, 0x8009, 0x8009, PM_REMOVE))
      got = true;
    else
      Sleep(5);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(msg.hwnd, local);
  EXPECT_EQ(msg.lParam, 10);
}

// Keys another process posts to a window are typed into the control that has the focus inside it;
// a window without one gets them itself.
TEST_F(SessionBusTest, KeysPostedToAnotherProcesssWindowReachItsFocusControl) {
  HWND h = peer.hwnd();
  ASSERT_TRUE(PostMessage(h, WM_CHAR, 'x', 1));
  EXPECT_TRUE(pumpUntil([&] { return SendMessage(h, 0x8015, 0, 0) == 1; }));
  ASSERT_EQ(SendMessage(h, 0x8013, 0, 0), 1);
  for (char c : {'h', 'i'}) ASSERT_TRUE(PostMessage(h, WM_CHAR, static_cast<WPARAM>(c), 1));
  EXPECT_TRUE(pumpUntil([&] { return SendMessage(h, 0x8014, 0, 0) == 2; }));
  EXPECT_EQ(SendMessage(h, 0x8015, 0, 0), 1) << "a key went past the focus control";
}

// Keys that come while the window is still giving the focus to its control (a dialog still in its
// start-up) go to that control: the focus counts when the key is taken, not when it came.
TEST_F(SessionBusTest, KeysThatComeBeforeTheFocusIsGivenReachTheControlThatGetsIt) {
  HWND h = peer.hwnd();
  ASSERT_TRUE(PostMessage(h, 0x8016, 0, 0));
  for (char c : {'h', 'i'}) ASSERT_TRUE(PostMessage(h, WM_CHAR, static_cast<WPARAM>(c), 1));
  EXPECT_TRUE(pumpUntil([&] { return SendMessage(h, 0x8014, 0, 0) == 2; }))
      << SendMessage(h, 0x8014, 0, 0) << " typed into the control";
  EXPECT_EQ(SendMessage(h, 0x8015, 0, 0), 0) << "a key went past the focus control";
}

TEST_F(SessionBusTest, PointerMessagesAreRefusedAcrossProcesses) {
  HWND h = peer.hwnd();
  SetLastError(0);
  EXPECT_EQ(SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Changed")), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD_PTR result = 0;
  EXPECT_FALSE(SendMessageTimeout(h, WM_GETTEXT, 0, 0, SMTO_NORMAL, 5000, &result));
  EXPECT_FALSE(PostMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Changed")));
  EXPECT_EQ(FindWindow("SkarnUiPeer", "Peer"), h);
  EXPECT_EQ(SendMessage(h, 0x8001, 1, 1), 2);  // the peer goes on serving
}

TEST_F(SessionBusTest, DeclaredPointerMessagesNeverReachTheHandlerFromAnotherProcess) {
  HWND h = peer.hwnd();
  LRESULT arrivals = 0;
  const auto address = reinterpret_cast<LPARAM>(&arrivals);
  struct Case {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;  // 0: refused
  };
  const Case cases[] = {
      {0x8010, 0, address, 0},        // declared for every wParam
      {0x8011, 1002, address, 0},     // inside the declared range
      {0x8011, 1004, address, 0},     // its last code
      {0x8011, 2, address, 2},        // a plain number code of the same message
      {0x8011, 1005, address, 1005},  // just past the range
      {0x8001, 40, 2, 42},            // an undeclared message
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(SendMessage(h, c.msg, c.wParam, c.lParam), c.answer) << c.msg << " " << c.wParam;
    if (c.answer == 0) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.msg;
    }
  }
  PostMessage(h, 0x8010, 0, address);          // dropped on arrival
  EXPECT_EQ(SendMessage(h, 0x800D, 0, 0), 2);  // only the two number codes

  char bytes[] = {4, 5};
  COPYDATASTRUCT cds{3, sizeof bytes, bytes};
  EXPECT_EQ(SendMessage(h, WM_COPYDATA, reinterpret_cast<WPARAM>(local), reinterpret_cast<LPARAM>(&cds)),
            3009);
}

TEST_F(SessionBusTest, InSendMessageExTellsASendFromAnotherProcessAndItsReply) {
  EXPECT_EQ(InSendMessageEx(nullptr), ISMEX_NOSEND);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(peer.hwnd(), 0x800E, 0, 0)), ISMEX_SEND);
  // Answered early by ReplyMessage: the peer then reads ISMEX_SEND | ISMEX_REPLIED.
  EXPECT_EQ(static_cast<DWORD>(SendMessage(peer.hwnd(), 0x800E, 1, 0)), ISMEX_SEND);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(peer.hwnd(), 0x800F, 0, 0)), ISMEX_SEND | ISMEX_REPLIED);
}

TEST_F(SessionBusTest, ASendServesTheSendsThatComeBackMeanwhile) {
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeout(peer.hwnd(), 0x8004, reinterpret_cast<WPARAM>(local), 0, SMTO_NORMAL, 10000,
                                 &result));
  EXPECT_EQ(result, 42u);
}

// A thread waiting for another process's answer sleeps on the bus: the sends of this process's
// other threads reach it all the same and are served during the wait, not after it.
TEST_F(SessionBusTest, AWaitForAnotherProcessServesThisProcesssSendsMeanwhile) {
  std::atomic<bool> waiting{true};
  auto other = std::async(std::launch::async, [&] {
    Sleep(20);  // by then the send below is usually asleep
    LRESULT r = SendMessage(local, 0x8005, 0, 0);
    return std::make_pair(r, waiting.load());
  });
  DWORD_PTR result = 0;
  EXPECT_FALSE(SendMessageTimeout(peer.hwnd(), 0x8002, 0, 0, SMTO_NORMAL, 2000, &result)) << "the peer hangs";
  waiting = false;
  auto [answer, duringTheWait] = other.get();
  EXPECT_EQ(answer, 41);
  EXPECT_TRUE(duringTheWait);
}

TEST_F(SessionBusTest, ReplyMessageAnswersBeforeTheProcedureEnds) {
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeout(peer.hwnd(), 0x8006, 0, 0, SMTO_NORMAL, 10000, &result));
  EXPECT_EQ(result, 5u);
}

TEST_F(SessionBusTest, SendMessageTimeoutGivesUpOnAHungPeer) {
  HWND h = peer.hwnd();
  DWORD_PTR result = 0;
  SetLastError(0);
  EXPECT_FALSE(SendMessageTimeout(h, 0x8002, 0, 0, SMTO_NORMAL, 200, &result));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));

  // Once the peer counts as hung (300 ms in the helper), SMTO_ABORTIFHUNG does not wait out the
  // long time limit: it must return well within the bounded wait below.
  Sleep(500);
  auto aborted = std::async(std::launch::async, [h] {
    DWORD_PTR r = 0;
    return SendMessageTimeout(h, 0x8001, 1, 2, SMTO_ABORTIFHUNG, 60000, &r);
  });
  ASSERT_EQ(aborted.wait_for(20s), std::future_status::ready);
  EXPECT_FALSE(aborted.get());
}

// A process that moves to another session folder (as a test program does for each test case)
// takes a new slot there, while the windows it made before keep their handles of the old one.
TEST(SessionSlotChangeTest, WindowsStayOursWhenTheProcessSlotChanges) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SkarnUiSlotChange";
  RegisterClass(&wc);
  auto make = [](const char* title) {
    return CreateWindow("SkarnUiSlotChange", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                        nullptr, nullptr);
  };
  // Indexes are not reused soon, so `before` ends up above the few the peer's windows take.
  for (int i = 0; i < 3; ++i) DestroyWindow(make("Filler"));
  HWND before = make("Before");
  ASSERT_TRUE(before);
  {
    skarn::testing::TestHome home;
    PeerProcess peer;  // takes the new folder's first slot, so ours is another one than before
    ASSERT_TRUE(peer.hwnd()) << "the peer did not start";
    HWND after = make("After");
    ASSERT_TRUE(after);
    ASSERT_NE(skarn::ipc::WindowDirectory::slotOf(after), skarn::ipc::WindowDirectory::slotOf(before));
    ASSERT_NE(skarn::ipc::WindowDirectory::slotOf(after), peer.slot());
    ASSERT_FALSE(skarn::ipc::WindowDirectory::lookup(before)) << "the peer holds the same handle";

    // Both windows are ours, whatever slot their handles carry.
    for (HWND h : {before, after}) {
      SCOPED_TRACE(h == before ? "made before the change" : "made after the change");
      EXPECT_FALSE(ShowWindow(h, SW_SHOW)) << "was hidden";
      EXPECT_TRUE(IsWindowVisible(h));
      DWORD pid = 0;
      GetWindowThreadProcessId(h, &pid);
      EXPECT_EQ(pid, GetCurrentProcessId());
      EXPECT_FALSE(EnableWindow(h, FALSE)) << "was enabled";
      EXPECT_FALSE(IsWindowEnabled(h));
      EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), h == before ? 6 : 5);
    }

    // The other process's ShowWindow on our window is done here, once.
    EXPECT_EQ(SendMessage(peer.hwnd(), 0x8012, reinterpret_cast<WPARAM>(after), SW_HIDE), 1);
    EXPECT_FALSE(IsWindowVisible(after));
    // A handle of our slot that is no window of ours fails in the other process too: the call it
    // forwards here is answered, not sent on.
    DestroyWindow(after);
    EXPECT_EQ(SendMessage(peer.hwnd(), 0x8012, reinterpret_cast<WPARAM>(after), SW_SHOW),
              10 * ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(ShowWindow(after, SW_SHOW));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  }
  EXPECT_TRUE(DestroyWindow(before));
}

}  // namespace
