#include "agendo/dialogs/CTimeEdit.h"

#include <cstring>

#include "testing/DialogTestSupport.h"
#include "platform/base/Locale.h"
#include "platform/ui/TextClipboard.h"

using namespace skarn::testing;

namespace {

constexpr int kPivot = 8;
constexpr int kNone = -1;

class TimeEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateHost());
    skarn::Headless::takeBeeps();
  }
  void TearDown() override { skarn::Locale::reset(); }

  static void use24Hours() {
    skarn::Locale::set(LOCALE_ITIME, "1");
    skarn::Locale::set(LOCALE_STIMEFORMAT, "HH:mm:ss");
  }
  template <class Edit>
  void create(Edit& edit, int hour, int minute) {
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 200, 34),
                            &m_host, 1102));
    edit.SetFocus();
    if (hour == kNone) {
      edit.SetNoTime();
      edit.SetTime(-1, -1, 0);
    } else {
      edit.SetTime(hour, minute, 1);
      edit.m_bAM = hour < 12;
      edit.m_bPM = hour >= 12;
    }
  }
  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
};

struct TypedCase {
  bool twentyFour;
  int startHour, startMinute;
  const char* typed;
  int hour, minute;
  bool beeps;
};

TEST_F(TimeEditTest, TypedTextReadsAsHourAndMinute) {
  const TypedCase cases[] = {
      // 12-hour clock, work day from 8: hours below 8 without a designator are afternoon.
      {false, kNone, 0, "9", 9, 0, false},
      {false, kNone, 0, "3", 15, 0, false},
      {false, kNone, 0, "00", 12, 0, false},
      {false, kNone, 0, "930", 9, 30, false},
      {false, kNone, 0, "33", 15, 30, false},
      {false, kNone, 0, "123", 12, 30, false},
      {false, kNone, 0, "9:30p", 21, 30, false},
      {false, kNone, 0, "7a", 7, 0, false},
      {false, kNone, 0, "12a", 0, 0, false},
      // Hours only a 24-hour clock has are that hour: "14" is no 1:40, and its separator follows it.
      {false, kNone, 0, "14", 14, 0, false},
      {false, kNone, 0, "14:30", 14, 30, false},
      {false, kNone, 0, "22:15", 22, 15, false},
      {false, kNone, 0, "2355", 23, 55, false},
      {false, kNone, 0, "1450", 14, 50, false},
      {false, kNone, 0, "145", 13, 45, false},  // three digits are 1:45, as people of a 12-hour clock type it
      {false, kNone, 0, "130", 13, 30, false},
      {false, kNone, 0, "1945", 19, 45, false},  // "1:94" cannot be: 19:4, then 19:45
      // No minutes start with a digit above 5: it is refused.
      {false, kNone, 0, "9:7", 9, 0, true},
      {false, kNone, 0, "27", 14, 0, true},
      {false, kNone, 0, "9:75", 9, 50, true},
      {false, kNone, 0, "9:07", 9, 5, false},
      {false, kNone, 0, "9:58", 10, 0, false},
      {false, kNone, 0, "+", kNone, kNone, true},
      {false, kNone, 0, "-", kNone, kNone, true},
      {false, kNone, 0, " ", kNone, kNone, true},
      {false, kNone, 0, "p", kNone, kNone, true},
      {false, 9, 5, "+", 9, 20, false},
      {false, 9, 0, " ", 9, 15, false},
      {false, 9, 0, "-", 8, 45, false},
      {false, 23, 50, "+", 23, 55, false},
      {false, 23, 55, "+", 23, 55, true},
      {false, 0, 10, "-", 0, 0, false},
      {false, 0, 0, "-", 0, 0, true},
      // 24-hour clock.
      {true, kNone, 0, "9", 9, 0, false},
      {true, kNone, 0, "17", 17, 0, false},
      {true, kNone, 0, "25", 2, 50, false},
      {true, kNone, 0, "930", 9, 30, false},
      {true, kNone, 0, "9:30p", 9, 30, true},
      {true, kNone, 0, "12a", 12, 0, true},
      {true, kNone, 0, "2355", 23, 55, false},
      {true, kNone, 0, "2359", 23, 55, false},
      {true, kNone, 0, "145", 14, 50, false},
      {true, kNone, 0, "27", 2, 0, true},
      {true, kNone, 0, "9:7", 9, 0, true},
      {true, kNone, 0, "9:30 ", 9, 30, false},  // a space after a valid time is typed text
      {true, 23, 50, "+", 23, 55, false},
      {true, 0, 0, "-", 0, 0, true},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.twentyFour ? "24h " : "12h ") << c.startHour << ":" << c.startMinute
                                    << " typed \"" << c.typed << "\"");
    skarn::Locale::reset();
    if (c.twentyFour) use24Hours();
    CTimeEdit edit(kPivot);
    create(edit, c.startHour, c.startMinute);
    typeText(c.typed);
    EXPECT_EQ(edit.m_nHour, c.hour);
    EXPECT_EQ(edit.m_nMinute, c.minute);
    EXPECT_EQ(!skarn::Headless::takeBeeps().empty(), c.beeps);
    edit.DestroyWindow();
  }
}

