/*
 * Exercises WindowBus, WindowDirectory and LocalWindows against a window in another process. The
 * fixture starts IpcPeer in "window" mode, waits for its ready slot, then finds its window in the
 * directory. Sends go through the local send helper or WindowBus::startSend or startCall, which
 * return call objects the test waits on. TearDown ends the peer before Bus::shutdown. Two
 * standalone tests need no fixture peer: one posts from hundreds of short-lived programs, the
 * other checks that handles of this process's own slot are refused.
 */
#include "platform/ipc/WindowBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <thread>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Base.h"
#include "platform/ipc/LocalWindows.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ipc/tests/PeerProcess.h"

using namespace skarn::ipc;
using skarn::ipc::testing::PeerProcess;

namespace {

// These numbers match the cases of the peer's window procedure, e.g. kAdd returns wParam + lParam
// and kCallBack sends kAnswer back to the window in wParam.
constexpr UINT kAdd = 0x8001, kHang = 0x8002, kCallBack = 0x8004, kAnswer = 0x8005, kDie = 0x8006,
               kLastDde = 0x8007;
// A message whose lParam is a pointer to text; the bus refuses such messages.
constexpr UINT WM_SETTEXT_ = 0x000C;

struct Sent {
  BOOL ok;
  LRESULT result;
  DWORD error;
};

// Folds the out parameters of LocalWindows::send into one value; the timeout defaults to 10
// seconds.
Sent send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0, uint32_t timeoutMs = 10000,
          UINT flags = 0) {
  Sent s{FALSE, 0, 0};
  s.ok = LocalWindows::send(hwnd, msg, wParam, lParam, flags, timeoutMs, &s.result, &s.error);
  return s;
}

class WindowBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "300" sets the peer's hung threshold to 300 ms, which
    // TimeOutsHungPeersAndDeadPeersEndTheWait relies on.
    peer = std::make_unique<PeerProcess>("window",
                                         std::vector<std::string>{"SkarnPeerClass", "Peer Title", "300"});
    ASSERT_NE(peer->slot(), 0u);
    // The lowercase class still finds the peer's window, so class matching ignores case; false
    // leaves this process's own windows out.
    hwnd = WindowDirectory::find("skarnpeerclass", nullptr, nullptr, false);
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    peer.reset();
    Bus::shutdown();
  }
  std::unique_ptr<PeerProcess> peer;
  HWND hwnd = nullptr;
};

