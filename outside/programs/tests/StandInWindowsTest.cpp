// The manager's window "Lakemoor": how it answers the desktop, before and during a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/programs/Lakemoor.h"
#include "sharekit/HostMessages.h"

namespace {

// The sequence uses one window for the whole run, so the running flag is checked on both sides of
// setRunning(true) and again after it is reset.
TEST(LakemoorTest, AnswersThePingTheRunningQueryAndTheDesktopsNotices) {
  std::vector<std::string> notices;
  skarn::syncmgr::Lakemoor window([&](const std::string& line) { notices.push_back(line); });
  // The constructor has already registered and created the window, so a search by class alone
  // finds this very handle.
  ASSERT_EQ(::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr), window.handle());
  HWND w = window.handle();
  EXPECT_EQ(::SendMessage(w, WM_SYNCMGR_REQUEST, SYNCMGR_PING, 0), LRESULT(WM_SYNCMGR_REQUEST));
  EXPECT_EQ(::SendMessage(w, WM_SYNCMGR_REQUEST, SYNCMGR_QUERY_RUNNING, 0), 0);
  window.setRunning(true);
  EXPECT_EQ(::SendMessage(w, WM_SYNCMGR_REQUEST, SYNCMGR_QUERY_RUNNING, 0), -1);
  window.setRunning(false);
  EXPECT_EQ(::SendMessage(w, WM_SYNCMGR_REQUEST, SYNCMGR_QUERY_RUNNING, 0), 0);
  // Each notice answers 0 and adds one line, in the order sent; the lParam of 300 shows only in
  // the current-user line.
  for (WPARAM notice : {SYNCMGR_DESKTOP_EXITING, SYNCMGR_SHOW, SYNCMGR_CURRENT_USER, SYNCMGR_USER_SETUP})
    EXPECT_EQ(::SendMessage(w, WM_SYNCMGR_REQUEST, notice, 300), 0);
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "The desktop is closing.", "The desktop asks the manager to show itself.",
                         "The desktop's current user is 300.", "The desktop asks for the user set-up."}));
  // A code that no case handles should fall through to the default answer of -1.
  EXPECT_EQ(::SendMessage(w, WM_SYNCMGR_REQUEST, 3, 0), -1);
}

}  // namespace
