/*
 * Checks CDateFindDlg as a modeless find dialog hosted in a CHostWnd. Its More/Less button grows
 * and shrinks the window to show or hide a panel. The panel's setters fill its event line,
 * description and note, and Find Next sends the registered find message to the owner. SetUp
 * creates the dialog in find-only mode, searching down with the direction buttons hidden.
 */
#include "agendo/dialogs/CDateFindDlg.h"

#include "testing/DialogTestSupport.h"
#include "outside/tuvoutility/CIntlTime.h"

using namespace skarn::testing;

namespace {

class DateFindDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateHost(600, 400));
    m_find = new CDateFindDlg(::GetModuleHandle(nullptr));  // deletes itself with its window
    ASSERT_TRUE(m_find->Create(TRUE, "", nullptr, FR_DOWN | FR_HIDEUPDOWN, &m_host));
    pump();
  }
  void TearDown() override {
    // The dialog deletes itself with its window, so it is destroyed only if the window still
    // exists.
    if (::IsWindow(m_findHwnd())) m_find->DestroyWindow();
  }
  HWND m_findHwnd() const { return m_find->m_hWnd; }
  CRect rectOf(int id) const {
    CRect rect;
    ::GetWindowRect(::GetDlgItem(m_find->m_hWnd, id), &rect);
    return rect;
  }
  CString itemText(int id) const {
    char text[256] = {};
    ::GetDlgItemText(m_find->m_hWnd, id, text, sizeof text);
    return text;
  }
  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
  CDateFindDlg* m_find = nullptr;
};

TEST_F(DateFindDlgTest, OpensCollapsedAndMoreShowsThePanel) {
  CRect window;
  m_find->GetWindowRect(&window);
  // Collapsed, the window ends 8 pixels below the More button.
  EXPECT_EQ(window.bottom, rectOf(6656).bottom + 8);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_find->m_hWnd, 1056))) << "no direction radios";
  EXPECT_STREQ(itemText(6656), "&More >>>");
  EXPECT_TRUE(leaveScreenshot(m_find->m_hWnd, "date-find-collapsed"));

  ::SendMessage(m_find->m_hWnd, WM_COMMAND, MAKEWPARAM(6656, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_find->m_hWnd, 6656)));
  m_find->GetWindowRect(&window);
  // Expanded, the window reaches past the note edit.
  EXPECT_GT(window.bottom, rectOf(6011).bottom) << "the note shows";
  EXPECT_STREQ(itemText(6656), "<<< &Less");

  ::SendMessage(m_find->m_hWnd, WM_COMMAND, MAKEWPARAM(6656, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_find->m_hWnd, 6656)));
  m_find->GetWindowRect(&window);
  EXPECT_EQ(window.bottom, rectOf(6656).bottom + 8);
}

TEST_F(DateFindDlgTest, PanelShowsTheEventFound) {
  const __int64 start = CTimeTz(2024, 5, 6, 9, 0, 0).GetTime();
  const __int64 end = CTimeTz(2024, 5, 6, 10, 30, 0).GetTime();
  const CString date = CIntlTime(CTimeTz(start)).FormatDate(CIntlTime::kShortDate);
  struct Case {
    __int64 start, end;
    CString line;
  } const cases[] = {
      {start, end, "9:00 AM-10:30 AM, " + date},
      {-1, CTimeTz(2024, 5, 6, 0, 0, 0).GetTime(), "Untimed, " + date},
      {-1, -1, ""},
  };
  for (const Case& c : cases) {
    m_find->SetEventText(c.start, c.end);
    EXPECT_STREQ(itemText(6657), c.line);
  }
  m_find->SetDescriptionText("Dentist");
  m_find->SetNoteText("Bring the forms\r\nand the card");
  EXPECT_STREQ(itemText(6643), "Dentist");
  EXPECT_STREQ(itemText(6011), "Bring the forms\r\nand the card");
  m_find->SetEventText(start, end);
  ::SendMessage(m_find->m_hWnd, WM_COMMAND, MAKEWPARAM(6656, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_find->m_hWnd, 6656)));
  EXPECT_TRUE(leaveScreenshot(m_find->m_hWnd, "date-find-expanded"));
}

TEST_F(DateFindDlgTest, FindNextReachesTheOwnerDownwards) {
  // FINDMSGSTRING names the registered message a find dialog sends its owner, so counting it in
  // the host's log counts find requests.
  const UINT findMessage = ::RegisterWindowMessage(FINDMSGSTRING);
  ::SetDlgItemText(m_find->m_hWnd, 1152, "lunch");
  ::SendMessage(m_find->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_find->m_hWnd, IDOK)));
  pump();
  int requests = 0;
  for (const auto& sent : m_host.m_sent) requests += sent.message == findMessage;
  EXPECT_EQ(requests, 1);
  EXPECT_STREQ(m_find->GetFindString(), "lunch");
  // The direction comes from the FR_DOWN flag given at creation.
  EXPECT_TRUE(m_find->SearchDown());
}

}  // namespace
