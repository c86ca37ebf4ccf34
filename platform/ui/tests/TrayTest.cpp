/*
 * Exercises the platform's notification-area icons through Shell_NotifyIcon. Stored entries are
 * read back with Tray::find and Tray::icons, and clicks are simulated with Tray::click and
 * Tray::doubleClick. Every icon belongs to a Recorder popup window that is never shown. A click
 * reaches that window as the icon's callback message, which callbacks() collects from the log.
 * Icons are keyed by owner window and id, so each test deletes the icons it added or destroys
 * their owner.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ui/Tray.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

constexpr UINT kCallback = WM_APP + 0x4D2;

// Fills a structure for one owner and id with the test's callback message and the information
// icon. strncpy copies at most sizeof szTip - 1 bytes into the zeroed structure, so the tip always
// ends in a zero.
NOTIFYICONDATA iconData(HWND hwnd, UINT id, UINT flags, const char* tip = "") {
  NOTIFYICONDATA d{};
  d.cbSize = sizeof d;
  d.hWnd = hwnd;
  d.uID = id;
  d.uFlags = flags;
  d.uCallbackMessage = kCallback;
  d.hIcon = LoadIcon(nullptr, IDI_INFORMATION);
  std::strncpy(d.szTip, tip, sizeof d.szTip - 1);
  return d;
}

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::registerClass();
    owner = makeTopLevel("Owner", WS_POPUP);
  }
  void TearDown() override { DestroyWindow(owner); }

  // The callback messages the owner received: (id, mouse message).
  std::vector<std::pair<WPARAM, LPARAM>> callbacks() {
    // Pumps first so queued callbacks reach the owner. It then keeps only the owner's callback
    // entries and clears the log, so each call returns just what arrived since the last call.
    pump();
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const Received& r : Recorder::log())
      if (r.hwnd == owner && r.msg == kCallback) out.emplace_back(r.wParam, r.lParam);
    Recorder::log().clear();
    return out;
  }

  HWND owner = nullptr;
};

TEST_F(TrayTest, AddModifyAndDeleteAnIcon) {
  NOTIFYICONDATA d = iconData(owner, 1, NIF_MESSAGE | NIF_ICON | NIF_TIP, "Alarm Manager");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d));  // once per window and id

  auto icon = Tray::find(owner, 1);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->callbackMessage, kCallback);
  EXPECT_EQ(icon->icon, LoadIcon(nullptr, IDI_INFORMATION));
  EXPECT_EQ(icon->tip, "Alarm Manager");

  // Only the parts named by the flags change.
  NOTIFYICONDATA change = iconData(owner, 1, NIF_ICON, "ignored");
  change.hIcon = LoadIcon(nullptr, IDI_WARNING);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &change));
  icon = Tray::find(owner, 1);
  EXPECT_EQ(icon->icon, LoadIcon(nullptr, IDI_WARNING));
  // The tip passed with this change is not applied, since NIF_TIP was absent from its flags.
  EXPECT_EQ(icon->tip, "Alarm Manager");

  NOTIFYICONDATA other = iconData(owner, 2, NIF_ICON);
  // Id 2 was never added, so modify and delete both fail.
  EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &other));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &other));

  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_FALSE(Tray::find(owner, 1));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &d));
}

TEST_F(TrayTest, ClicksArriveAsTheCallbackMessage) {
  NOTIFYICONDATA d = iconData(owner, 1, NIF_MESSAGE | NIF_ICON);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));

  ASSERT_TRUE(Tray::click(owner, 1));
  // A click reaches the owner as three callback messages (move, press, release), with wParam the
  // icon id and lParam the mouse message.
  EXPECT_EQ(callbacks(), (std::vector<std::pair<WPARAM, LPARAM>>{
                             {1, WM_MOUSEMOVE}, {1, WM_LBUTTONDOWN}, {1, WM_LBUTTONUP}}));
  ASSERT_TRUE(Tray::click(owner, 1, Headless::Right));
  EXPECT_EQ(callbacks(), (std::vector<std::pair<WPARAM, LPARAM>>{
                             {1, WM_MOUSEMOVE}, {1, WM_RBUTTONDOWN}, {1, WM_RBUTTONUP}}));
  ASSERT_TRUE(Tray::doubleClick(owner, 1));
  auto dbl = callbacks();
  // A double click gives five messages, with WM_LBUTTONDBLCLK fourth, at index 3.
  ASSERT_EQ(dbl.size(), 5u);
  EXPECT_EQ(dbl[3].second, static_cast<LPARAM>(WM_LBUTTONDBLCLK));
  EXPECT_FALSE(Tray::click(owner, 9));

  // An icon added without NIF_MESSAGE is there but tells nobody of clicks.
  NOTIFYICONDATA silent = iconData(owner, 2, NIF_ICON);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &silent));
  ASSERT_TRUE(Tray::click(owner, 2));
  EXPECT_TRUE(callbacks().empty());
  Shell_NotifyIcon(NIM_DELETE, &d);
  Shell_NotifyIcon(NIM_DELETE, &silent);
}

TEST_F(TrayTest, TipsAreCutToTheFormOfTheStructure) {
  NOTIFYICONDATA d = iconData(owner, 1, NIF_TIP);
  std::memset(d.szTip, 'y', sizeof d.szTip);  // no terminating zero at all
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  // The tip field is read only up to one byte short of its size, so a field filled with no zero
  // gives 127 characters.
  EXPECT_EQ(Tray::find(owner, 1)->tip, std::string(127, 'y'));

  NOTIFYICONDATA v1 = iconData(owner, 2, NIF_TIP,
                               "a tip that is longer than the sixty-three characters the first form holds");
  // NOTIFYICONDATA_V1_SIZE selects the first, shorter layout, whose tip holds 63 characters, so
  // the longer text is cut to 63.
  v1.cbSize = NOTIFYICONDATA_V1_SIZE;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &v1));
  EXPECT_EQ(Tray::find(owner, 2)->tip.size(), 63u);

  NOTIFYICONDATA tooSmall = iconData(owner, 3, NIF_TIP);
  // A cbSize of 16 is too small, and the add is refused.
  tooSmall.cbSize = 16;
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &tooSmall));
  Shell_NotifyIcon(NIM_DELETE, &d);
  Shell_NotifyIcon(NIM_DELETE, &v1);
}

TEST_F(TrayTest, IconsOfADestroyedWindowGoWithIt) {
  HWND gone = makeTopLevel("Gone", WS_POPUP);
  NOTIFYICONDATA d = iconData(gone, 1, NIF_ICON);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  // Destroying the owner removes its icons, so find, icons() and click all see nothing.
  DestroyWindow(gone);
  EXPECT_FALSE(Tray::find(gone, 1));
  EXPECT_TRUE(Tray::icons().empty());
  EXPECT_FALSE(Tray::click(gone, 1));
}

}  // namespace