TEST_F(TimeEditTest, TextIsRewrittenAsTheTimeIsRead) {
  CTimeEdit edit(kPivot);
  create(edit, kNone, 0);
  EXPECT_STREQ(windowText(edit), "None");
  typeText("33");
  EXPECT_STREQ(windowText(edit), "3:3");
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 3) << "the caret goes to the end of the rewritten text";
  typeText("0");
  EXPECT_EQ(edit.m_nHour, 15);
  EXPECT_EQ(edit.m_nMinute, 30);

  typeText("a");
  EXPECT_STREQ(windowText(edit), "3:30 AM");
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 7) << "a designator selects the whole text";
  EXPECT_TRUE(leaveScreenshot(m_host.m_hWnd, "time-edit"));

  // A lone separator empties the text; Backspace clears valid without reading.
  edit.SetWindowText("");
  typeText(":");
  EXPECT_STREQ(windowText(edit), "");
  EXPECT_EQ(edit.m_bValid, 0);
  typeText("9");
  EXPECT_EQ(edit.m_bValid, 1);
  typeText("\b");
  EXPECT_EQ(edit.m_bValid, 0);
  EXPECT_EQ(edit.m_nHour, 9) << "Backspace does not read the text";
  // Hours beyond the day are capped at 23:55 (pasted text is read by the same rules).
  edit.SetWindowText("30:00");
  edit.ParseText();
  EXPECT_EQ(edit.m_nHour * 100 + edit.m_nMinute, 2355);
  edit.SetWindowText("");
  typeText("x!");
  EXPECT_STREQ(windowText(edit), "") << "characters outside digits and the separator are dropped";
  EXPECT_TRUE(skarn::Headless::takeBeeps().empty()) << "silently";
}

TEST_F(TimeEditTest, ADigitTypedOverAnAfternoonTimeStartsAgainFromTheText) {
  // The owner shows 3:00 PM with its PM flag; the user selects it all and types 9.
  CTimeEdit edit(kPivot);
  create(edit, 15, 0);
  EXPECT_STREQ(windowText(edit), "3:00 PM");
  edit.SetSel(0, -1);
  typeText("9");
  EXPECT_EQ(edit.m_nHour, 9);
  EXPECT_EQ(edit.m_nMinute, 0);

  // A designator the user typed for the new time still holds.
  typeText("p");
  EXPECT_EQ(edit.m_nHour, 21);
  typeText(":");  // the whole text was selected, so this starts again
  typeText("9:15");
  EXPECT_EQ(edit.m_nHour, 9) << "the p was typed for the time the text replaced";
}

