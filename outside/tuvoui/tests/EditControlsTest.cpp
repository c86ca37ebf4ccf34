/*
 * Drives the edit controls through simulated keys, composition and the clipboard on a headless
 * host window, then checks the text each control ends up holding. SetUp creates the host and
 * drains pending beeps, so later beep counts start from zero. TearDown resets the locale so that
 * the date test's short-date pictures do not reach later tests. The tests cover the base edit's
 * delete command, Ctrl+A and Ctrl+V, the UI edit's character limit, the combo's first look at keys
 * typed into its edit part, and date reading and writing under two short-date pictures.
 */
#include <string>
#include <vector>

#include "outside/tuvoui/CEditDate.h"
#include "outside/tuvoui/CTuvoComboBox.h"
#include "outside/tuvoui/CTuvoEdit.h"
#include "outside/tuvoui/CTuvoUIEditCtrl.h"
#include "outside/tuvoui/tests/ControlTestSupport.h"
#include "platform/base/Locale.h"
#include "platform/ui/TextClipboard.h"

using namespace tuvoui_test;

namespace {

class EditControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateHost());
    skarn::Headless::takeBeeps();
  }
  void TearDown() override { skarn::Locale::reset(); }
  template <class Edit>
  void create(Edit& edit, DWORD style = ES_AUTOHSCROLL, UINT id = 20523) {
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | style, CRect(10, 10, 300, 34),
                            &m_host, id));
    edit.SetFocus();
  }
  static CString text(const CWnd& wnd) {
    CString s;
    wnd.GetWindowText(s);
    return s;
  }
  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
};

TEST_F(EditControlsTest, DeleteCommandCtrlAAndPasteOfTheBaseEdit) {
  // Counts calls to the virtual Paste before deferring to the base class, so the test can tell
  // whether Ctrl+V goes through the overridable method.
  struct CCountingEdit : CTuvoEdit {
    int pastes = 0;
    void Paste() override {
      ++pastes;
      CTuvoEdit::Paste();
    }
  } edit;
  create(edit);
  edit.SetWindowText("caf\xC3\xA9 au lait");
  edit.SetSel(3, 3);
  edit.SendMessage(WM_COMMAND, ID_TUVOEDIT_DELETE, 0);  // the character after the caret, whole
  EXPECT_STREQ(text(edit), "caf au lait");
  // After the first delete the text is "caf au lait"; selecting 3..6 covers " au", so deleting the
  // selection leaves "caf lait".
  edit.SetSel(3, 6);
  edit.SendMessage(WM_COMMAND, ID_TUVOEDIT_DELETE, 0);  // the selection
  EXPECT_STREQ(text(edit), "caf lait");

  // Ctrl+A must select all eight characters, from 0 to 8, without typing anything into the text.
  skarn::Headless::chord({VK_CONTROL}, 'A');
  pump();
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 8);
  EXPECT_STREQ(text(edit), "caf lait") << "Ctrl+A types nothing";

  // Ctrl+V reaches the virtual Paste; a single-line edit takes the first line.
  skarn::TextClipboard::setText("first line\r\nsecond");
  skarn::Headless::chord({VK_CONTROL}, 'V');
  pump();
  EXPECT_EQ(edit.pastes, 1);
  // Only "first line" remains: everything from the CR LF onward is dropped, and the paste replaces
  // the whole selection that Ctrl+A made.
  EXPECT_STREQ(text(edit), "first line");
}

