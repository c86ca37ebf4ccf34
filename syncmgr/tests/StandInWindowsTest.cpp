// The manager's window "Lakemoor": how it answers the desktop, before and during a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syncmgr/Lakemoor.h"
#include "syncmgr/SyncMessages.h"

namespace {

using namespace skarn::standin;

TEST(LakemoorTest, AnswersThePingTheRunningQueryAndTheDesktopsNotices) {
  std::vector<std::string> notices;
  skarn::syncmgr::Lakemoor window([&](const std::string& line) { notices.push_back(line); });
  ASSERT_EQ(::FindWindow(kManagerWindowClass, nullptr), window.handle());
  HWND w = window.handle();
  EXPECT_EQ(::SendMessage(w, kManagerRequest, kManagerPing, 0), LRESULT(kManagerRequest));
  EXPECT_EQ(::SendMessage(w, kManagerRequest, kRunQuery, 0), 0);
  window.setRunning(true);
  EXPECT_EQ(::SendMessage(w, kManagerRequest, kRunQuery, 0), -1);
  window.setRunning(false);
  EXPECT_EQ(::SendMessage(w, kManagerRequest, kRunQuery, 0), 0);
  for (WPARAM notice : {kDesktopExiting, kShowManager, kDesktopUser, kUserSetup})
    EXPECT_EQ(::SendMessage(w, kManagerRequest, notice, 300), 0);
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "The desktop is closing.", "The desktop asks the manager to show itself.",
                         "The desktop's current user is 300.", "The desktop asks for the user set-up."}));
  EXPECT_EQ(::SendMessage(w, kManagerRequest, 3, 0), -1);
}

}  // namespace