TEST_F(TimeEditTest, ArrowKeysAreReportedToTheParentNotTheEdit) {
  CTimeEdit edit(kPivot);
  create(edit, 9, 0);
  m_host.m_sent.clear();
  for (int key : {VK_UP, VK_PRIOR, VK_DOWN, VK_NEXT, VK_HOME}) skarn::Headless::pressKey(key);
  pump();
  std::vector<LPARAM> steps;
  for (const auto& sent : m_host.m_sent) {
    if (sent.message != WM_TIMEEDIT_STEP) continue;
    EXPECT_EQ(sent.wParam, 1102u);
    steps.push_back(sent.lParam);
  }
  EXPECT_EQ(steps, (std::vector<LPARAM>{-1, -1, 1, 1, 0}));
}

struct SpinCase {
  bool twentyFour;
  int hour, minute;
  int selectAt;  // character the caret is put on
  int delta;
  int newHour, newMinute;
  const char* text;
};

TEST_F(TimeEditTest, SpinStepsTheSegmentUnderTheCaret) {
  const SpinCase cases[] = {
      {false, 11, 0, 0, -1, 0, 0, "12:00 AM"},  // hours wrap within the morning
      {false, 0, 0, 1, 1, 11, 0, "11:00 AM"},
      {false, 23, 0, 0, -1, 12, 0, "12:00 PM"},  // and within the afternoon
      {false, 9, 55, 4, -1, 9, 0, "09:00 AM"},   // minutes wrap without a carry
      {false, 9, 0, 3, 1, 9, 55, "09:55 AM"},
      {false, 9, 30, 7, -1, 21, 30, "09:30 PM"},  // AM/PM moves into the other half
      {true, 23, 0, 0, -1, 0, 0, "00:00"},
      {true, 9, 55, 3, -1, 9, 0, "09:00"},
  };
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << " at " << c.selectAt << " by "
                                    << c.delta);
    skarn::Locale::reset();
    if (c.twentyFour) use24Hours();
    CSpinTimeEdit edit(kPivot);
    create(edit, c.hour, c.minute);
    const bool wasAM = edit.m_bAM;
    edit.SetSel(c.selectAt, c.selectAt);
    edit.Spin(c.delta);
    EXPECT_EQ(edit.m_nHour, c.newHour);
    EXPECT_EQ(edit.m_nMinute, c.newMinute);
    EXPECT_STREQ(windowText(edit), c.text);
    if (!c.twentyFour && c.selectAt > 5) {
      EXPECT_NE(static_cast<bool>(edit.m_bAM), wasAM) << "the flags swap";
    }
    edit.DestroyWindow();
  }
}

// Digits typed over the hour or the minutes of "09:00 AM" change that part; a run typed there that
// holds the separator, a space or a third digit is a whole time and reads as the field typed anew
// would ("93" shows as "9:3", so a 0 after it makes 9:30).
TEST_F(TimeEditTest, TextTypedOverAPartReadsAsTheWholeFieldTypedWould) {
  constexpr int kHour = 0, kMinutes = 3;
  const struct {
    int from;
    const char* typed;
    const char* text;
    int hour, minute;
  } cases[] = {
      {kHour, "12:20", "12:20", 12, 20},
      {kMinutes, "12:20", "12:20", 12, 20},
      {kHour, "1220", "12:20", 12, 20},
      {kHour, "1\b12:20", "12:20", 12, 20},
      {kHour, "7", "7:00 AM", 7, 0},
      {kMinutes, "30", "09:30 AM", 9, 30},
      {kHour, "3:3", "3:3", 15, 30},
      {kHour, "930", "9:30", 9, 30},
      {kMinutes, "345", "3:45", 15, 45},
      {kHour, "1 ", "1 ", 13, 0},
      // No minutes begin with 7: typed first over them, it begins a whole time.
      {kMinutes, "745", "7:45", 19, 45},
      {kMinutes, "7", "7", 19, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " typed \"" << c.typed << "\"");
    CSpinTimeEdit edit(kPivot);
    create(edit, 9, 0);
    edit.SetSel(c.from, c.from + 2);
    typeText(c.typed);
    EXPECT_STREQ(windowText(edit), c.text);
    EXPECT_EQ(edit.m_nHour, c.hour);
    EXPECT_EQ(edit.m_nMinute, c.minute);
    edit.DestroyWindow();
  }
}

