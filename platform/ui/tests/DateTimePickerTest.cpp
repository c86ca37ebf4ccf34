#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

constexpr int kDateId = 1126;

SYSTEMTIME date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  return t;
}

class DateTimePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::registerClass();
    Recorder::handler() = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&) {
      if (msg != WM_NOTIFY) return false;
      auto* info = reinterpret_cast<NMDATETIMECHANGE*>(lParam);
      if (info->nmhdr.code != DTN_DATETIMECHANGE) return true;
      EXPECT_EQ(wParam, static_cast<WPARAM>(kDateId));
      EXPECT_EQ(info->nmhdr.hwndFrom, m_picker);
      EXPECT_EQ(info->dwFlags, static_cast<DWORD>(GDT_VALID));
      // The control already holds the date it reports, and its text shows it.
      SYSTEMTIME now{};
      SendMessage(m_picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
      EXPECT_EQ(now.wDay, info->st.wDay);
      changes.push_back(text());
      if (m_echo) {
        SYSTEMTIME same = info->st;
        same.wHour = 0;  // the owner keeps only the day
        SendMessage(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&same));
      }
      return true;
    };
    m_parent = makeTopLevel("Event", WS_OVERLAPPEDWINDOW, {100, 100, 500, 300});
    ShowWindow(m_parent, SW_SHOW);
  }
  void TearDown() override {
    DialogScript::clear();
    DestroyWindow(m_parent);
    Recorder::handler() = nullptr;
  }
  void create(DWORD style = DTS_UPDOWN | DTS_RIGHTALIGN) {
    m_picker =
        CreateWindowEx(0, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, 160, 22,
                       m_parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kDateId)), nullptr, nullptr);
    ASSERT_TRUE(m_picker);
    SYSTEMTIME range[2] = {date(1970, 1, 1), date(2031, 12, 31, 23, 59, 59)};
    ASSERT_TRUE(SendMessage(m_picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range)));
    SYSTEMTIME start = date(2024, 3, 15, 9, 30);
    ASSERT_TRUE(SendMessage(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start)));
  }
  std::string text() {
    char buffer[64] = {};
    GetWindowText(m_picker, buffer, sizeof buffer);
    return buffer;
  }
  void keys(std::initializer_list<int> list) {
    for (int k : list) Headless::pressKey(k);
    pump();
  }

  HWND m_parent = nullptr, m_picker = nullptr;
  std::vector<std::string> changes;
  bool m_echo = false;  // the owner writes every reported date back, as a dialog's data exchange does
};

TEST_F(DateTimePickerTest, TheProgramSetsAndReadsTheDateWithinTheRange) {
  create();
  EXPECT_EQ(text(), "3/15/2024");
  SYSTEMTIME got{};
  EXPECT_EQ(SendMessage(m_picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)), GDT_VALID);
  EXPECT_EQ(got.wHour, 9);
  EXPECT_EQ(got.wMinute, 30);
  EXPECT_EQ(got.wDayOfWeek, 5);  // a Friday

  SYSTEMTIME range[2]{};
  EXPECT_EQ(SendMessage(m_picker, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), GDTR_MIN | GDTR_MAX);
  EXPECT_EQ(range[1].wYear, 2031);

  // Outside the range: the year moves to the range's nearest, keeping month and day.
  SYSTEMTIME early = date(1960, 5, 20);
  EXPECT_TRUE(SendMessage(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&early)));
  EXPECT_EQ(text(), "5/20/1970");
  SYSTEMTIME bad = date(2024, 2, 30);
  EXPECT_FALSE(SendMessage(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
  EXPECT_EQ(text(), "5/20/1970");
  EXPECT_TRUE(changes.empty());  // the program's own changes are not reported

  // Pictures: the long date, and one of the program's own.
  SendMessage(m_picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("dd MMM yyyy"));
  EXPECT_EQ(text(), "20 May 1970");
  SendMessage(m_picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("'Day' d 'of' MMMM"));
  EXPECT_EQ(text(), "Day 20 of May");
  DestroyWindow(m_picker);
  create(DTS_LONGDATEFORMAT);
  EXPECT_EQ(text(), "Friday, March 15, 2024");
}

TEST_F(DateTimePickerTest, KeysStepAndTypeTheFields) {
  create();
  SetFocus(m_picker);
  keys({VK_UP});  // the month comes first in this picture
  keys({VK_RIGHT, VK_DOWN});
  EXPECT_EQ(changes, (std::vector<std::string>{"4/15/2024", "4/14/2024"}));

  // A typed year beyond the range is refused, and said; the control's extreme 9999 (and 1752) stands
  // for the range's last (first) year, keeping month and day.
  keys({VK_RIGHT});
  DialogScript::expect({"2035 is not a year", nullptr, IDOK});
  Headless::typeText("2035");
  pump();
  EXPECT_EQ(DialogScript::pending(), 0u) << "the refusal was said";
  EXPECT_EQ(text(), "4/14/2024");
  Headless::typeText("1752");
  pump();
  EXPECT_EQ(text(), "4/14/1970");
  Headless::typeText("9999");
  pump();
  EXPECT_EQ(text(), "4/14/2031");
  // Two digits and leaving the field: a year of the last century for 70 to 99.
  Headless::typeText("99");
  pump();
  EXPECT_EQ(text(), "4/14/2031");  // not taken yet
  keys({VK_LEFT});
  EXPECT_EQ(text(), "4/14/1999");

  // Days: typed digits, the month's last day at most, stepping round within the month.
  Headless::typeText("31");
  pump();
  EXPECT_EQ(text(), "4/30/1999");
  keys({VK_LEFT, VK_UP});  // the day was done, so the year had been chosen
  EXPECT_EQ(text(), "4/1/1999");
  keys({VK_LEFT});
  Headless::typeText("2");
  pump();
  EXPECT_EQ(text(), "2/1/1999");
  EXPECT_EQ(changes.back(), "2/1/1999");

  // Up on the year at the range's end changes nothing and reports nothing.
  SYSTEMTIME last = date(2031, 12, 31);
  SendMessage(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&last));
  size_t before = changes.size();
  keys({VK_RIGHT, VK_UP});  // from the day, where the typed month left the choice
  EXPECT_EQ(text(), "12/31/2031");
  EXPECT_EQ(changes.size(), before);
}

