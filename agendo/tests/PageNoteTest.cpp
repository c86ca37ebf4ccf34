/*
 * Tests the note page of the event editor. The fixture puts a fake desktop window in place as the
 * application's main window, and that window answers the current-user-id request or refuses it.
 * showPage opens the page alone in a modal property sheet and runs a scripted action while the
 * sheet is open. One test follows the note text and the modified state through typing. The other
 * checks the edit's text limit when the desktop cannot name a user.
 */
#include "agendo/dialogs/PageNote.h"

#include <functional>

#include "agendo/tests/AgendoFakes.h"
#include "testing/DialogTestSupport.h"
#include "sharekit/HostMessages.h"

using namespace agendo_test;
using namespace skarn::testing;

namespace {

// A desktop main frame that answers the current user's id, or cannot.
class CFakeDesktop : public CWnd {
 public:
  // While false, the id request returns -1 and writes nothing through lParam.
  bool m_knowsUser = false;
  // Counts every id request, answered or refused, so a test can check how often the page asked.
  int m_idRequests = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only the current-user message with DESKTOP_USER_ID is intercepted; all other messages take
    // the default window procedure.
    if (message == WM_DESKTOP_GET_CURRENT_USER && wParam == DESKTOP_USER_ID) {
      ++m_idRequests;
      if (!m_knowsUser) return -1;
      *reinterpret_cast<DWORD*>(lParam) = 7;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class PageNoteTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    skarn::DialogScript::clear();
    // The desktop must be a real window before any page opens, because m_pMainWnd is pointed at
    // it.
    ASSERT_TRUE(
        m_desktop.CreateEx(0, nullptr, "Desktop", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
    m_app.m_pMainWnd = &m_desktop;
  }
  void TearDown() override {
    // Cleared before the window is destroyed, so the main-window pointer never refers to a
    // destroyed window.
    m_app.m_pMainWnd = nullptr;
    m_desktop.DestroyWindow();
    AgendoTest::TearDown();
  }
  // Shows the page alone in a sheet; `act` runs while it is open.
  void showPage(PageNote& page, std::function<void(HWND)> act, int button = IDOK) {
    CPropertySheet sheet("Edit Event");
    sheet.AddPage(&page);
    // The expectation is queued before DoModal, which blocks until the sheet closes; its caption
    // must match the sheet's title.
    skarn::DialogScript::expect({"Edit Event", std::move(act), button});
    sheet.DoModal();
  }
  CWinApp m_app{"Skarn Desktop"};
  CFakeDesktop m_desktop;
};

TEST_F(PageNoteTest, ShowsTheEventsNoteAndKnowsWhenItChanged) {
  CDateRecord* record = AddRecord("Dentist", Gmt(2024, 5, 6, 13), Gmt(2024, 5, 6, 14));
  auto event = EventFor(record, Gmt(2024, 5, 6, 13));
  event->SetNote("Bring the forms");

  // As the two sets of checks show, a second argument of 0 leaves the page's note empty, while 1
  // takes the event's note.
  PageNote fresh(event.get(), 0);
  EXPECT_STREQ(fresh.GetNote(), "") << "a new event's page starts empty";
  PageNote page(event.get(), 1);
  EXPECT_STREQ(page.GetNote(), "Bring the forms");
  EXPECT_FALSE(page.IsModified()) << "an unopened page holds the event's note";

  showPage(page, [&](HWND) {
    page.m_editNote.SetFocus();
    // Moving the caret to the end makes the typed text extend the existing note.
    page.PlaceCaretAtEnd();
    typeText("!");
    EXPECT_TRUE(page.IsModified());
    // Backspace removes the "!", and the page is unmodified again, so IsModified compares the text
    // rather than remembering that an edit happened.
    typeText("\b");
    EXPECT_FALSE(page.IsModified()) << "typed and deleted again";
    // The typed "\r" ends up as "\r\n" in the note that GetNote returns afterwards.
    typeText("\rand the card");
    EXPECT_TRUE(leaveScreenshot(page.GetParent()->m_hWnd, "page-note"));
  });
  EXPECT_STREQ(page.GetNote(), "Bring the forms\r\nand the card");
  EXPECT_TRUE(page.IsModified());
}

TEST_F(PageNoteTest, LengthLimitFollowsTheUsersDataFormatAndDefaultsWithoutAUser) {
  // Without an answer from the desktop the page asks for the data format of user 0, whose tables
  // are of the classic format.
  PageNote page(nullptr, 0);
  showPage(page, [&](HWND) {
    // Exactly one request shows that the page asked the desktop once while it opened.
    EXPECT_EQ(m_desktop.m_idRequests, 1);
    EXPECT_EQ(page.m_editNote.GetTextLimit(), 65533u);
    EXPECT_EQ(page.m_editNote.GetLimitText(), 131066u);
  });
}

}  // namespace