// A pasted text is read as it shows, whatever half of the day an A or P pressed before named, and
// shown at once in the field's form; a pasted blank reads as no time, never as a negative hour.
TEST_F(TimeEditTest, APastedTextIsReadAsItShows) {
  const struct {
    const char* typed;  // over the whole of 9:00 AM
    int selectFrom, selectTo;
    const char* pasted;
    const char* text;
    int hour, minute, valid;
  } cases[] = {
      {"10p", 0, -1, "2:30 AM", "02:30 AM", 2, 30, 1},
      {"9a", 0, -1, "2:30 PM", "02:30 PM", 14, 30, 1},
      {"9a", 0, -1, "2:30", "02:30 PM", 14, 30, 1},  // as typed: before the work day, the afternoon
      {"9a", 0, -1, "9 pm", "09:00 PM", 21, 0, 1},
      {"9a", 0, -1, "1430", "02:30 PM", 14, 30, 1},
      {"9a", 0, -1, "9:75", "10:15 AM", 10, 15, 1},  // what is stored is what shows
      {"10p", 3, 5, "30", "10:30 PM", 22, 30, 1},
      {"10p", 6, 8, "AM", "10:00 AM", 10, 0, 1},
      {"10p", 0, -1, " ", " ", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed << ", \"" << c.pasted << "\" pasted at " << c.selectFrom);
    CSpinTimeEdit edit(kPivot);
    create(edit, 9, 0);
    edit.SetSel(0, -1);
    typeText(c.typed);
    edit.SetSel(c.selectFrom, c.selectTo);
    skarn::TextClipboard::setText(c.pasted);
    edit.SendMessage(WM_PASTE);
    pump();
    EXPECT_STREQ(windowText(edit), c.text);
    EXPECT_EQ(edit.m_nHour, c.hour);
    EXPECT_EQ(edit.m_nMinute, c.minute);
    EXPECT_EQ(edit.m_bValid, c.valid);
    edit.DestroyWindow();
  }
}

// A locale's own separator and designators, as its settings give them.
struct LocaleForms {
  const char* name;
  const char *clock24, *picture, *separator, *am, *pm;
};
const LocaleForms kEnglish{"English", "0", "h:mm:ss tt", ":", "AM", "PM"};
const LocaleForms kFinnish{"Finnish", "1", "HH.mm.ss", ".", "", ""};
const LocaleForms kBritish{"British", "1", "HH:mm:ss", ":", "am", "pm"};
const LocaleForms kGreek{"Greek", "0", "h:mm:ss tt", ":", "πμ", "μμ"};
const LocaleForms kMarkFirst{"designator first", "0", "tt h:mm:ss", ":", "午前", "午後"};

// The fields from now on take the locale's forms.
void useForms(const LocaleForms& locale) {
  skarn::Locale::reset();
  skarn::Locale::set(LOCALE_ITIME, locale.clock24);
  skarn::Locale::set(LOCALE_STIMEFORMAT, locale.picture);
  skarn::Locale::set(LOCALE_STIME, locale.separator);
  skarn::Locale::set(LOCALE_S1159, locale.am);
  skarn::Locale::set(LOCALE_S2359, locale.pm);
}