TEST_F(EditControlsTest, LimitInCharactersHoldsForTypingComposingAndPasting) {
  CTuvoUIEditCtrl edit;
  create(edit, ES_MULTILINE | ES_WANTRETURN, 6011);
  // The character limit of 5 is kept apart from the window's own limit, which reads back as 10,
  // twice the character count.
  edit.SetTextLimit(5);
  EXPECT_EQ(edit.GetLimitText(), 10u);
  EXPECT_EQ(edit.GetTextLimit(), 5u);
  skarn::Headless::typeText("ab\xC3\xA9\xC3\xA9");  // five bytes short of the window's limit
  pump();
  EXPECT_STREQ(text(edit), "ab\xC3\xA9\xC3\xA9");
  // With four characters already in place, "c" is the fifth and still fits.
  skarn::Headless::typeText("c");
  pump();
  EXPECT_STREQ(text(edit),
               "ab\xC3\xA9\xC3\xA9"
               "c");
  // Both the typed "d" and the composed character arrive once the field is full, so each is
  // refused with one beep: these are the 2 beeps counted below.
  skarn::Headless::typeText("d");
  skarn::Headless::compose("\xC3\xBC");
  pump();
  EXPECT_STREQ(text(edit),
               "ab\xC3\xA9\xC3\xA9"
               "c")
      << "full at five characters";
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 2u);
  // Counts EN_MAXTEXT notifications the host recorded as WM_COMMAND messages; the notification
  // code is in the high word of wParam.
  auto maxText = [&] {
    int n = 0;
    for (const auto& s : m_host.m_sent) n += s.message == WM_COMMAND && HIWORD(s.wParam) == EN_MAXTEXT;
    return n;
  };
  m_host.m_firstKept = WM_COMMAND;
  // A paste over two selected characters keeps what fits.
  edit.SetSel(0, 2);
  skarn::TextClipboard::setText(
      "\xC3\xBC\xC3\xBC\xC3\xBC"
      "xyz");
  edit.Paste();
  EXPECT_STREQ(text(edit),
               "\xC3\xBC\xC3\xBC\xC3\xA9\xC3\xA9"
               "c");
  EXPECT_GE(maxText(), 1);
  // A limit of 0 lifts the character limit, so all four letters typed at the end are kept.
  edit.SetTextLimit(0);
  skarn::Headless::pressKey(VK_END);
  skarn::Headless::typeText("more");
  pump();
  EXPECT_STREQ(text(edit),
               "\xC3\xBC\xC3\xBC\xC3\xA9\xC3\xA9"
               "cmore");
}

// The due-date combo's way: handles Up/Down itself, lets other keys through.
class CKeyCombo : public CTuvoComboBox {
 public:
  // Every key message the edit part offered, as message and virtual key in arrival order,
  // including keys the combo let through.
  std::vector<std::pair<UINT, WPARAM>> m_offers;

 protected:
  // Claims Down by returning the message id, which is non-zero, and returns 0 for every other key;
  // the typed 7 reaching the text shows that 0 lets a key through.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMBOEDIT_KEYDOWN || message == WM_COMBOEDIT_KEYUP) {
      m_offers.emplace_back(message, wParam);
      if (wParam == VK_DOWN) return message;
      return 0;
    }
    return CTuvoComboBox::WindowProc(message, wParam, lParam);
  }
};

TEST_F(EditControlsTest, KeysInTheComboEditAreOfferedToTheComboFirst) {
  CKeyCombo combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, CRect(10, 50, 200, 200), &m_host, 9131));
  ASSERT_NE(combo.GetEditWindow(), nullptr);
  // The page subclasses the edit part as its date edit; the offers go on.
  CEditDate date;
  ASSERT_TRUE(date.SubclassWindow(combo.GetEditWindow()));
  date.SetFocus();
  skarn::Headless::typeText("7");
  skarn::Headless::pressKey(VK_DOWN);
  pump();
  EXPECT_STREQ(text(date), "7");
  using Offer = std::pair<UINT, WPARAM>;
  std::vector<Offer> offers;
  // Other keys may be offered too, so only the '7' and Down messages are compared; each must
  // appear as key-down then key-up, in typing order.
  for (const Offer& o : combo.m_offers)
    if (o.second == '7' || o.second == VK_DOWN) offers.push_back(o);
  EXPECT_EQ(offers, (std::vector<Offer>{{WM_COMBOEDIT_KEYDOWN, '7'},
                                        {WM_COMBOEDIT_KEYUP, '7'},
                                        {WM_COMBOEDIT_KEYDOWN, VK_DOWN},
                                        {WM_COMBOEDIT_KEYUP, VK_DOWN}}));
  // The edit window belongs to the combo, so the subclass is removed before the test ends.
  date.UnsubclassWindow();

  CKeyCombo list;
  // A drop-down list has no edit part, so it has nothing to offer keys from.
  ASSERT_TRUE(list.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 80, 200, 200), &m_host, 16023));
  EXPECT_EQ(list.GetEditWindow(), nullptr);
}

