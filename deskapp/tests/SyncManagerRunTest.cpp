// A run of the synchronisation manager stand-in against the desktop's main frame: the desktop
// notifier asks, saves and locks the desktop before the run and unlocks it after.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/StopPoints.h"
#include "platform/ui/Dialogs.h"
#include "sharekit/HostMessages.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace {

using skarn::testing::TestModuleControl;
constexpr DWORD kTest = 0x74657374;

std::string Slurp(const std::filesystem::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

class SyncManagerRunTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    StartDesktop({"Ann"}, {{"UiModule1", "TestModule.dll", kTest, "TestModule", "test.dat"}});
  }

  // Runs SyncMgr for Ann while this thread serves the frame; its exit code (128 and the signal's
  // number, as the shell gives it, when a signal ended it) and output. `environment` is put before the
  // command ("NAME=value ").
  int runManager(std::string& output, const std::string& environment = "", const std::string& type = "") {
    const auto out = skarn::testing::TestHome::current()->path() / "syncmgr.txt";
    const auto handheld = skarn::testing::TestHome::current()->dataRoot() / "handheld";
    const std::string command = environment + "'" + std::string(SKARN_TEST_BIN_DIR) +
                                "/SyncMgr' --handheld '" + handheld.string() +
                                "' --conduit NoteCond.dll --user Ann" +
                                (type.empty() ? "" : " --type " + type) + " >'" + out.string() + "' 2>&1";
    std::atomic<bool> done{false};
    int status = -1;
    std::thread manager([&] {
      status = std::system(command.c_str());
      done = true;
    });
    skarn::testing::PumpUntil([&] {
      if (!m_frame->IsWindowEnabled()) m_sawLocked = true;
      return done.load();
    });
    manager.join();
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    output = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool m_sawLocked = false;
};

TEST_F(SyncManagerRunTest, ARunLocksTheDesktopAfterSavingAndUnlocksItAfterwards) {
  std::string output;
  EXPECT_EQ(runManager(output), 0) << output;
  EXPECT_TRUE(m_sawLocked) << "the window is disabled while the run goes on";
  EXPECT_TRUE(m_frame->IsWindowEnabled());
  const auto& calls = TestModuleControl::get().calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "hint 23461"), 1) << "saved before the run";
  EXPECT_FALSE(m_frame->IsSyncReloadPending());
}

TEST_F(SyncManagerRunTest, AnOpenEditRefusesTheRun) {
  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_ENTER, DESKTOP_BUSY_EDIT), 0);
  skarn::DialogScript::expect({"", {}, IDOK});  // the desktop says why
  std::string output;
  EXPECT_EQ(runManager(output), 4) << output;
  const auto boxes = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].second.find("edit"), std::string::npos) << boxes[0].second;
  EXPECT_NE(output.find("does not let the synchronisation start"), std::string::npos) << output;
  EXPECT_FALSE(m_sawLocked);
  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_EDIT), 0);
}

// A manager killed in the middle of its run never tells the desktop the run ended: the desktop sees
// it gone, ends the run as a failed one and takes input again. Before it reads the user's files
// again it puts back those the run replaced before the handheld was written; a run killed after
// the handheld's close is left to the next run, which finds that both sides kept it.
TEST_F(SyncManagerRunTest, AManagerKilledDuringItsRunEndsTheRunAndItsFilesArePutBack) {
  const auto ann = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann";
  struct Row {
    const char* step;
    bool putBackByTheDesktop;
    const char* nextRunSays;
  };
  const Row rows[] = {
      {"table", true, nullptr},
      {"handheld", false, "after both sides had kept it"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    const bool hadTable = std::filesystem::exists(ann / "memo.dat");
    const std::string before = hadTable ? Slurp(ann / "memo.dat") : "";
    m_sawLocked = false;
    std::string output;
    // Desktop overwrites handheld: the run replaces the desktop's table even when Ann has none yet.
    EXPECT_EQ(runManager(output, std::string(skarn::StopPoints::kVariable) + "=" + row.step + ":9 ",
                         "desktop-overwrites"),
              128 + SIGKILL)
        << output;
    EXPECT_TRUE(m_sawLocked) << "the window is disabled while the run goes on";
    ASSERT_TRUE(skarn::testing::PumpUntil([&] { return m_frame->IsWindowEnabled() != FALSE; }))
        << "the window takes input again once the manager is gone";
    const auto& calls = TestModuleControl::get().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hint 23463"), 1) << "the run ended as a failed one";
    TestModuleControl::get().calls.clear();
    EXPECT_EQ(!row.putBackByTheDesktop, std::filesystem::exists(ann / "memo.sync-run"));
    if (row.putBackByTheDesktop) {
      EXPECT_EQ(hadTable, std::filesystem::exists(ann / "memo.dat"));
      if (hadTable) EXPECT_EQ(before, Slurp(ann / "memo.dat"));
    }
    EXPECT_EQ(runManager(output), 0) << output;
    EXPECT_EQ(row.nextRunSays != nullptr, output.find("ended before it was finished") != std::string::npos)
        << output;
    if (row.nextRunSays) EXPECT_NE(output.find(row.nextRunSays), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(ann / "memo.sync-run"));
    EXPECT_TRUE(m_frame->IsWindowEnabled());
  }
}

}  // namespace