TEST_F(WindowBusTest, AWindowOfAnotherProcessIsFoundAndDescribed) {
  auto v = reinterpret_cast<uintptr_t>(hwnd);
  EXPECT_LE(v, 0x7FFFFFFFu);
  EXPECT_EQ(WindowDirectory::slotOf(hwnd), peer->slot());
  EXPECT_FALSE(WindowDirectory::isLocal(hwnd));
  // Title matching also ignores case.
  EXPECT_EQ(WindowDirectory::find(nullptr, "PEER TITLE", nullptr, false), hwnd);
  EXPECT_EQ(WindowDirectory::find("SkarnPeerClass", "Other", nullptr, false), nullptr);
  // Starting after the peer's only matching window leaves nothing to find.
  EXPECT_EQ(WindowDirectory::find("SkarnPeerClass", nullptr, hwnd, false),
            nullptr);  // FindWindowEx: after it
  auto info = WindowDirectory::lookup(hwnd);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->className, "SkarnPeerClass");
  EXPECT_EQ(info->title, "Peer Title");
  EXPECT_TRUE(info->visible);
  EXPECT_TRUE(info->enabled);
  // Our own windows get handles of our own slot, never the peer's.
  HWND mine = LocalWindows::create("Mine", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  EXPECT_EQ(WindowDirectory::slotOf(mine), Bus::get().slot());
  EXPECT_NE(WindowDirectory::slotOf(mine), peer->slot());
  EXPECT_EQ(WindowDirectory::find("Mine", nullptr, nullptr, false), nullptr);
  // Passing true lets find return windows of this process too.
  EXPECT_EQ(WindowDirectory::find("Mine", nullptr, nullptr, true), mine);
  LocalWindows::destroy(mine);
  // The peer shows its window hidden on request.
  auto call = WindowBus::startCall(hwnd, IncomingMessage::Kind::ShowWindow, 0);
  ASSERT_TRUE(call->waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  EXPECT_EQ(WindowBus::resultOf(*call), 1);  // it was visible
  EXPECT_FALSE(WindowDirectory::lookup(hwnd)->visible);
  call = WindowBus::startCall(hwnd, IncomingMessage::Kind::EnableWindow, FALSE);
  ASSERT_TRUE(call->waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  EXPECT_EQ(WindowBus::resultOf(*call), 0);  // it was enabled
  EXPECT_FALSE(WindowDirectory::lookup(hwnd)->enabled);
  EXPECT_NE(WindowDirectory::lookup(hwnd)->process, 0u);
  EXPECT_NE(WindowDirectory::lookup(hwnd)->process, static_cast<DWORD>(GetCurrentProcessId()));
  // A dead process's windows leave the directory.
  peer.reset();
  EXPECT_EQ(WindowDirectory::find("SkarnPeerClass", nullptr, nullptr, false), nullptr);
  EXPECT_FALSE(WindowDirectory::lookup(hwnd));
}

TEST_F(WindowBusTest, NotificationsAreServedWithoutWaiting) {
  ASSERT_TRUE(WindowBus::notify(hwnd, 0x8009, 7, 0));
  bool kept = false;
  // The notify returns before the peer serves it, so this polls with 0x800A every 10 ms, up to
  // about 10 seconds, until the kept 7 comes back.
  for (int i = 0; i < 1000 && !kept; ++i) {
    kept = send(hwnd, 0x800A).result == 7;
    if (!kept) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(kept);
  SetLastError(0);
  // Clearing the error first shows that the refusal itself set kErrorMessageSyncOnly.
  EXPECT_FALSE(WindowBus::notify(hwnd, WM_SETTEXT_, 0, reinterpret_cast<LPARAM>("x")));
  EXPECT_EQ(GetLastError(), kErrorMessageSyncOnly);
  EXPECT_FALSE(WindowBus::notify(hwnd, kWmDdeExecute, 0, 0));
}

TEST_F(WindowBusTest, SentAndPostedMessagesCarryNumbersAndCopiedData) {
  Sent s = send(hwnd, kAdd, 40, 2);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.result, 42);

  std::string data = "abc";
  COPYDATASTRUCT cds{7, static_cast<DWORD>(data.size()), data.data()};
  s = send(hwnd, kWmCopyData, 0, reinterpret_cast<LPARAM>(&cds));
  ASSERT_TRUE(s.ok);
  // The peer returns dwData * 1000 plus the sum of the bytes: 7000 + 97 + 98 + 99 = 7294.
  EXPECT_EQ(s.result, 7000 + 'a' + 'b' + 'c');

  // Seven bytes include the terminating NUL of "[open]".
  HGLOBAL command = GlobalAlloc(GMEM_MOVEABLE, 7);
  std::memcpy(GlobalLock(command), "[open]", 7);
  GlobalUnlock(command);
  EXPECT_TRUE(WindowBus::post(hwnd, kWmDdeExecute, 0, reinterpret_cast<LPARAM>(command)));
  // The block is freed before the peer reads the posted message, so the post must have carried its
  // own copy.
  GlobalFree(command);
  s = send(hwnd, kLastDde);  // served after the posted message
  EXPECT_EQ(s.result, 1);
}

TEST_F(WindowBusTest, PointerMessagesAndOversizedDataAreRefused) {
  char text[] = "title";
  Sent s = send(hwnd, WM_SETTEXT_, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.error, ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(WindowBus::post(hwnd, WM_SETTEXT_, 0, reinterpret_cast<LPARAM>(text)));
  // One byte over kMaxCopyData is enough to be refused.
  std::string big(kMaxCopyData + 1, 'x');
  COPYDATASTRUCT cds{1, static_cast<DWORD>(big.size()), big.data()};
  s = send(hwnd, kWmCopyData, 0, reinterpret_cast<LPARAM>(&cds));
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.error, ERROR_INVALID_PARAMETER);
  // Not a window of a living process.
  s = send(WindowDirectory::handleFor(99), kAdd);  // ours, but never made
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.error, ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(send(hwnd, kAdd, 1, 1).result, 2);  // the peer is still fine
}

TEST_F(WindowBusTest, ASenderServesMessagesSentToItWhileItWaits) {
  HWND mine = LocalWindows::create(
      "TestSide", "", [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == kAnswer ? 41 : 0; });
  // While waiting, this send must serve the peer's kAnswer to mine: 41 + 1 = 42.
  Sent s = send(hwnd, kCallBack, reinterpret_cast<WPARAM>(mine));
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.result, 42);
  LocalWindows::destroy(mine);
}

TEST_F(WindowBusTest, ReplyMessageAnswersBeforeTheProcedureEnds) {
  // The peer answers 5 through ReplyMessage and then sleeps 60 seconds; a result of 5, not 6,
  // within the 20-second timeout shows the answer came before the procedure ended.
  Sent s = send(hwnd, 0x8008, 0, 0, 20000);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.result, 5);
}

