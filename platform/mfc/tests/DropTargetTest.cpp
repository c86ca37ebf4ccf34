/*
 * Checks that a COleDropTarget registered on a view passes a simulated file drop to the view's
 * drag handlers, and that a view that refuses, or whose target is revoked, gets no drop. The
 * fixture starts OLE, then creates a popup host with a child view covering host x 200..400, then
 * registers the target on the view, and TearDown undoes these steps in reverse. CCardsView writes
 * each callback it gets to m_events and each dropped file name to m_files, so the tests can
 * compare the sequence and the drop point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/MFC.h"

namespace {

// Test view that offers a copy only while m_accept is set and the data carries a CF_HDROP file
// list.
class CCardsView : public CView {
 public:
  BOOL m_accept = TRUE;
  std::vector<std::string> m_events;
  std::vector<std::string> m_files;
  CPoint m_dropPoint;
  void OnDraw(CDC*) override {}
  DROPEFFECT OnDragEnter(COleDataObject* data, DWORD, CPoint) override {
    m_events.push_back("enter");
    // Answering DROPEFFECT_NONE here and in OnDragOver is what makes the refusing case end without
    // an OnDrop call.
    return m_accept && data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD, CPoint) override {
    // OnDragOver logs nothing, so an accepted drop is expected to leave exactly "enter" then "drop
    // copy".
    return m_accept && data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  void OnDragLeave() override { m_events.push_back("leave"); }
  BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override {
    // The effect is logged so the test can see that the copy answered in OnDragOver is what
    // reaches the drop.
    m_events.push_back(effect == DROPEFFECT_COPY ? "drop copy" : "drop");
    m_dropPoint = point;
    HGLOBAL block = data->GetGlobalData(CF_HDROP);
    if (!block) return FALSE;
    auto drop = static_cast<HDROP>(block);
    // Passing index 0xFFFFFFFF makes DragQueryFile return the file count; each name is then read
    // into a zeroed MAX_PATH buffer.
    for (UINT i = 0, n = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0); i < n; ++i) {
      char name[MAX_PATH]{};
      ::DragQueryFile(drop, i, name, sizeof name);
      m_files.emplace_back(name);
    }
    ::GlobalFree(block);
    return TRUE;
  }
};

class DropTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    ASSERT_TRUE(
        m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    m_view = new CCardsView;  // deletes itself with its window
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(200, 0, 400, 300), &m_host, 1));
    ASSERT_TRUE(m_target.Register(m_view));
  }
  void TearDown() override {
    // The target is revoked first because DestroyWindow also deletes the view, so m_view must not
    // be touched afterwards.
    m_target.Revoke();
    m_view->DestroyWindow();
    ::OleUninitialize();
  }
  // Declared first, so it is constructed before the windows and target and destroyed after them.
  CWinApp m_app{"Skarn Desktop"};
  CWnd m_host;
  CCardsView* m_view = nullptr;
  COleDropTarget m_target;
};

TEST_F(DropTargetTest, FilesDroppedOnARegisteredViewReachItsHandlers) {
  EXPECT_FALSE(skarn::DragDrop::dropFiles({100, 100}, {"/tmp/a.vcf"}));  // the host has no target
  // Screen point (250, 40) lies inside the view, whose left edge is at 200, so it arrives as
  // client point (50, 40).
  EXPECT_TRUE(skarn::DragDrop::dropFiles({250, 40}, {"/home/ann/a.vcf", "/home/ann/b.vcs"}));
  EXPECT_EQ(m_view->m_events, (std::vector<std::string>{"enter", "drop copy"}));
  ASSERT_EQ(m_view->m_files.size(), 2u);
  EXPECT_NE(m_view->m_files[1].find("b.vcs"), std::string::npos);
  EXPECT_EQ(m_view->m_dropPoint, CPoint(50, 40));  // the view's client coordinates
}

TEST_F(DropTargetTest, ARefusingViewGetsNoDropAndARevokedOneNoCalls) {
  m_view->m_accept = FALSE;
  // The refusing view answers DROPEFFECT_NONE, so the drop fails and OnDrop never stores a file.
  EXPECT_FALSE(skarn::DragDrop::dropFiles({250, 40}, {"/home/ann/a.vcf"}));
  EXPECT_TRUE(m_view->m_files.empty());
  // Only the first event is checked, so this does not depend on whether a leave follows the
  // refused enter.
  EXPECT_EQ(m_view->m_events.front(), "enter");

  m_view->m_accept = TRUE;
  m_view->m_events.clear();
  m_target.Revoke();
  // After Revoke the view is no longer a target, so no handler runs and the events list stays
  // empty.
  EXPECT_FALSE(skarn::DragDrop::dropFiles({250, 40}, {"/home/ann/a.vcf"}));
  EXPECT_TRUE(m_view->m_events.empty());
  EXPECT_TRUE(m_target.Register(m_view));  // may be registered again
}

}  // namespace