TEST_F(EditControlsTest, DatesAreReadInTheUsersShortDateFormat) {
  struct Locale {
    const char* picture;
    const char* separator;
  };
  struct Case {
    const char* typed;
    bool valid;
    int year, month, day;
  };
  const int thisYear = COleDateTime::GetCurrentTime().GetYear();
  // Each table pairs a short-date picture and separator with the text SetDate shows for the fixed
  // date, then lists entries to read. Two-digit years 31 and 70 or 99 land in 2031 and the 1900s,
  // years outside 1970 to 2031 are refused, spaces separate under both pictures, and the other
  // picture's separator is refused.
  struct Table {
    Locale locale;
    const char* shown;  // 14 March 2026 shown by SetDate
    std::vector<Case> cases;
  } tables[] = {
      {{"M/d/yyyy", "/"},
       "3/14/2026",
       {{"3/14/2026", true, 2026, 3, 14},
        {"12/31/31", true, 2031, 12, 31},
        {"1 2 99", true, 1999, 1, 2},
        {"1 2 69", false, 0, 0, 0},  // 2069 is after the system's dates
        {"2/29/2024", true, 2024, 2, 29},
        {"2/29/2025", false, 0, 0, 0},
        {"4/31/2026", false, 0, 0, 0},
        {"1/1/2032", false, 0, 0, 0},
        {"7/4", true, thisYear, 7, 4},
        {"14.3.2026", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"tomorrow", false, 0, 0, 0}}},
      {{"dd.MM.yyyy", "."},
       "14.03.2026",
       {{"14.03.2026", true, 2026, 3, 14},
        {"1.2.70", true, 1970, 2, 1},
        {"31.12.1969", false, 0, 0, 0},
        {"3/14/2026", false, 0, 0, 0},
        {"30.2.2026", false, 0, 0, 0},
        {" 5 6 2027 ", true, 2027, 6, 5}}},
  };
  CEditDate edit;
  create(edit);
  for (const Table& t : tables) {
    skarn::Locale::set(LOCALE_SSHORTDATE, t.locale.picture);
    skarn::Locale::set(LOCALE_SDATE, t.locale.separator);
    for (const Case& c : t.cases) {
      edit.SetWindowText(c.typed);
      int y = 0, m = 0, d = 0;
      // ASSERT stops at the first entry whose validity differs, naming the picture and the typed
      // text.
      ASSERT_EQ(edit.GetDateEntered(y, m, d) != FALSE, c.valid) << t.locale.picture << " " << c.typed;
      if (c.valid) {
        EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{c.year, c.month, c.day})) << c.typed;
      }
    }
    // SetDate writes in the current picture: the dd.MM picture keeps leading zeros, and M/d has
    // none.
    ASSERT_TRUE(edit.SetDate(2026, 3, 14));
    EXPECT_STREQ(text(edit), t.shown);
    EXPECT_STREQ(edit.GetDay(), "Saturday");
    // An impossible day is refused, and the field keeps the text it showed before.
    EXPECT_FALSE(edit.SetDate(2026, 2, 30));
    EXPECT_STREQ(text(edit), t.shown);
  }

  // GMT midnights in and out; the blank field is no date.
  const __int64 march14 = 1773446400;  // 2026-03-14 00:00 GMT
  // Setting 23:00 GMT reads back as that day's midnight, so the time of day is dropped: 1773446400
  // + 82800 comes back as 1773446400.
  ASSERT_TRUE(edit.SetDateGMT(march14 + 23 * 3600));
  __int64 gmt = 0;
  ASSERT_TRUE(edit.GetDateEnteredGMT(gmt));
  EXPECT_EQ(gmt, march14);
  edit.SetBlank();
  EXPECT_FALSE(edit.GetDateEnteredGMT(gmt));
  EXPECT_STREQ(edit.GetDay(), "");
}

}  // namespace