TEST_F(WindowBusTest, TimeOutsHungPeersAndDeadPeersEndTheWait) {
  // This send never gets an answer, and it keeps the peer's window busy for the later calls.
  auto hang = WindowBus::startSend(hwnd, kHang, 0, 0, 0);
  Sent s = send(hwnd, kAdd, 1, 1, 200);  // queued behind the hanging message
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.error, ERROR_TIMEOUT);
  // The peer counts a window hung after 300 ms without an answer: SMTO_ABORTIFHUNG gives up at once.
  Sleep(400);
  auto aborted = WindowBus::startSend(hwnd, kAdd, 1, 1, kSmtoAbortIfHung);
  ASSERT_TRUE(aborted->waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  EXPECT_EQ(aborted->status(), Status::Hung);
  EXPECT_EQ(WindowBus::errorOf(*aborted), ERROR_TIMEOUT);
  // A peer dying during a send: the sender learns at once.
  peer.reset();
  // The hanging send ends with PeerGone only because the peer was terminated.
  EXPECT_TRUE(hang->waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  EXPECT_EQ(hang->status(), Status::PeerGone);
}

TEST_F(WindowBusTest, APeerDyingMidSendIsAnError) {
  Sent s = send(hwnd, kDie, 0, 0, 60000);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.error, ERROR_INVALID_WINDOW_HANDLE);
  // The peer's socket may close a moment before the kernel drops its slot lock: allow the
  // directory a bounded moment to see the death.
  bool posted = true;
  // Polls every 10 ms, up to about 2 seconds, until the directory refuses posts to the dead
  // window.
  for (int i = 0; i < 200 && posted; ++i) {
    posted = WindowBus::post(hwnd, kAdd, 0, 0);
    if (posted) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(posted);
}

// Programs that each post a message and end at once, two hundred started together, round after
// round: every post they were told was taken reaches the window, though its sender has gone (and
// given up its slot, which a later program may take) before the message is read.
TEST(WindowBusPostAndEndTest, APostOfAProgramThatEndsAtOnceArrives) {
  constexpr UINT kCount = 0x800B;
  constexpr int kPrograms = 200, kRounds = 3;
  std::vector<WPARAM> arrived;
  HWND mine = LocalWindows::create("PostTarget", "", [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
    if (msg == kCount) arrived.push_back(wParam);
    return 0;
  });
  std::vector<WPARAM> expected;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<HANDLE> posters;
    for (int i = 1; i <= kPrograms; ++i) {
      // Numbers are unique and grow, e.g. round 2, program 17 gives 2017, so expected stays sorted
      // as set_difference needs.
      const WPARAM number = round * 1000 + i;
      expected.push_back(number);
      // "none" fills the ready-file place; post-and-end returns before it would write one.
      std::string command = "\"" + std::string(SKARN_TEST_BIN_DIR) + "/IpcPeer\" post-and-end none " +
                            std::to_string(reinterpret_cast<uintptr_t>(mine)) + " " + std::to_string(kCount) +
                            " " + std::to_string(number);
      STARTUPINFO si{};
      si.cb = sizeof si;
      PROCESS_INFORMATION pi{};
      ASSERT_TRUE(
          CreateProcess(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
      CloseHandle(pi.hThread);
      posters.push_back(pi.hProcess);
    }
    for (HANDLE poster : posters) {
      ASSERT_EQ(WaitForSingleObject(poster, 60000), WAIT_OBJECT_0);
      DWORD code = STILL_ACTIVE;
      GetExitCodeProcess(poster, &code);
      // Exit code 4 means WindowBus::post failed in that program.
      EXPECT_EQ(code, 0u) << "the post was refused";
      CloseHandle(poster);
    }
  }
  // The procedure runs on this thread while serveUntil runs, so arrived fills here; it stops once
  // every number came or after 30 seconds.
  LocalWindows::serveUntil([&] { return arrived.size() >= expected.size(); },
                           std::chrono::steady_clock::now() + std::chrono::seconds(30));
  // set_difference needs both ranges sorted; arrival order is not fixed.
  std::sort(arrived.begin(), arrived.end());
  std::vector<WPARAM> lost;
  std::set_difference(expected.begin(), expected.end(), arrived.begin(), arrived.end(),
                      std::back_inserter(lost));
  EXPECT_EQ(arrived.size(), expected.size());
  EXPECT_TRUE(lost.empty()) << lost.size() << " posts taken as sent never arrived, the first "
                            << (lost.empty() ? 0 : lost.front());
  LocalWindows::destroy(mine);
  Bus::shutdown();
}

// A handle of our own slot never goes out: whatever window it names is served here, so a call can
// never travel back to the process that made it.
TEST(WindowBusOwnSlotTest, HandlesOfOurOwnSlotNeverGoThroughTheBus) {
  HWND mine = LocalWindows::create("Mine", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
  ASSERT_TRUE(WindowDirectory::isLocal(mine));
  // One above mine is a handle value that no window was made for.
  HWND none = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(mine) + 1);
  for (HWND h : {mine, none}) {
    SCOPED_TRACE(h == mine ? "our window" : "no window");
    for (auto call : {WindowBus::startSend(h, kAdd, 1, 2, 0),
                      WindowBus::startCall(h, IncomingMessage::Kind::ShowWindow, 0)}) {
      // A local handle must fail before anything is sent, so the call is already done.
      ASSERT_TRUE(call->done()) << "failed at once";
      EXPECT_EQ(WindowBus::errorOf(*call), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    }
    // Clearing the error first shows that post and notify set ERROR_INVALID_WINDOW_HANDLE
    // themselves.
    SetLastError(0);
    EXPECT_FALSE(WindowBus::post(h, kAdd, 1, 2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(WindowBus::notify(h, kAdd, 1, 2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  }
  LocalWindows::destroy(mine);
  Bus::shutdown();
}

}  // namespace
