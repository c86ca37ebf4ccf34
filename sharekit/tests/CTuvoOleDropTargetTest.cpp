/*
 * Tests CTuvoOleDropTarget by registering it on a real frame window and simulating a shell drop of
 * files and shortcuts. The target resolves shortcuts to their targets and keeps only card and
 * calendar files. It sends the remaining paths in one WM_DESKTOP_FILES_DROPPED message to the
 * frame, which records them. A drop with nothing acceptable is refused and sends no message. OLE
 * is initialized before Register and uninitialized after Revoke.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Unicode.h"
#include "platform/com/Activation.h"
#include "platform/com/ShellLink.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/DragDrop.h"
#include "sharekit/CTuvoOleDropTarget.h"
#include "sharekit/HostMessages.h"

namespace fs = std::filesystem;

namespace {

// The desktop's main frame as far as drops go: it keeps every list of dropped files.
class CDropFrame : public CFrameWnd {
 public:
  std::vector<std::vector<std::string>> m_drops;

 protected:
  // Copies the path array passed through lParam into a new entry right away, one entry per
  // message, and returns 0 without passing the message on.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DESKTOP_FILES_DROPPED) {
      auto* paths = reinterpret_cast<CStringArray*>(lParam);
      std::vector<std::string> drop;
      for (INT_PTR i = 0; i < paths->GetSize(); ++i) drop.push_back(paths->GetAt(i).str());
      m_drops.push_back(drop);
      return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// Creates a shell shortcut through COM; IPersistFile::Save takes a wide path, which is why the
// UTF-8 path is converted to UTF-16.
void makeShortcut(const fs::path& shortcut, const fs::path& target) {
  IShellLinkA* link = nullptr;
  ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           __uuidof(IShellLinkA), reinterpret_cast<void**>(&link))));
  link->SetPath(target.string().c_str());
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&file))));
  std::u16string wide = skarn::utf8ToUtf16(shortcut.string());
  EXPECT_TRUE(SUCCEEDED(file->Save(reinterpret_cast<LPCOLESTR>(wide.c_str()), TRUE)));
  file->Release();
  link->Release();
}

class DropTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // OLE, not just COM, is initialized here because drag-and-drop registration needs it.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    m_frame = new CDropFrame;  // a frame deletes itself with its window
    ASSERT_TRUE(
        m_frame->Create(nullptr, "Skarn Desktop", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    m_app.m_pMainWnd = m_frame;
    // Registration makes the frame's window a drop target; TearDown revokes it before the window
    // is destroyed.
    ASSERT_TRUE(m_target.Register(m_frame));
    m_dir = fs::path(std::getenv("SKARN_HOME")) / "Dropped";
    fs::create_directories(m_dir);
    for (const char* name : {"ann.vcf", "TRIP.VCS", "notes.txt", "board.vcs"})
      std::ofstream(m_dir / name) << "x";
    makeShortcut(m_dir / "Board meeting.lnk", m_dir / "board.vcs");
    // Gone.lnk points at a file that is never created, so it cannot resolve. Notes.LNK does
    // resolve, but to a text file.
    makeShortcut(m_dir / "Gone.lnk", m_dir / "gone.vcs");
    makeShortcut(m_dir / "Notes.LNK", m_dir / "notes.txt");
  }
  void TearDown() override {
    m_target.Revoke();
    m_app.m_pMainWnd = nullptr;  // closing the main window would post a quit
    m_frame->DestroyWindow();
    ::OleUninitialize();
  }
  bool drop(std::vector<std::string> names) {
    for (std::string& n : names) n = (m_dir / n).string();
    // A point inside the client area, converted to screen coordinates for the simulated drop.
    CPoint p(100, 100);
    m_frame->ClientToScreen(&p);
    return skarn::DragDrop::dropFiles(p, names);
  }

  CWinApp m_app{"Skarn Desktop"};
  CDropFrame* m_frame = nullptr;
  CTuvoOleDropTarget m_target;
  fs::path m_dir;
};

TEST_F(DropTargetTest, CardsCalendarsAndShortcutsToThemAreHandedToTheFrame) {
  // Only the .vcf, the .VCS and the shortcut resolved to board.vcs survive, kept in drop order,
  // with extensions matched regardless of case.
  EXPECT_TRUE(drop({"notes.txt", "ann.vcf", "TRIP.VCS", "Board meeting.lnk", "Gone.lnk", "Notes.LNK"}));
  ASSERT_EQ(m_frame->m_drops.size(), 1u);
  const auto& files = m_frame->m_drops[0];
  ASSERT_EQ(files.size(), 3u);
  EXPECT_NE(files[0].find("ann.vcf"), std::string::npos);
  EXPECT_NE(files[1].find("TRIP.VCS"), std::string::npos);
  EXPECT_NE(files[2].find("board.vcs"), std::string::npos);  // the shortcut's target
  EXPECT_EQ(files[2].find(".lnk"), std::string::npos);
}

TEST_F(DropTargetTest, ADropOfNothingAcceptableIsRefusedAndSendsNothing) {
  EXPECT_FALSE(drop({"notes.txt", "Gone.lnk", "Notes.LNK"}));
  EXPECT_TRUE(m_frame->m_drops.empty());
  char target[MAX_PATH + 1] = "x";
  // Resolving a broken shortcut with no window fails and sets the output to an empty string,
  // replacing its earlier contents.
  EXPECT_TRUE(FAILED(m_target.ResolveIt(nullptr, (m_dir / "Gone.lnk").string().c_str(), target)));
  EXPECT_STREQ(target, "");
}

}  // namespace
