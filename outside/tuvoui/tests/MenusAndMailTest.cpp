/*
 * Checks two shell helpers. A PIM context menu, driven by queued keystrokes, returns the chosen
 * command id and delivers it to the owner window when one is given, otherwise to the frame; the
 * frame gets a pop-up initialisation each time. Mail is reported as not installed when neither a
 * named mail program nor an executable xdg-email on PATH exists, and as installed when either is
 * present.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "outside/tuvoui/MailFunctions.h"
#include "outside/tuvoui/PimMenus.h"
#include "outside/tuvoui/tests/ControlTestSupport.h"

using namespace tuvoui_test;

namespace {

constexpr DWORD kDateCreator = 0x64617465;  // the four letters "date"

// Keeps the commands and pop-up initialisations it is given.
class CCommandWnd : public CHostWnd {
 public:
  std::vector<UINT> m_commands;
  int m_popupInits = 0;

 protected:
  // Records the message and then forwards it, so the host still handles every message; only the
  // low word of wParam, the command id, is kept.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) m_commands.push_back(LOWORD(wParam));
    if (message == WM_INITMENUPOPUP) ++m_popupInits;
    return CHostWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(PimContextMenu, TheChosenCommandGoesToTheOwnerElseTheFrame) {
  CWinApp app("Skarn Desktop");
  CCommandWnd frame, owner;
  ASSERT_TRUE(frame.CreateHost());
  ASSERT_TRUE(owner.CreateHost(200, 100));
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, 6701, "Go to &Day");
  popup.AppendMenu(MF_STRING, 6686, "Go to &Week");
  popup.AppendMenu(MF_SEPARATOR);
  popup.AppendMenu(MF_STRING, 6697, "&New Event...");

  struct Case {
    std::vector<int> keys;
    bool withOwner;
    UINT chosen;
  } cases[] = {
      {{VK_DOWN, VK_DOWN, VK_RETURN}, true, 6686},
      {{VK_UP, VK_RETURN}, false, 6697},
      {{VK_DOWN, VK_ESCAPE}, true, 0},
  };
  for (const Case& c : cases) {
    frame.m_commands.clear();
    owner.m_commands.clear();
    // Keys are queued before the call so the open menu consumes them; from no selection, Down,
    // Down, Enter lands on the second item, 6686.
    for (int key : c.keys) skarn::Headless::pressKey(key);
    EXPECT_EQ(HandlePimContextMenu(&popup, &frame, c.withOwner ? &owner : nullptr, 120, 120, kDateCreator, 1),
              c.chosen);
    // The command arrives as a message, so pumping is needed before checking which window got it.
    pump();
    std::vector<UINT> expected;
    if (c.chosen) expected.push_back(c.chosen);
    // Escape yields 0 and nothing is sent; Up from no selection reaches the last item, 6697, past
    // the separator.
    EXPECT_EQ(c.withOwner ? owner.m_commands : frame.m_commands, expected);
    EXPECT_TRUE((c.withOwner ? frame.m_commands : owner.m_commands).empty());
  }
  EXPECT_EQ(frame.m_popupInits, 3) << "the frame updates the items each time";
  // A null menu yields 0.
  EXPECT_EQ(HandlePimContextMenu(nullptr, &frame, &owner, 0, 0, kDateCreator, 0), 0u);
}

TEST(Mail, InstalledWhenAMailProgramCanBeReached) {
  namespace fs = std::filesystem;
  const fs::path bin = fs::path(std::getenv("SKARN_HOME")) / "bin";
  fs::create_directories(bin);
  // PATH is saved and then narrowed to the bin folder alone, so no xdg-email outside it can be
  // found.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", bin.c_str(), 1);
  ::unsetenv("SKARN_MAIL_PROGRAM");
  EXPECT_FALSE(IsMAPIInstalled()) << "no mail program anywhere";
  ::setenv("SKARN_MAIL_PROGRAM", "/usr/bin/true", 1);
  EXPECT_TRUE(IsMAPIInstalled());
  ::unsetenv("SKARN_MAIL_PROGRAM");
  // An empty script is enough here; it only has to exist and be executable on PATH for the check
  // to pass.
  std::ofstream(bin / "xdg-email") << "#!/bin/sh\n";
  fs::permissions(bin / "xdg-email", fs::perms::owner_all);
  EXPECT_TRUE(IsMAPIInstalled());
  ::setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
