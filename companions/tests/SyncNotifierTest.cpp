// The notifiers: each notification type becomes its message to the desktop's frame or the install
// tool, after a ping, and the answer becomes the result.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ModuleTable.h"
#include "platform/ui/WinUser.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

namespace fs = std::filesystem;
using Notify = int (*)(int, LPARAM);
using Version = int (*)();

// Loads a notifier library by name and looks its exports up at each call; FreeLibrary runs only
// when the library loaded.
class Notifier {
 public:
  explicit Notifier(const char* name) : m_module(::LoadLibrary(name)) {}
  ~Notifier() {
    if (m_module) ::FreeLibrary(m_module);
  }
  int notify(int type, LPARAM value) const {
    return reinterpret_cast<Notify>(::GetProcAddress(m_module, "QD_Notify"))(type, value);
  }
  int version() const {
    return reinterpret_cast<Version>(::GetProcAddress(m_module, "GetNotifierVersion"))();
  }
  bool loaded() const { return m_module != nullptr; }

 private:
  HMODULE m_module;
};

// One WM_DESKTOP_SYNC_NOTIFY message as the window received it, compared field by field.
struct Sent {
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Sent&) const = default;
};

TEST(SyncNotifierTest, TheDesktopNotifierSendsEachTypeAfterAPing) {
  Notifier desk("DeskNotifier.dll");
  ASSERT_TRUE(desk.loaded());
  EXPECT_EQ(desk.version(), 0);
  // Before TestHost exists no frame window is found, so Notify reports 1 without sending anything.
  EXPECT_EQ(desk.notify(1, 5), 1) << "no desktop: nothing refused";

  skarn::testing::TestHost host;
  struct Case {
    int type;
    LRESULT reply;
    std::vector<Sent> sent;  // after the ping
    int result;
  };
  // Type 0 sends wParam 5 with lParam 0, and its answer 0 becomes 1 while -1 becomes 0. Types 2 to
  // 7 give 1 even for a reply of -1 or 5. Types 8 and -1 fall outside the table (-1 as unsigned is
  // far above its size), so only the ping is sent.
  const Case cases[] = {
      {0, 0, {{5, 0}}, 1},   {0, -1, {{5, 0}}, 0}, {1, 0, {{1, 77}}, 1}, {1, -1, {{1, 77}}, 0},
      {2, -1, {{2, 77}}, 1}, {3, 5, {{3, 77}}, 1}, {4, 0, {{6, 77}}, 1}, {5, 0, {{7, 77}}, 1},
      {6, 0, {{8, 77}}, 1},  {7, 0, {{9, 77}}, 1}, {8, 0, {}, 1},        {-1, 0, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " reply " + std::to_string(c.reply));
    host.clearReceived();
    host.setSyncReply(c.reply);
    EXPECT_EQ(desk.notify(c.type, 77), c.result);
    std::vector<Sent> sent;
    for (const auto& m : host.received())
      if (m.message == WM_DESKTOP_SYNC_NOTIFY) sent.push_back({m.wParam, m.lParam});
    ASSERT_FALSE(sent.empty());
    // The ping (0, 0) always comes before the type's message, even for types out of range.
    EXPECT_EQ(sent.front(), (Sent{0, 0})) << "the ping comes first";
    EXPECT_EQ(std::vector<Sent>(sent.begin() + 1, sent.end()), c.sent);
  }
}

// DefWindowProc answers 0 to the ping rather than WM_DESKTOP_SYNC_NOTIFY, so Notify stops after
// it.
LRESULT CALLBACK AnswersNothing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(SyncNotifierTest, AWindowThatDoesNotAnswerThePingGetsNothingMore) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &AnswersNothing;
  wc.lpszClassName = INSTALL_TOOL_WINDOW_CLASS;
  ::RegisterClass(&wc);
  // It has the same class and title as the install tool, so InstallNotifier's FindWindow picks
  // this window.
  HWND impostor = ::CreateWindowEx(0, INSTALL_TOOL_WINDOW_CLASS, INSTALL_TOOL_WINDOW_TITLE, WS_OVERLAPPED, 0,
                                   0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(impostor);
  Notifier install("InstallNotifier.dll");
  ASSERT_TRUE(install.loaded());
  EXPECT_EQ(install.version(), 1);
  for (int type : {0, 1, 3}) EXPECT_EQ(install.notify(type, 1), 1);
  ::DestroyWindow(impostor);
}

// The install tool stand-in as a process of its own, with what it printed.
class InstallTool {
 public:
  // Runs the InstallTool program through the shell on a thread with its output in the test home,
  // then polls every 10 ms for up to 20 seconds for its window; window() stays null if the window
  // never shows.
  explicit InstallTool(const std::string& arguments) {
    m_out = skarn::testing::TestHome::current()->path() / "install-tool.txt";
    const std::string command = "'" + std::string(SKARN_TEST_BIN_DIR) + "/InstallTool' " + arguments + " >'" +
                                m_out.string() + "' 2>&1";
    m_runner = std::thread([command] { std::system(command.c_str()); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(m_window = ::FindWindow(INSTALL_TOOL_WINDOW_CLASS, INSTALL_TOOL_WINDOW_TITLE)) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~InstallTool() { close(); }
  HWND window() const { return m_window; }
  // Closes the window, waits for the program and gives the notices it printed ("wParam lParam").
  std::vector<Sent> close() {
    // Only the first call closes the window and joins; a later call just reads the file again.
    if (m_runner.joinable()) {
      if (m_window) ::PostMessage(m_window, WM_CLOSE, 0, 0);
      m_runner.join();
    }
    std::ifstream in(m_out);
    std::vector<Sent> notices;
    std::string word;
    unsigned long w = 0;
    long l = 0;
    // Each notice is the word "notice" followed by wParam and lParam; all other words are skipped.
    while (in >> word)
      if (word == "notice" && in >> w >> l) notices.push_back({w, l});
    return notices;
  }

 private:
  fs::path m_out;
  std::thread m_runner;
  HWND m_window = nullptr;
};

TEST(SyncNotifierTest, TheInstallNotifierPassesTheToolsAnswers) {
  Notifier install("InstallNotifier.dll");
  ASSERT_TRUE(install.loaded());
  struct Case {
    int type;
    std::vector<Sent> sent;  // after the ping
    int result;
  };
  // Types 2 to 4 return the tool's answer 7; type 5 lies past the five rows, so only its ping
  // reaches the tool.
  const Case cases[] = {
      {0, {{5, 0}}, 1},  {1, {{1, 42}}, 1}, {2, {{2, 42}}, 7},
      {3, {{3, 42}}, 7}, {4, {{6, 42}}, 7}, {5, {}, 1},
  };
  std::vector<Sent> expected;
  {
    InstallTool tool("--answer 7");
    ASSERT_TRUE(tool.window());
    for (const Case& c : cases) {
      EXPECT_EQ(install.notify(c.type, 42), c.result) << "type " << c.type;
      // Each notify logs a ping first, then the case's messages.
      expected.push_back({0, 0});
      expected.insert(expected.end(), c.sent.begin(), c.sent.end());
    }
    EXPECT_EQ(tool.close(), expected);
  }
  // With --refuse, types 0 and 1 return 0, which means the tool's answer to them is non-zero.
  InstallTool refusing("--refuse");
  ASSERT_TRUE(refusing.window());
  EXPECT_EQ(install.notify(0, 0), 0);
  EXPECT_EQ(install.notify(1, 42), 0);
}

}  // namespace