// Typed with ":" or the locale's separator, pasted with "AM"/"PM" or the locale's designators in
// any case: the field shows the time it holds (written by hand for each locale).
TEST_F(TimeEditTest, TimesAreReadWithTheLocalesSeparatorAndDesignators) {
  const struct {
    const LocaleForms& locale;
    bool pasted;
    const char* text;
    const char* shown;
    int hour, minute;
  } cases[] = {
      {kFinnish, false, "14.30", "14.30", 14, 30},     {kFinnish, false, "2:30", "2:30", 2, 30},
      {kFinnish, false, "1.15", "1.15", 1, 15},        {kFinnish, true, "2:30 PM", "14.30", 14, 30},
      {kFinnish, true, "11:00 pm", "23.00", 23, 0},    {kBritish, true, "11:00 pm", "23:00", 23, 0},
      {kBritish, true, "12:30 AM", "00:30", 0, 30},    {kBritish, false, "930", "9:30", 9, 30},
      {kGreek, true, "2:30 ΜΜ", "02:30 μμ", 14, 30},   {kGreek, true, "2:30 pm", "02:30 μμ", 14, 30},
      {kGreek, true, "9:00 πμ", "09:00 πμ", 9, 0},     {kMarkFirst, true, "午後2:30", "02:30 午後", 14, 30},
      {kEnglish, true, "11:00 pm", "11:00 PM", 23, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.locale.name << (c.pasted ? " pasted \"" : " typed \"") << c.text
                                    << "\"");
    useForms(c.locale);
    CSpinTimeEdit edit(kPivot);
    create(edit, 9, 0);
    edit.SetSel(0, -1);
    if (c.pasted) {
      skarn::TextClipboard::setText(c.text);
      edit.SendMessage(WM_PASTE);
      pump();
    } else {
      typeText(c.text);
    }
    EXPECT_STREQ(windowText(edit), c.shown);
    EXPECT_EQ(edit.m_nHour, c.hour);
    EXPECT_EQ(edit.m_nMinute, c.minute);
    edit.DestroyWindow();
  }
}

TEST_F(TimeEditTest, ClickInTheSpinEditSelectsASegment) {
  CSpinTimeEdit edit(kPivot);
  create(edit, 9, 30);
  EXPECT_TRUE(leaveScreenshot(m_host.m_hWnd, "spin-time-edit"));
  struct {
    int index;
    int start, end;
  } const clicks[] = {{1, 0, 2}, {4, 3, 5}, {7, 6, 8}};
  for (const auto& click : clicks) {
    edit.SetSel(0, 0);
    const LRESULT pos = edit.SendMessage(EM_POSFROMCHAR, static_cast<WPARAM>(click.index));
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(LOWORD(pos) + 1, 5));
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, click.start) << click.index;
    EXPECT_EQ(end, click.end) << click.index;
  }
}

// A click on the designator selects all of it, and a spin there selects all of the new one, however
// long it is and however many bytes its letters take (the texts written by hand).
TEST_F(TimeEditTest, TheWholeDesignatorIsSelectedByAClickAndBySpinning) {
  const LocaleForms kPoints{"with points", "0", "h:mm:ss tt", ":", "a.m.", "p.m."};
  const struct {
    const LocaleForms& locale;
    const char* morning;
    const char* evening;
  } cases[] = {{kEnglish, "09:30 AM", "09:30 PM"},
               {kGreek, "09:30 πμ", "09:30 μμ"},
               {kPoints, "09:30 a.m.", "09:30 p.m."},
               {kMarkFirst, "09:30 午前", "09:30 午後"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name);
    useForms(c.locale);
    CSpinTimeEdit edit(kPivot);
    create(edit, 9, 30);
    ASSERT_STREQ(windowText(edit), c.morning);
    edit.SetSel(0, 0);
    const LRESULT pos = edit.SendMessage(EM_POSFROMCHAR, 6);  // the designator's first letter
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(LOWORD(pos) + 1, 5));
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, static_cast<int>(std::strlen(c.morning))) << "the click";
    edit.Spin(-1);
    EXPECT_STREQ(windowText(edit), c.evening);
    edit.GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, static_cast<int>(std::strlen(c.evening))) << "the spin";
    edit.DestroyWindow();
  }
}

}  // namespace