TEST_F(DateTimePickerTest, TheMouseChoosesFieldsAndStepsWithTheArrows) {
  create();
  RECT client;
  GetClientRect(m_picker, &client);
  auto clickAt = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(m_picker, &p);
    Headless::click(p.x, p.y);
    pump();
  };
  // The year's digits lie near the end of the text: click there, then the upper arrow.
  SIZE size{};
  HDC dc = GetDC(m_picker);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  GetTextExtentPoint32(dc, "3/15/20", 7, &size);
  SelectObject(dc, old);
  ReleaseDC(m_picker, dc);
  clickAt(3 + size.cx, client.bottom / 2);
  EXPECT_EQ(GetFocus(), m_picker);
  clickAt(client.right - 5, 4);
  EXPECT_EQ(text(), "3/15/2025");
  clickAt(client.right - 5, client.bottom - 4);
  clickAt(client.right - 5, client.bottom - 4);
  EXPECT_EQ(changes, (std::vector<std::string>{"3/15/2025", "3/15/2024", "3/15/2023"}));
}

// A whole date typed in one go, with or without separators and with one or two digits a field,
// gives that date, though the owner writes each reported date back into the control.
TEST_F(DateTimePickerTest, AWholeTypedDateStandsWhileTheOwnerWritesItBack) {
  m_echo = true;
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"1/12/2027", "1/12/2027"},   {"01/12/2027", "1/12/2027"}, {"01122027", "1/12/2027"},
      {"12/31/2030", "12/31/2030"}, {"1/2/27", "1/2/2027"},      {"7-4-1999", "7/4/1999"},
      {"2/29/2028", "2/29/2028"},  // the day waits for its leap year
      {"3/31/2026", "3/31/2026"},
  };
  create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetFocus(m_parent);
    SetFocus(m_picker);  // coming in starts at the first field
    Headless::typeText(c.typed);
    pump();
    SetFocus(m_parent);  // leaving takes a year of one or two digits
    pump();
    EXPECT_EQ(text(), c.shown);
  }
}

// A year typed with two digits (or one) reads as 1970..2069, as every date field of the system
// reads it; a year the range does not hold is refused and said, the date stays, and the year field
// is chosen again for the year typed next. Each row types into the year field of 3/15/2024 and
// leaves the field (four digits are taken at once); after a refusal a year is typed again.
TEST_F(DateTimePickerTest, TwoDigitYearsReadInOneWindowAndARefusedYearIsSaid) {
  const struct {
    const char* typed;
    const char* shown;    // after the field is left
    const char* refused;  // the start of the message, or null
  } cases[] = {
      {"0", "3/15/2000", nullptr},
      {"5", "3/15/2005", nullptr},
      {"27", "3/15/2027", nullptr},
      {"30", "3/15/2030", nullptr},
      {"31", "3/15/2031", nullptr},
      {"70", "3/15/1970", nullptr},
      {"99", "3/15/1999", nullptr},
      {"2031", "3/15/2031", nullptr},
      {"1970", "3/15/1970", nullptr},
      {"1752", "3/15/1970", nullptr},
      {"9999", "3/15/2031", nullptr},
      {"32", "3/15/2024", "2032 is not a year"},
      {"69", "3/15/2024", "2069 is not a year"},
      {"2032", "3/15/2024", "2032 is not a year"},
      {"1969", "3/15/2024", "1969 is not a year"},
  };
  create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SYSTEMTIME start = date(2024, 3, 15);
    SendMessage(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
    SetFocus(m_parent);
    SetFocus(m_picker);          // coming in starts at the month
    keys({VK_RIGHT, VK_RIGHT});  // the year
    if (c.refused) DialogScript::expect({c.refused, nullptr, IDOK});
    Headless::typeText(c.typed);
    pump();
    if (std::string(c.typed).size() < 4) {  // leaving takes a year of one or two digits
      SetFocus(m_parent);
      pump();
    }
    EXPECT_EQ(text(), c.shown);
    const auto boxes = DialogScript::takeMessageBoxes();
    if (!c.refused) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Event") << "over the picker's window";
    EXPECT_EQ(boxes[0].second.substr(0, 18), std::string(c.refused));
    EXPECT_NE(boxes[0].second.find("from 1970 to 2031"), std::string::npos) << boxes[0].second;
    EXPECT_EQ(GetFocus(), m_picker) << "back in the picker";
    Headless::typeText("28");
    pump();
    SetFocus(m_parent);
    pump();
    EXPECT_EQ(text(), "3/15/2028") << "the year field was chosen again";
  }
}

}  // namespace
