// The Date Book module in the running desktop: typing on its grids and its New Event button go
// through the event sheet and leave the new event selected, as the module's object model reports.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/AutomationCalls.h"
#include "testing/MessagePump.h"
#include "deskapp/CDesktopApplication.h"
#include "alerts/alertapp/AlertAppObjects.h"
#include "alerts/alertapp/CAlarmManager.h"
#include "deskapp/tests/RecordingAlarmApp.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CRepInfo.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tabula/Zone.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/CTuvoCycleButton.h"
#include "outside/tuvoui/CTuvoUIDatePicker.h"
#include "outside/tuvoui/CTuvoUITabCtrl.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/xport50/CTuvoVCalendar.h"
#include "outside/xport50/Xport50Resource.h"
#include "platform/base/CivilDate.h"
#include "platform/base/Clock.h"
#include "platform/base/Launcher.h"
#include "platform/base/PathMap.h"
#include "platform/base/TimeZone.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/com/Bstr.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/IconStore.h"
#include "platform/ui/TextRecorder.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

namespace fs = std::filesystem;
using deskapp_test::PumpAsTheProgram;
using skarn::testing::Answer;
using skarn::testing::Get;

constexpr UINT kSelectView = 0x1D82;  // the view's message: show the pane of a view key
constexpr UINT kGoToday = 0x1D65;     // the view's message: show today
constexpr LONG kDayView = 100, kWeekView = 101;
constexpr int kNewEventButton = 6019;
constexpr int kSheetDescription = 6017;

void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

HWND FindByClass(HWND parent, const char* cls) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    ::GetClassName(child, name, sizeof name);
    if (std::string(name) == cls && ::IsWindowVisible(child)) return child;
    if (HWND inner = FindByClass(child, cls)) return inner;
  }
  return nullptr;
}

HWND FindById(HWND parent, int id) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id && ::IsWindowVisible(child)) return child;
    if (HWND inner = FindById(child, id)) return inner;
  }
  return nullptr;
}

std::string TextOf(HWND window) {
  char text[256] = {};
  if (window) ::GetWindowText(window, text, sizeof text);
  return text;
}

std::string Text(const Answer& a) {
  return a.value.vt == VT_BSTR ? skarn::com::BstrToUtf8(a.value.bstrVal) : std::string();
}

CComPtr<IDispatch> ObjectOf(const Answer& a) {
  return CComPtr<IDispatch>(a.value.vt == VT_DISPATCH ? a.value.pdispVal : nullptr);
}

// The desktop with the Date Book as its one module, Ann current, COM up for the object model.
class DateBookDesktopTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
    Pump();
    CView* view = m_frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    m_view = view->m_hWnd;
    CComPtr<IDispatch> app(static_cast<IDesktopApplication2*>(m_frame->GetDesktopApplicationObject()));
    ASSERT_NE(app, nullptr);
    m_pim = ObjectOf(Get(app, "AgendoPim"));
    ASSERT_NE(m_pim, nullptr) << "the Date Book's object model";
  }
  void TearDown() override {
    m_pim.Release();
    skarn::DialogScript::clear();
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    Pump();
    CoUninitialize();
  }

  // Shows the pane of the view key; its grid (class "DayWnd" or "WeekWnd").
  HWND ShowPane(LONG viewKey) {
    ::SendMessage(m_view, kSelectView, static_cast<WPARAM>(viewKey), 0);
    Pump();
    return FindByClass(m_view, viewKey == kDayView ? "DayWnd" : "WeekWnd");
  }

  // The next event sheet "New Event": the rest of the word is typed into it (where the typed first
  // letter already stands), its description is read, then the sheet is accepted.
  void ExpectNewEventSheet(const std::string& rest, std::string* description) {
    skarn::DialogScript::expect({"New Event", [rest](HWND) { skarn::Headless::typeText(rest); }, 0});
    skarn::DialogScript::expect({"New Event", [description](HWND sheet) {
                                   *description = TextOf(FindById(sheet, kSheetDescription));
                                 }});
  }

  // File > Import of the calendar at that path, the message that ends it answered.
  void ImportThroughTheFileMenu(const char* path, const char* message) {
    skarn::DialogScript::expect({"Import",
                                 [path](HWND dialog) {
                                   ::SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, 0, 0);
                                   ::SetDlgItemText(dialog, edt1, path);
                                 },
                                 IDOK});
    skarn::DialogScript::expect({message, {}, IDOK});
    ::SendMessage(m_hwnd, WM_COMMAND, 6690, 0);  // File > Import
    Pump();
  }

  // Every record of the Date Book's file once the desktop saved it: its summary and its zone.
  std::vector<std::pair<std::string, std::string>> SavedSummariesAndZones() {
    EXPECT_TRUE(m_frame->SaveAll());
    CDateTable book;
    const fs::path saved =
        skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
    EXPECT_EQ(OpenTable(&book, saved.c_str()), 0);
    std::vector<std::pair<std::string, std::string>> out;
    CDateIterator records(&book);
    for (long i = 0; i < book.GetRecordCount(); ++i) {
      CDateRecord record(&book);
      EXPECT_EQ(records.GetAt(record, i), 0);
      CString summary, zone;
      record.GetSummary(summary);
      record.GetTimeZone(zone);
      out.emplace_back(summary.GetString(), zone.GetString());
    }
    return out;
  }

  // Descriptions of the valid events within a week of now.
  std::vector<std::string> Stored() {
    const LONG now = static_cast<LONG>(time(nullptr));
    CComPtr<IDispatch> events =
        ObjectOf(Get(m_pim, "Events", {CComVariant(now - 8 * 86400), CComVariant(now + 8 * 86400)}));
    std::vector<std::string> out;
    if (!events) return out;
    const LONG count = skarn::testing::Long(Get(events, "Count"));
    for (LONG i = 0; i < count; ++i)
      out.push_back(Text(Get(ObjectOf(Get(events, "Item", {CComVariant(i)})), "Description")));
    return out;
  }
  std::string Selected() {
    CComPtr<IDispatch> event = ObjectOf(Get(m_pim, "SelectedEvent"));
    return event ? Text(Get(event, "Description")) : std::string("(none)");
  }

  HWND m_view = nullptr;
  CComPtr<IDispatch> m_pim;
};

// Typing a word on the day or the week grid starts one new event through the sheet, which holds the
// whole word as its description; the event is stored once and left selected.
TEST_F(DateBookDesktopTest, TypingOnAGridStartsOneEventThroughTheSheet) {
  const struct {
    LONG view;
    const char* word;
  } cases[] = {{kDayView, "Lunch"}, {kWeekView, "Gym"}};
  std::vector<std::string> stored;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    HWND grid = ShowPane(c.view);
    ASSERT_NE(grid, nullptr);
    ::SetFocus(grid);
    std::string description;
    const std::string word = c.word;
    ExpectNewEventSheet(word.substr(1), &description);
    skarn::Headless::typeText(word.substr(0, 1));
    Pump();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the sheet opened";
    EXPECT_EQ(description, c.word);
    stored.push_back(c.word);
    EXPECT_EQ(Stored(), stored) << "one event, not one per letter";
    EXPECT_EQ(Selected(), c.word);
  }
}

// The panes' New Event button runs the same sheet; the new event is selected.
TEST_F(DateBookDesktopTest, TheNewEventButtonLeavesTheNewEventSelected) {
  for (LONG viewKey : {kDayView, kWeekView}) {
    ASSERT_NE(ShowPane(viewKey), nullptr);
    HWND button = FindById(m_view, kNewEventButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Selected(), "(none)");
    const std::string word = viewKey == kDayView ? "Dentist" : "Review";
    skarn::DialogScript::expect({"New Event", [&word](HWND sheet) {
                                   ::SetWindowText(FindById(sheet, kSheetDescription), word.c_str());
                                 }});
    RECT box{};
    ::GetWindowRect(button, &box);
    skarn::Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    Pump();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the sheet opened";
    EXPECT_EQ(Selected(), word);
    // The events collection answers its root object.
    const LONG now = static_cast<LONG>(time(nullptr));
    CComPtr<IDispatch> events = ObjectOf(Get(m_pim, "Events", {CComVariant(now), CComVariant(now + 60)}));
    ASSERT_NE(events, nullptr);
    CComPtr<IDispatch> root = ObjectOf(Get(events, "Pim"));
    ASSERT_NE(root, nullptr);
    CComPtr<IUnknown> rootIdentity, pimIdentity;
    root->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&rootIdentity));
    m_pim->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pimIdentity));
    EXPECT_EQ(rootIdentity.p, pimIdentity.p);
  }
}

// File > Export vCal writes the selected event as other programs read it: its times in the
// desktop zone's local time with that zone's TZID and description, its repeat as an RRULE and each
// excluded day as an EXDATE line of its own.
TEST_F(DateBookDesktopTest, TheSelectedEventIsExportedWithItsZoneAndItsExceptions) {
  ASSERT_NE(ShowPane(kDayView), nullptr);
  HWND button = FindById(m_view, kNewEventButton);
  ASSERT_NE(button, nullptr);
  skarn::DialogScript::expect(
      {"New Event", [](HWND sheet) { ::SetWindowText(FindById(sheet, kSheetDescription), "Review"); }});
  RECT box{};
  ::GetWindowRect(button, &box);
  skarn::Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  Pump();
  ASSERT_EQ(Selected(), "Review");
  CComPtr<IDispatch> event = ObjectOf(Get(m_pim, "SelectedEvent"));
  ASSERT_NE(event, nullptr);
  // A timed event at 09:00 of the day the sheet made it for.
  const time_t made = skarn::testing::Long(Get(event, "StartTime"));
  std::tm nine = *std::localtime(&made);
  nine.tm_hour = 9;
  nine.tm_min = nine.tm_sec = 0;
  nine.tm_isdst = -1;
  const LONG start = static_cast<LONG>(std::mktime(&nine));
  ASSERT_TRUE(SUCCEEDED(skarn::testing::Put(event, "Untimed", CComVariant(LONG(0))).hr));
  ASSERT_TRUE(SUCCEEDED(skarn::testing::Put(event, "EndTime", CComVariant(LONG(start + 3600))).hr));
  ASSERT_TRUE(SUCCEEDED(skarn::testing::Put(event, "StartTime", CComVariant(start)).hr));
  Answer daily = skarn::testing::Invoke(
      event, "SetRepeatInfo",
      {CComVariant(LONG(1)), CComVariant(LONG(1)), CComVariant(LONG(0)), CComVariant(LONG(0))});
  ASSERT_TRUE(SUCCEEDED(daily.hr)) << daily.error;
  for (LONG day : {LONG(2), LONG(3)}) {
    Answer excluded = skarn::testing::Invoke(event, "AddException", {CComVariant(LONG(start + day * 86400))});
    ASSERT_TRUE(SUCCEEDED(excluded.hr)) << excluded.error;
  }

  const fs::path file = skarn::testing::TestHome::current()->driveC() / "Export" / "review.vcs";
  fs::create_directories(file.parent_path());
  const std::string path = skarn::PathMap::toWindows(file);
  skarn::DialogScript::expect(
      {"", [path](HWND dialog) { ::SetDlgItemText(dialog, 1152, path.c_str()); }, IDOK});
  skarn::DialogScript::expect({"Export complete.", {}, IDOK});
  m_frame->SendMessage(WM_COMMAND, 32985, 0);  // File > Export vCal
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  for (const char* line : {"VERSION:2.0\r\n", "RRULE:FREQ=DAILY\r\n", "SUMMARY:Review\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The start in the event zone's local time with its TZID (and the zone described), or in GMT for
  // a zone on GMT's clock; each excluded day a line of its own, written the same way.
  const size_t at = text.find("\r\nDTSTART");
  ASSERT_NE(at, std::string::npos) << text;
  const size_t colon = text.find(':', at);
  const std::string how = text.substr(at + 9, colon - at - 9);
  const std::string time = text.substr(colon + 1, text.find("\r\n", colon) - colon - 1);
  if (how.empty()) {
    EXPECT_EQ(time.back(), 'Z') << text;
  } else {
    ASSERT_EQ(how.rfind(";TZID=", 0), 0u) << text;
    EXPECT_NE(text.find("BEGIN:VTIMEZONE\r\nTZID:" + how.substr(6) + "\r\n"), std::string::npos) << text;
  }
  size_t exdates = 0;
  for (size_t ex = text.find("EXDATE" + how + ":"); ex != std::string::npos;
       ex = text.find("EXDATE" + how + ":", ex + 1))
    ++exdates;
  EXPECT_EQ(exdates, 2u) << "one line for each excluded day\n" << text;
  EXPECT_EQ(text.find("X-SKARN"), std::string::npos) << text;
}

// In the event sheet a person clicks into an edit and types at once: the keys that come after the
// click go to the edit the click gave the focus, the alarm's advance and the start time alike.
TEST_F(DateBookDesktopTest, KeysTypedRightAfterAClickGoToTheClickedEditOfTheSheet) {
  constexpr int kStart = 1129, kAlarm = 6022, kAdvance = 6002;
  auto clickInto = [](HWND sheet, int id) {
    RECT box{};
    ::GetWindowRect(FindById(sheet, id), &box);
    skarn::Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  };
  auto replaceText = [](const char* text) {
    skarn::Headless::pressKey(VK_END);
    skarn::Headless::keyDown(VK_SHIFT);
    skarn::Headless::pressKey(VK_HOME);
    skarn::Headless::keyUp(VK_SHIFT);
    skarn::Headless::typeText(text);
  };
  std::string description = "(not read)", advance, start;
  HWND focused = nullptr, startEdit = nullptr;
  skarn::DialogScript::expect({"New Event", [&](HWND sheet) { clickInto(sheet, kAlarm); }, 0});
  skarn::DialogScript::expect({"New Event",
                               [&](HWND sheet) {
                                 clickInto(sheet, kAdvance);
                                 replaceText("7");
                                 clickInto(sheet, kStart);
                                 skarn::Headless::pressKey(VK_END);
                               },
                               0});
  skarn::DialogScript::expect({"New Event",
                               [&](HWND sheet) {
                                 description = TextOf(FindById(sheet, kSheetDescription));
                                 advance = TextOf(FindById(sheet, kAdvance));
                                 start = TextOf(FindById(sheet, kStart));
                                 startEdit = FindById(sheet, kStart);
                                 focused = ::GetFocus();
                               },
                               IDCANCEL});
  ASSERT_NE(ShowPane(kDayView), nullptr);
  HWND button = FindById(m_view, kNewEventButton);
  ASSERT_NE(button, nullptr);
  RECT box{};
  ::GetWindowRect(button, &box);
  skarn::Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the sheet ran";
  EXPECT_EQ(advance, "7");
  EXPECT_EQ(description, "") << "no key reached the description";
  EXPECT_FALSE(start.empty());
  EXPECT_EQ(focused, startEdit);
}

// An event today from `from` to `to` o'clock in the Date Book's own zone (out the event).
void AddEventToday(IDispatch* pim, double from, double to, const char* text,
                   CComPtr<IDispatch>* out = nullptr) {
  CComPtr<IDispatch> converter = ObjectOf(Get(pim, "VbDateConverter"));
  ASSERT_NE(converter, nullptr);
  Answer today =
      skarn::testing::Invoke(converter, "C2VbDate", {CComVariant(static_cast<LONG>(time(nullptr)))});
  ASSERT_EQ(today.value.vt, VT_DATE) << today.error;
  const DATE now = today.value.date;
  const double day = static_cast<double>(static_cast<long>(now));
  Answer added = skarn::testing::Invoke(
      pim, "AddEventVb",
      {skarn::testing::Date(day + from / 24), skarn::testing::Date(day + to / 24), CComVariant(text)});
  ASSERT_NE(ObjectOf(added), nullptr) << added.error;
  if (out) *out = ObjectOf(added);
}

int ScrollPosition(HWND grid) {
  return ::GetScrollPos(FindById(grid, 1669), SB_CTL);
}

HCURSOR CursorAt(HWND window, int x, int y) {
  POINT p{x, y};
  ::ClientToScreen(window, &p);
  skarn::Headless::moveMouse(p.x, p.y);
  Pump();
  return ::GetCursor();
}

// The keyboard and the mouse on the day grid: Down selects a late event and brings it into view;
// Page Down scrolls three hours and a wheel notch one, onto the hour lines; over the event's grip
// the move cursor, over the selected event's bottom edge the resize cursor.
TEST_F(DateBookDesktopTest, KeysWheelAndCursorsOnTheDayGrid) {
  AddEventToday(m_pim, 21, 22, "Late call");
  ShowPane(kWeekView);  // the day pane is made again, with the new event
  HWND grid = ShowPane(kDayView);
  ASSERT_NE(grid, nullptr);
  const int opened = ScrollPosition(grid);
  ::SetFocus(grid);
  skarn::Headless::pressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(Selected(), "Late call");
  EXPECT_GT(ScrollPosition(grid), opened) << "the 21:00 event was brought into view";

  // The cursors over the selected event, found by moving the mouse down the grid.
  RECT client{};
  ::GetClientRect(grid, &client);
  const int gripX = client.right - ::GetSystemMetrics(SM_CXVSCROLL) - 5;
  bool move = false, resize = false;
  int gripY = 20;
  for (; gripY < client.bottom; ++gripY)
    if ((move = CursorAt(grid, gripX, gripY) == ::LoadCursor(nullptr, IDC_SIZEALL))) break;
  for (int y = 20; y < client.bottom && !resize; ++y)
    resize = CursorAt(grid, client.right / 2, y) == ::LoadCursor(nullptr, IDC_SIZENS);
  EXPECT_TRUE(move) << "the grip moves the event";
  EXPECT_TRUE(resize) << "the bottom edge resizes the selected event";

  // With Ctrl held the grip copies the event: the Date Book's own copy cursor (5141), its hot spot
  // at the centre of its four-way arrow.
  ::SetFocus(grid);
  skarn::Headless::keyDown(VK_CONTROL);
  Pump();
  const HCURSOR copy = CursorAt(grid, gripX, gripY);
  skarn::Headless::keyUp(VK_CONTROL);
  Pump();
  EXPECT_NE(copy, ::LoadCursor(nullptr, IDC_SIZEALL)) << "the copy cursor was found";
  int width = 0, height = 0;
  EXPECT_TRUE(skarn::IconStore::size(copy, width, height));
  EXPECT_EQ(width, 32);
  EXPECT_EQ(skarn::IconStore::hotSpot(copy).x, 11);
  EXPECT_EQ(skarn::IconStore::hotSpot(copy).y, 11);
  EXPECT_EQ(CursorAt(grid, gripX, gripY + 1), ::LoadCursor(nullptr, IDC_SIZEALL)) << "Ctrl let go";

  // The wheel: one notch up is one hour slot and stays on the hour lines; Page Down three slots.
  RECT gridBox{};
  ::GetWindowRect(grid, &gridBox);
  skarn::Headless::moveMouse((gridBox.left + gridBox.right) / 2, (gridBox.top + gridBox.bottom) / 2);
  skarn::Headless::wheel(WHEEL_DELTA);  // from between the lines up to the next hour line
  Pump();
  const int first = ScrollPosition(grid);
  skarn::Headless::wheel(WHEEL_DELTA);
  Pump();
  const int slot = first - ScrollPosition(grid);
  ASSERT_GT(slot, 0);
  EXPECT_EQ(first % slot, 0) << "the first notch stopped on an hour line";
  ::SetFocus(grid);
  skarn::Headless::pressKey(VK_PRIOR);
  Pump();
  const int afterPage = ScrollPosition(grid);
  skarn::Headless::pressKey(VK_NEXT);
  Pump();
  EXPECT_EQ(ScrollPosition(grid) - afterPage, 3 * slot) << "Page Down is three hour slots";
}

// The grid's in-place edit in the running desktop, inside the view and its pane: a second click on
// the selected event opens it over the description; Tab keeps what was typed and opens the edit on
// the next event; Escape ends the edit keeping the event selected, the focus back on the grid. Enter
// types no line break. The edit has an id of its own and the desktop's list font.
TEST_F(DateBookDesktopTest, TheInPlaceEditTakesTabAndEscapeInTheRunningDesktop) {
  AddEventToday(m_pim, 9, 10, "Alpha");
  AddEventToday(m_pim, 11, 12, "Beta");
  ShowPane(kWeekView);  // the day pane is made again, with the new events
  HWND grid = ShowPane(kDayView);
  ASSERT_NE(grid, nullptr);
  ::SetFocus(grid);
  skarn::Headless::pressKey(VK_TAB);  // the first event, its description open for typing
  PumpAsTheProgram();
  ASSERT_EQ(Selected(), "Alpha");
  HWND edit = ::GetFocus();
  ASSERT_TRUE(edit && ::IsChild(grid, edit) && ::IsWindowVisible(edit)) << "the in-place edit is open";
  EXPECT_EQ(::GetDlgCtrlID(edit), 0xFFFF);
  EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessage(edit, WM_GETFONT, 0, 0)), Ordinal116());
  EXPECT_EQ(TextOf(edit), "Alpha");

  skarn::Headless::pressKey(VK_END);
  skarn::Headless::typeText(" plus");
  skarn::Headless::pressKey(VK_TAB);
  PumpAsTheProgram();
  EXPECT_EQ(Selected(), "Beta") << "Tab moved on to the next event";
  EXPECT_EQ(::GetFocus(), edit) << "with the edit open on it";
  EXPECT_TRUE(::IsWindowVisible(edit));
  EXPECT_EQ(TextOf(edit), "Beta");
  const std::vector<std::string> stored = Stored();
  EXPECT_NE(std::find(stored.begin(), stored.end(), "Alpha plus"), stored.end()) << "Tab kept the text";

  skarn::Headless::pressKey(VK_END);
  skarn::Headless::typeText("!");
  skarn::Headless::pressKey(VK_RETURN);
  PumpAsTheProgram();
  EXPECT_FALSE(::IsWindowVisible(edit)) << "Enter ended the edit";
  EXPECT_EQ(Selected(), "Beta!");
  skarn::Headless::chord({VK_SHIFT}, VK_TAB);  // back to the first event, the edit open again
  PumpAsTheProgram();
  ASSERT_TRUE(::IsWindowVisible(edit)) << "open again";
  EXPECT_EQ(Selected(), "Alpha plus");
  skarn::Headless::pressKey(VK_ESCAPE);
  PumpAsTheProgram();
  EXPECT_FALSE(::IsWindowVisible(edit)) << "Escape ended the edit";
  EXPECT_EQ(::GetFocus(), grid);
  EXPECT_EQ(Selected(), "Alpha plus") << "the event stays selected";
}

int TextHeight(HFONT font) {
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRIC metrics{};
  ::GetTextMetrics(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return metrics.tmHeight;
}

bool Dark(COLORREF c) {
  return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110;
}

// The height of the text drawn in the area: from its top-most to its bottom-most dark pixel; rows
// dark across most of the area (a box's frame) are not text.
int InkHeight(HDC dc, const RECT& area) {
  int first = -1, last = -1;
  for (int y = area.top; y < area.bottom; ++y) {
    int dark = 0;
    for (int x = area.left; x < area.right; ++x) dark += Dark(::GetPixel(dc, x, y)) ? 1 : 0;
    if (dark == 0 || dark > (area.right - area.left) * 3 / 4) continue;
    if (first < 0) first = y;
    last = y;
  }
  return first < 0 ? 0 : last - first + 1;
}

// The text as the event font draws it with nothing cut: its ink height and width.
SIZE WholeText(const char* text) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 60);
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  HGDIOBJ oldFont = ::SelectObject(dc, Ordinal119());
  RECT all{0, 0, 200, 60};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::TextOut(dc, 10, 10, text, static_cast<int>(strlen(text)));
  SIZE extent{};
  ::GetTextExtentPoint32(dc, text, static_cast<int>(strlen(text)), &extent);
  const SIZE out{extent.cx, InkHeight(dc, all)};
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return out;
}

// An all-day event made to repeat daily through the object model, as a script does: the panes are
// made again with it and the Date Book lists it (the walk over its days ends in the desktop's zone).
TEST_F(DateBookDesktopTest, AnUntimedDailyEventIsShownAndListed) {
  CComPtr<IDispatch> holiday;
  AddEventToday(m_pim, 0, 0, "Holiday", std::addressof(holiday));
  ASSERT_NE(holiday, nullptr);
  ASSERT_EQ(skarn::testing::Put(holiday, "Untimed", CComVariant(static_cast<LONG>(1))).error, "");
  Answer set = skarn::testing::Invoke(holiday, "SetRepeatInfo",
                                      {CComVariant(1), CComVariant(1), CComVariant(0), CComVariant(0)});
  ASSERT_EQ(set.hr, S_OK) << set.error;
  EXPECT_NE(ShowPane(kWeekView), nullptr);
  EXPECT_NE(ShowPane(kDayView), nullptr);
  const std::vector<std::string> stored = Stored();
  EXPECT_NE(std::find(stored.begin(), stored.end(), "Holiday"), stored.end());
}

// The day grid's hours and untimed rows are sized by the text height of the view's font (the
// desktop UI face, 15 pixels): slot 2h + 12, row h + 6, under the 18-pixel header; so a one-line
// event, all day or a quarter of an hour long, shows its description whole, descenders and all.
TEST_F(DateBookDesktopTest, TheDayGridIsSizedByTheViewFontAndShowsWholeLines) {
  CComPtr<IDispatch> rent;
  AddEventToday(m_pim, 9, 10, "Pay rent", std::addressof(rent));
  ASSERT_NE(rent, nullptr);
  ASSERT_EQ(skarn::testing::Put(rent, "Untimed", CComVariant(static_cast<LONG>(1))).error, "");
  AddEventToday(m_pim, 9, 9.25, "Gym");
  ShowPane(kWeekView);  // the day pane is made again, with the new events
  HWND grid = ShowPane(kDayView);
  ASSERT_NE(grid, nullptr);
  ::UpdateWindow(m_hwnd);
  EXPECT_TRUE(skarn::Headless::renderToPng(
      m_hwnd, (skarn::testing::TestOutputFolder("deskapp") / "date-book-day-font-sized.png").string()));

  CString face;
  ASSERT_TRUE(Ordinal137(&face, nullptr));
  HFONT viewFont = ::CreateFont(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 2, 2, 2, 4, face);
  const int h = TextHeight(viewFont);
  ::DeleteObject(viewFont);
  ASSERT_GT(h, 13);

  // The geometry as the scroll bar shows it: 24 slots of range, its top on the untimed band's bottom.
  HWND bar = FindById(grid, 1669);
  ASSERT_NE(bar, nullptr);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(::GetScrollInfo(bar, SB_CTL, &info));
  const int slot = (info.nMax + 1) / 24;
  EXPECT_EQ(slot, 2 * h + 12);
  RECT barBox{};
  ::GetWindowRect(bar, &barBox);
  ::MapWindowPoints(nullptr, grid, reinterpret_cast<POINT*>(&barBox), 2);
  const int header = 18, row = h + 6;
  EXPECT_EQ(barBox.top + 1, header + row);

  // Each description drawn whole: as tall as the event font draws it alone.
  HDC dc = ::GetDC(grid);
  const int textLeft = 55 + 5;
  const SIZE rentText = WholeText("Pay rent");
  EXPECT_EQ(InkHeight(dc, RECT{textLeft, header, textLeft + rentText.cx, header + row}), rentText.cy)
      << "the all-day event";
  const int nine = header + row - info.nPos + 9 * slot;
  const SIZE gymText = WholeText("Gym");
  EXPECT_EQ(InkHeight(dc, RECT{textLeft, nine, textLeft + gymText.cx, nine + slot / 2}), gymText.cy)
      << "the quarter of an hour";
  ::ReleaseDC(grid, dc);
}

// Each day of the week grid ends in its border line, down the hours, so empty days stay apart.
TEST_F(DateBookDesktopTest, TheWeekGridDrawsEachDaysRightBorder) {
  HWND week = ShowPane(kWeekView);
  ASSERT_NE(week, nullptr);
  ::UpdateWindow(m_hwnd);
  RECT client{}, bar{};
  ::GetClientRect(week, &client);
  ::GetWindowRect(FindById(week, 1669), &bar);
  ::MapWindowPoints(nullptr, week, reinterpret_cast<POINT*>(&bar), 2);
  const int width = (client.right - 55 - 16) / 7;
  HDC dc = ::GetDC(week);
  for (int day = 0; day < 6; ++day) {
    SCOPED_TRACE(day);
    const int border = 55 + (day + 1) * width - 1;
    const COLORREF line = ::GetPixel(dc, border, bar.top + 3);
    int inside = 0, apart = 0;
    for (int y = bar.top + 3; y < client.bottom - 2; ++y) {
      inside += ::GetPixel(dc, border, y) == line ? 1 : 0;
      apart += ::GetPixel(dc, border - 3, y) != line ? 1 : 0;
    }
    const int rows = client.bottom - 2 - (bar.top + 3);
    EXPECT_EQ(inside, rows) << "one unbroken line";
    EXPECT_GT(apart, rows * 3 / 4) << "in its own colour, not the day's";
  }
  ::ReleaseDC(week, dc);
}

// The week header: a click makes the day the view's date, a double click opens that day's pane;
// arrowing past the week's last day moves the week button and the view's date with the grid.
TEST_F(DateBookDesktopTest, TheWeekHeaderAndTheArrowsMoveTheViewsDate) {
  // Wide enough for the day pane's cycle button to show the full date (narrower it shows the short one).
  m_frame->MoveWindow(0, 0, 1024, 768);
  Pump();
  HWND week = ShowPane(kWeekView);
  ASSERT_NE(week, nullptr);
  RECT client{};
  ::GetClientRect(week, &client);
  const int ruler = 55;
  const int width = (client.right - ruler - ::GetSystemMetrics(SM_CXVSCROLL)) / 7;
  auto header = [&](int column) {
    POINT p{ruler + column * width + width / 2, 8};
    ::ClientToScreen(week, &p);
    return p;
  };
  const POINT wednesday = header(3);
  skarn::Headless::doubleClick(wednesday.x, wednesday.y);
  Pump();
  HWND dayButton = FindById(m_view, 6662);
  ASSERT_NE(dayButton, nullptr) << "the day pane after the double click";
  EXPECT_EQ(TextOf(dayButton).rfind("Wed", 0), 0u) << TextOf(dayButton);

  week = ShowPane(kWeekView);
  ASSERT_NE(week, nullptr);
  const std::string weekBefore = TextOf(FindById(m_view, 6664));
  const POINT saturday = header(6);
  skarn::Headless::click(saturday.x, saturday.y);
  Pump();
  skarn::Headless::pressKey(VK_RIGHT);
  Pump();
  const std::string weekAfter = TextOf(FindById(m_view, 6664));
  EXPECT_NE(weekAfter, weekBefore) << "the week button follows the grid into the next week";
  ShowPane(kDayView);
  EXPECT_EQ(TextOf(FindById(m_view, 6662)).rfind("Sun", 0), 0u) << "the view's date moved too";
}

// Selecting an event of another day of the week makes that day the view's date.
TEST_F(DateBookDesktopTest, SelectingAnEventOfAnotherDayMakesItTheViewsDate) {
  // Wide enough for the day pane's cycle button to show the full date (narrower it shows the short one).
  m_frame->MoveWindow(0, 0, 1024, 768);
  Pump();
  // Days as the Date Book counts them: in the desktop's zone, not the C library's.
  const int64_t now = time(nullptr);
  std::tm local{};
  ASSERT_TRUE(skarn::TimeZone::local().toLocal(now, local));
  const int today = local.tm_wday;
  const int step = today == 0 ? 1 : -1;  // a day of the same week
  AddEventToday(m_pim, 24 * step + 9, 24 * step + 10, "Other day");
  std::tm otherDay{};
  ASSERT_TRUE(skarn::TimeZone::local().toLocal(now + step * 86400, otherDay));
  char weekday[16] = {};
  strftime(weekday, sizeof weekday, "%a", &otherDay);

  HWND week = ShowPane(kWeekView);
  ASSERT_NE(week, nullptr);
  RECT client{}, bar{};
  ::GetClientRect(week, &client);
  HWND scroll = FindById(week, 1669);
  ::GetWindowRect(scroll, &bar);
  ::MapWindowPoints(nullptr, week, reinterpret_cast<POINT*>(&bar), 2);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(::GetScrollInfo(scroll, SB_CTL, &info));
  const int slot = (info.nMax + 1) / 24;
  const int width = (client.right - 55 - 16) / 7;
  POINT event{55 + (today + step) * width + width / 2, bar.top + 1 - info.nPos + 9 * slot + slot / 2};
  ::ClientToScreen(week, &event);
  skarn::Headless::click(event.x, event.y);
  Pump();
  EXPECT_EQ(Selected(), "Other day");
  ShowPane(kDayView);
  EXPECT_EQ(TextOf(FindById(m_view, 6662)).rfind(weekday, 0), 0u) << TextOf(FindById(m_view, 6662));
}

// How the events of a crowded day lie: all from 9:00 to 12:00; chained, each starting 3 minutes
// after the one before and lasting 5 minutes (overlapping only its neighbours); or spread, an hour
// each, their starts spread evenly from 6:00 to 20:00 in steps of 5 minutes.
enum class Crowd { overlapping, chained, spread };

// Event k's start and end, in minutes of the day.
std::pair<int, int> CrowdedEventMinutes(Crowd crowd, int k, int count) {
  switch (crowd) {
    case Crowd::overlapping:
      return {9 * 60, 12 * 60};
    case Crowd::chained:
      return {9 * 60 + 3 * k, 9 * 60 + 3 * k + 5};
    case Crowd::spread:
      break;
  }
  const int start = 6 * 60 + k * 14 * 60 / count / 5 * 5;
  return {start, start + 60};
}

// A crowded day today of `count` events "E1", "E2", ... in the user's book (read by File > Revert).
void WriteCrowdedDay(int count, Crowd crowd) {
  std::tm day{};
  ASSERT_TRUE(skarn::TimeZone::local().toLocal(int64_t(time(nullptr)), day));
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  day.tm_isdst = -1;
  const int64_t midnight = skarn::TimeZone::local().toUtc(day).value();
  CDateTable table;
  for (int i = 0; i < count; ++i) {
    CDateRecord record(&table);
    const auto [start, end] = CrowdedEventMinutes(crowd, i, count);
    record.SetField(eDateStart, midnight + start * 60);
    record.SetField(eDateEnd, midnight + end * 60);
    record.SetSummary(("E" + std::to_string(i + 1)).c_str());
    ASSERT_EQ(table.AppendRecord(record), 0);
  }
  const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo";
  ASSERT_EQ(SaveTable(&table, (folder / "date.dat").c_str()), 0);
}

// What one paint of the grid draws: the events' descriptions ("E<n>") with their boxes, and the
// hours' marks ("+<n>", the hidden events of the hour).
struct GridText {
  std::map<std::string, RECT> events;
  std::vector<std::pair<int, RECT>> marks;
};

GridText PaintedText(HWND grid, std::string* words = nullptr) {
  skarn::TextRecorder::start();
  ::InvalidateRect(grid, nullptr, FALSE);
  ::UpdateWindow(grid);
  GridText out;
  for (const auto& run : skarn::TextRecorder::stop()) {
    if (words) *words += run.text + " ";
    if (run.text.size() > 1 && run.text[0] == 'E' && std::isdigit(static_cast<unsigned char>(run.text[1])))
      out.events[run.text] = run.box;
    if (run.text.size() > 1 && run.text[0] == '+')
      out.marks.emplace_back(std::stoi(run.text.substr(1)), run.box);
  }
  return out;
}

// The grid's vertical scroll bar: its position and the height of an hour.
struct GridScroll {
  HWND bar = nullptr;
  int top = 0;  // the bar's top in the grid: hour 0 at scroll position 0 begins 1 pixel below it
  int position = 0;
  int slot = 0;
};

GridScroll ScrollOf(HWND grid) {
  GridScroll scroll;
  scroll.bar = FindById(grid, 1669);
  RECT bar{};
  ::GetWindowRect(scroll.bar, &bar);
  ::MapWindowPoints(nullptr, grid, reinterpret_cast<POINT*>(&bar), 2);
  scroll.top = bar.top;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(scroll.bar, SB_CTL, &info);
  scroll.position = info.nPos;
  scroll.slot = (info.nMax + 1) / 24;
  return scroll;
}

// What the grid draws over the whole day, scrolled from its top an hour at a time: the events drawn,
// and the count each hour's mark shows.
struct DayText {
  std::set<std::string> drawn;
  std::map<int, int> marks;  // hour -> n
};

DayText PaintedDay(HWND grid) {
  for (int i = 0; i < 48 && ScrollOf(grid).position > 0; ++i)
    ::SendMessage(grid, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(ScrollOf(grid).bar));
  DayText day;
  for (int i = 0; i < 48; ++i) {
    const GridScroll scroll = ScrollOf(grid);
    const GridText painted = PaintedText(grid);
    for (const auto& [text, box] : painted.events) day.drawn.insert(text);
    for (const auto& [count, box] : painted.marks) {
      const int hour = (box.top - (scroll.top + 1 - scroll.position)) / scroll.slot;
      EXPECT_TRUE(!day.marks.count(hour) || day.marks[hour] == count) << "hour " << hour;
      day.marks[hour] = count;
    }
    ::SendMessage(grid, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(scroll.bar));
    if (ScrollOf(grid).position == scroll.position) break;
  }
  return day;
}

// Every event of a crowded day is shown or counted where it lies, and reachable, in the day pane, a
// week column and the month pane's daily grid: each event's description is drawn inside the grid
// (not clipped away in a sliver of a box), or the event is hidden and each hour it reaches shows a
// mark that counts it. A click on a mark brings up a hidden event of that hour, selected and drawn;
// the arrow keys reach the events one by one.
TEST_F(DateBookDesktopTest, EveryEventOfACrowdedDayIsShownOrMarkedInItsHoursAndReachable) {
  m_frame->MoveWindow(0, 0, 1024, 768);
  Pump();
  const struct {
    int count;
    Crowd crowd;
  } days[] = {{12, Crowd::overlapping},
              {60, Crowd::chained},
              {60, Crowd::spread},
              {400, Crowd::spread},
              {8000, Crowd::spread}};
  for (const auto& d : days) {
    WriteCrowdedDay(d.count, d.crowd);
    skarn::DialogScript::expect({"Revert to the last saved Date Book?", {}, IDOK});
    m_frame->SetFocus();
    skarn::Headless::chord({VK_MENU}, 'F');
    skarn::Headless::typeText("r");
    Pump();
    ASSERT_EQ(skarn::DialogScript::pending(), 0u) << "File > Revert read the book";
    for (const char* pane : {"day", "week", "month"}) {
      SCOPED_TRACE(std::to_string(d.count) + " events " + std::to_string(int(d.crowd)) + ", " + pane);
      HWND grid = nullptr;
      if (std::string(pane) == "month") {
        ::SendMessage(m_view, kSelectView, 102, 0);
        Pump();
        if (!FindByClass(m_view, "DayWnd")) {
          RECT box{};
          ::GetWindowRect(FindById(m_view, 1095), &box);  // Show Daily
          skarn::Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
          Pump();
        }
        grid = FindByClass(m_view, "DayWnd");
      } else {
        grid = ShowPane(std::string(pane) == "day" ? kDayView : kWeekView);
      }
      ASSERT_NE(grid, nullptr);
      RECT client{};
      ::GetClientRect(grid, &client);
      for (const auto& [text, box] : PaintedText(grid).events) {
        EXPECT_GE(box.right - box.left, 1) << text;
        EXPECT_TRUE(box.left >= 0 && box.right <= client.right) << text;
      }
      // The hidden events (those never drawn) in each hour they reach, against the marks.
      const DayText day = PaintedDay(grid);
      std::map<int, int> hidden;
      for (int k = 0; k < d.count; ++k) {
        if (day.drawn.count("E" + std::to_string(k + 1))) continue;
        const auto [start, end] = CrowdedEventMinutes(d.crowd, k, d.count);
        for (int hour = start / 60; hour <= (end - 1) / 60; ++hour) ++hidden[hour];
      }
      EXPECT_EQ(day.marks, hidden) << day.drawn.size() << " drawn";
      if (d.count == 400 && std::string(pane) != "month")
        EXPECT_TRUE(skarn::Headless::renderToPng(
            m_hwnd,
            skarn::testing::TestOutputPath("deskapp", std::string("date-book-crowded-") + pane + ".png")
                .string()));
      if (hidden.empty()) continue;
      // The first hour with hidden events at the top: its events begin in it, in sight.
      for (int i = 0; i < 48 && ScrollOf(grid).position > 0; ++i)
        ::SendMessage(grid, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(ScrollOf(grid).bar));
      for (int i = 0; i < hidden.begin()->first; ++i)
        ::SendMessage(grid, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(ScrollOf(grid).bar));
      const GridText painted = PaintedText(grid);
      ASSERT_FALSE(painted.marks.empty());

      const std::string before = Selected();
      RECT mark = painted.marks.front().second;
      for (const auto& [count, box] : painted.marks)
        if (box.top < mark.top) mark = box;
      const GridScroll scroll = ScrollOf(grid);
      const int hour = (mark.top - (scroll.top + 1 - scroll.position)) / scroll.slot;
      POINT at{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
      ::ClientToScreen(grid, &at);
      skarn::Headless::click(at.x, at.y);
      Pump();
      const std::string brought = Selected();
      EXPECT_NE(brought, before) << "the mark brought up another event";
      ASSERT_EQ(brought[0], 'E');
      const auto [start, end] = CrowdedEventMinutes(d.crowd, std::stoi(brought.substr(1)) - 1, d.count);
      EXPECT_TRUE(start / 60 <= hour && hour <= (end - 1) / 60) << brought << " lies in hour " << hour;
      EXPECT_EQ(PaintedText(grid).events.count(brought), 1u) << brought << " is drawn";
      skarn::Headless::pressKey(brought == "E" + std::to_string(d.count) ? VK_UP : VK_DOWN);
      Pump();
      EXPECT_NE(Selected(), brought);
      EXPECT_EQ(PaintedText(grid).events.count(Selected()), 1u) << Selected() << " is drawn after an arrow";
    }
  }
}

// Events of 24 hours or more in the week grid: each day draws its part of the event (its text at
// the part's top: the event's start, or 00:00 on a later day) and says its whole length.
TEST_F(DateBookDesktopTest, EventsOfADayOrMoreShowEachDaysPartWithTheirWholeLength) {
  m_frame->MoveWindow(0, 0, 1024, 768);
  Pump();
  // Today, as the Date Book shows it: it goes to today again should midnight pass meanwhile.
  std::tm local{};
  ASSERT_TRUE(skarn::TimeZone::local().toLocal(skarn::Clock::nowSeconds(), local));
  for (int day = -1; day != local.tm_yday;) {
    day = local.tm_yday;
    ::SendMessage(m_view, kGoToday, 0, 0);
    ASSERT_TRUE(skarn::TimeZone::local().toLocal(skarn::Clock::nowSeconds(), local));
  }
  const int today = local.tm_wday;
  // Two days in a row for each event, in this week: a 30-hour event from 3:00, a 24-hour one from
  // 12:00.
  const int longDay = today <= 3 ? today : today - 1;
  const int dayLongDay = today <= 3 ? today + 2 : today - 3;
  {
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    const int64_t midnight = skarn::TimeZone::local().toUtc(local).value();
    CDateTable table;
    const struct {
      const char* text;
      int64_t start, end;
    } events[] = {{"Trip", (longDay - today) * 24 + 3, (longDay - today) * 24 + 33},
                  {"Vigil", (dayLongDay - today) * 24 + 12, (dayLongDay - today) * 24 + 36}};
    for (const auto& e : events) {
      CDateRecord record(&table);
      record.SetField(eDateStart, midnight + e.start * 3600);
      record.SetField(eDateEnd, midnight + e.end * 3600);
      record.SetSummary(e.text);
      ASSERT_EQ(table.AppendRecord(record), 0);
    }
    // The user's book as a calendar of another program leaves it, read by File > Revert.
    const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo";
    ASSERT_EQ(SaveTable(&table, (folder / "date.dat").c_str()), 0);
    skarn::DialogScript::expect({"Revert to the last saved Date Book?", {}, IDOK});
    m_frame->SetFocus();
    skarn::Headless::chord({VK_MENU}, 'F');
    skarn::Headless::typeText("r");
    Pump();
    ASSERT_EQ(skarn::DialogScript::pending(), 0u) << "File > Revert read the book";
  }
  HWND week = ShowPane(kWeekView);
  ASSERT_NE(week, nullptr);
  RECT client{};
  ::GetClientRect(week, &client);
  const int width = (client.right - 55 - 16) / 7;
  // Over the whole day: where each description and length is drawn (week day, hour).
  std::multiset<std::string> found;
  for (int i = 0; i < 48 && ScrollOf(week).position > 0; ++i)
    ::SendMessage(week, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(ScrollOf(week).bar));
  for (int i = 0; i < 48; ++i) {
    const GridScroll scroll = ScrollOf(week);
    skarn::TextRecorder::start();
    ::InvalidateRect(week, nullptr, FALSE);
    ::UpdateWindow(week);
    for (const auto& run : skarn::TextRecorder::stop()) {
      if (run.text != "Trip" && run.text != "Vigil" && run.text.front() != '(') continue;
      if (run.box.top <= scroll.top + 1) continue;  // cut at the top: seen whole at another position
      const int hour = (run.box.top - (scroll.top + 1 - scroll.position)) / scroll.slot;
      found.insert(run.text + " " + std::to_string((run.box.left - 55) / width) + " " + std::to_string(hour));
    }
    ::SendMessage(week, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(scroll.bar));
    if (ScrollOf(week).position == scroll.position) break;
  }
  const std::set<std::string> seen(found.begin(), found.end());
  auto at = [](const char* text, int weekDay, int hour) {
    return std::string(text) + " " + std::to_string(weekDay) + " " + std::to_string(hour);
  };
  EXPECT_EQ(seen, (std::set<std::string>{at("Trip", longDay, 3), at("(30hr)", longDay, 3),
                                         at("Trip", longDay + 1, 0), at("(30hr)", longDay + 1, 0),
                                         at("Vigil", dayLongDay, 12), at("(24hr)", dayLongDay, 12),
                                         at("Vigil", dayLongDay + 1, 0), at("(24hr)", dayLongDay + 1, 0)}));
  for (int i = 0; i < 48 && ScrollOf(week).position > 0; ++i)
    ::SendMessage(week, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(ScrollOf(week).bar));
  EXPECT_TRUE(skarn::Headless::renderToPng(
      m_hwnd, skarn::testing::TestOutputPath("deskapp", "date-book-long-events-week.png").string()));
}

// Where one paint of the grid draws the text (its run's box, in the grid's client coordinates).
RECT DrawnBox(HWND grid, const std::string& text) {
  skarn::TextRecorder::start();
  ::InvalidateRect(grid, nullptr, FALSE);
  ::UpdateWindow(grid);
  RECT box{};
  for (const auto& run : skarn::TextRecorder::stop())
    if (run.text == text) box = run.box;
  return box;
}

// Whatever hour the grid opens at, the event with that text is scrolled into view as a person would
// scroll it; the screen point in the middle of its text. False when it is not drawn.
bool ScrolledIntoView(HWND grid, const std::string& text, POINT* at) {
  RECT box = DrawnBox(grid, text);
  for (int i = 0; i < 48 && box.left >= box.right; ++i) {
    ::SendMessage(grid, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(FindById(grid, 1669)));
    box = DrawnBox(grid, text);
  }
  *at = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  ::ClientToScreen(grid, at);
  return box.left < box.right;
}

// A click on an event (with a mouse move on the spot between press and release, as a real display
// may report it), a double click, and a drag that comes back to where it began leave the event
// where it is: 9:25 stays 9:25 (the grid's slots would put it at 9:00), and its alarm with it.
TEST_F(DateBookDesktopTest, AClickOrADoubleClickOnAnEventDoesNotMoveIt) {
  CComPtr<IDispatch> call;
  AddEventToday(m_pim, 9 + 25 / 60.0, 10 + 25 / 60.0, "Call", std::addressof(call));
  ASSERT_NE(call, nullptr);
  skarn::testing::Put(call, "AlarmFlag", CComVariant(static_cast<LONG>(1)));
  const LONG start = skarn::testing::Long(Get(call, "StartTime"));
  ShowPane(kWeekView);  // the day pane is made again, with the event
  HWND grid = ShowPane(kDayView);
  ASSERT_NE(grid, nullptr);
  POINT at{};
  ASSERT_TRUE(ScrolledIntoView(grid, "Call", &at)) << "the event is drawn";
  const std::function<void()> clicks[] = {
      [&] {
        skarn::Headless::moveMouse(at.x, at.y);
        skarn::Headless::mouseDown();
        skarn::Headless::moveMouse(at.x, at.y);
        skarn::Headless::mouseUp();
      },
      [&] {  // the sheet it may open closed
        skarn::DialogScript::expect({"Edit Event", nullptr, IDCANCEL});
        skarn::Headless::doubleClick(at.x, at.y);
      },
      [&] {  // dragged a little way and back before the release
        skarn::Headless::moveMouse(at.x, at.y);
        skarn::Headless::mouseDown();
        skarn::Headless::moveMouse(at.x, at.y + 6);
        skarn::Headless::moveMouse(at.x, at.y);
        skarn::Headless::mouseUp();
      },
  };
  for (const auto& click : clicks) {
    click();
    PumpAsTheProgram();
    skarn::DialogScript::clear();
    skarn::Headless::pressKey(VK_ESCAPE);  // ends an edit the click opened
    PumpAsTheProgram();
    EXPECT_EQ(skarn::testing::Long(Get(call, "StartTime")), start);
    EXPECT_EQ(skarn::testing::Long(Get(call, "AlarmFlag")), 1);
  }
  EXPECT_EQ(Stored(), std::vector<std::string>{"Call"});
}

// A double click on an event opens its sheet in the day grid and in the week grid alike, on its
// text as on the rest of its box (a narrow box of the week is mostly text), the event selected
// before or not: the first click on a selected event opens its text for typing, and the second
// opens the sheet all the same.
TEST_F(DateBookDesktopTest, ADoubleClickOnAnEventOpensItsSheetInEveryGrid) {
  AddEventToday(m_pim, 9, 10, "Call");
  std::vector<std::string> opened;
  for (const bool selectedBefore : {false, true})
    for (const LONG viewKey : {kDayView, kWeekView}) {
      const std::string name =
          std::string(viewKey == kDayView ? "day" : "week") + (selectedBefore ? ", selected" : "");
      SCOPED_TRACE(name);
      ShowPane(viewKey == kDayView ? kWeekView : kDayView);  // the pane is made again, with the event
      HWND grid = ShowPane(viewKey);
      ASSERT_NE(grid, nullptr);
      POINT at{};
      ASSERT_TRUE(ScrolledIntoView(grid, "Call", &at)) << "the event is drawn";
      if (selectedBefore) {
        ::SetFocus(grid);
        skarn::Headless::pressKey(VK_TAB);     // the first event
        skarn::Headless::pressKey(VK_ESCAPE);  // its description not open for typing
        PumpAsTheProgram();
        ASSERT_EQ(Selected(), "Call");
      }
      skarn::DialogScript::expect(
          {"Edit Event",
           [&](HWND sheet) { opened.push_back(name + ": " + TextOf(FindById(sheet, kSheetDescription))); },
           IDCANCEL});
      skarn::Headless::doubleClick(at.x, at.y);
      PumpAsTheProgram();
      skarn::DialogScript::clear();
      skarn::Headless::pressKey(VK_ESCAPE);  // ends an edit in place, were one open
      PumpAsTheProgram();
    }
  EXPECT_EQ(opened, (std::vector<std::string>{"day: Call", "week: Call", "day, selected: Call",
                                              "week, selected: Call"}));
}

// File > Export vCal leaves the grid's event selected: a second export right after it writes the
// same event again.
TEST_F(DateBookDesktopTest, ExportingTheSelectedEventKeepsItSelected) {
  AddEventToday(m_pim, 9, 10, "Call");
  ShowPane(kWeekView);  // the day pane is made again, with the event
  HWND grid = ShowPane(kDayView);
  ASSERT_NE(grid, nullptr);
  ::SetFocus(grid);
  skarn::Headless::pressKey(VK_TAB);     // the first event
  skarn::Headless::pressKey(VK_ESCAPE);  // its description not open for typing
  PumpAsTheProgram();
  ASSERT_EQ(Selected(), "Call");
  const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Export";
  fs::create_directories(folder);
  std::vector<std::string> seen;
  for (const char* name : {"first.vcs", "second.vcs"}) {
    const std::string path = skarn::PathMap::toWindows(folder / name);
    skarn::DialogScript::expect(
        {"", [path](HWND dialog) { ::SetDlgItemText(dialog, 1152, path.c_str()); }, IDOK});
    skarn::DialogScript::expect({"Export complete.", {}, IDOK});
    m_frame->PostMessage(WM_COMMAND, 32985, 0);  // File > Export vCal
    PumpAsTheProgram();
    skarn::DialogScript::clear();
    seen.push_back(std::string(name) + (fs::exists(folder / name) ? " written, " : " not written, ") +
                   Selected());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first.vcs written, Call", "second.vcs written, Call"}));
}

// With an event selected, a click on an empty slot only ends that selection; letters typed next
// begin the new event in the clicked slot, in place (as a click with nothing selected does), not an
// untimed one through the sheet.
TEST_F(DateBookDesktopTest, TypingAfterAClickOnAnEmptySlotBeginsTheEventInThatSlot) {
  AddEventToday(m_pim, 9, 10, "Alpha");
  ShowPane(kWeekView);  // the day pane is made again, with the event
  HWND grid = ShowPane(kDayView);
  ASSERT_NE(grid, nullptr);
  const RECT alpha = DrawnBox(grid, "Alpha");
  ASSERT_LT(alpha.left, alpha.right) << "the event is drawn";
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(::GetScrollInfo(FindById(grid, 1669), SB_CTL, &info));
  const int hour = (info.nMax + 1) / 24;
  POINT event{(alpha.left + alpha.right) / 2, (alpha.top + alpha.bottom) / 2};
  POINT slot{event.x, alpha.top + 2 * hour + hour / 3};  // 11 o'clock
  ::ClientToScreen(grid, &event);
  ::ClientToScreen(grid, &slot);
  skarn::Headless::click(event.x, event.y);
  PumpAsTheProgram();
  ASSERT_EQ(Selected(), "Alpha");
  skarn::Headless::click(slot.x, slot.y);
  PumpAsTheProgram();
  ASSERT_EQ(Selected(), "(none)") << "the click ended the selection";
  skarn::Headless::typeText("Lunch");
  skarn::Headless::pressKey(VK_RETURN);
  PumpAsTheProgram();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  CComPtr<IDispatch> lunch = ObjectOf(Get(m_pim, "SelectedEvent"));
  ASSERT_NE(lunch, nullptr) << "the typed event is selected";
  EXPECT_EQ(Text(Get(lunch, "Description")), "Lunch");
  EXPECT_EQ(skarn::testing::Long(Get(lunch, "Untimed")), 0);
  std::tm start{};
  ASSERT_TRUE(skarn::TimeZone::local().toLocal(skarn::testing::Long(Get(lunch, "StartTime")), start));
  EXPECT_EQ(start.tm_hour, 11);
}

// Enter in the in-place edit of an event begun on an empty slot ends the edit with nothing kept, as
// Escape does, and the grid has the keys again: Page Down scrolls it.
TEST_F(DateBookDesktopTest, EnterEndsTheEditOfANewEventAndTheGridTakesThePageKeys) {
  HWND grid = ShowPane(kDayView);
  ASSERT_NE(grid, nullptr);
  RECT client{};
  ::GetClientRect(grid, &client);
  for (int key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Escape");
    POINT slot{client.right / 2, client.bottom / 2};
    ::ClientToScreen(grid, &slot);
    skarn::Headless::click(slot.x, slot.y);
    PumpAsTheProgram();
    HWND edit = ::GetFocus();
    ASSERT_TRUE(edit && ::IsChild(grid, edit) && ::IsWindowVisible(edit)) << "a new event's edit is open";
    skarn::Headless::pressKey(key);
    PumpAsTheProgram();
    EXPECT_FALSE(::IsWindowVisible(edit));
    EXPECT_EQ(::GetFocus(), grid);
    EXPECT_EQ(Selected(), "(none)");
    const int before = ScrollPosition(grid);
    skarn::Headless::pressKey(before > 0 ? VK_PRIOR : VK_NEXT);
    PumpAsTheProgram();
    EXPECT_NE(ScrollPosition(grid), before) << "the page key scrolled the grid";
  }
  EXPECT_TRUE(Stored().empty());
}

// A dialog of the Date Book (Purge Events) opens centred on the desktop window wherever that is,
// not at its top-left corner.
TEST_F(DateBookDesktopTest, ADialogOpensCentredOnTheDesktopWindow) {
  m_frame->MoveWindow(120, 90, 900, 700);
  Pump();
  RECT frame{}, dialog{};
  ::GetWindowRect(m_hwnd, &frame);
  skarn::DialogScript::expect({"Purge Events", [&](HWND box) { ::GetWindowRect(box, &dialog); }, IDCANCEL});
  ::SendMessage(m_view, WM_COMMAND, 6685, 0);  // Purge Events
  Pump();
  ASSERT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_NEAR((dialog.left + dialog.right) / 2, (frame.left + frame.right) / 2, 1);
  EXPECT_NEAR((dialog.top + dialog.bottom) / 2, (frame.top + frame.bottom) / 2, 1);
}

// File > Import of a calendar file shows the day of its first event in the day pane.
TEST_F(DateBookDesktopTest, ImportShowsTheFirstImportedDay) {
  const fs::path file = skarn::testing::TestHome::current()->driveC() / "import.vcs";
  {
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(
        "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20300314T150000Z\r\n"
        "DTEND:20300314T160000Z\r\nSUMMARY:Imported review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        out);
    std::fclose(out);
  }
  ShowPane(kWeekView);
  ImportThroughTheFileMenu("C:\\import.vcs", "1 event(s) imported.");
  ASSERT_EQ(skarn::DialogScript::pending(), 0u);
  HWND grid = FindByClass(m_view, "DayWnd");
  ASSERT_NE(grid, nullptr) << "the day pane shows";
  skarn::TextRecorder::start();
  ::InvalidateRect(grid, nullptr, FALSE);
  ::UpdateWindow(grid);
  // Text is drawn a word at a time.
  std::string words;
  for (const auto& run : skarn::TextRecorder::stop()) words += run.text + " ";
  EXPECT_NE(words.find("Imported review"), std::string::npos)
      << "the day of 14 March 2030 with the imported event: " << words;
}

// A calendar that another program wrote in UTF-16, behind its mark of either byte order, comes in
// through File > Import as the same calendar in UTF-8 does.
TEST_F(DateBookDesktopTest, ACalendarInUtf16BehindItsMarkIsImported) {
  const std::u16string calendar =
      u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Calendar//EN\r\nBEGIN:VEVENT\r\n"
      u"UID:1@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20300314T150000Z\r\n"
      u"DTEND:20300314T160000Z\r\nSUMMARY:R\u00E9union \u4F1A\u8B70\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : calendar) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    std::ofstream(skarn::testing::TestHome::current()->driveC() / "utf16.ics",
                  std::ios::binary | std::ios::trunc)
        << bytes;
    ImportThroughTheFileMenu("C:\\utf16.ics", "1 event(s) imported.");
    ASSERT_EQ(skarn::DialogScript::pending(), 0u);
  }
  int found = 0;
  for (const auto& [summary, zone] : SavedSummariesAndZones())
    found += summary == "R\xC3\xA9union \xE4\xBC\x9A\xE8\xAD\xB0";
  EXPECT_EQ(found, 2);
}

// Events of a calendar that names the desktop's own zone, by its name or by the name another
// system gives it, keep that zone as an event made in the event sheet keeps it; an event whose
// times name no zone stays without one.
TEST_F(DateBookDesktopTest, AnEventImportedInTheDesktopsOwnZoneKeepsIt) {
  std::ofstream(skarn::testing::TestHome::current()->driveC() / "own-zone.ics", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Calendar//EN\r\n"
         "BEGIN:VEVENT\r\nUID:1@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:By tz name\r\n"
         "DTSTART;TZID=America/New_York:20300314T090000\r\nDTEND;TZID=America/New_York:20300314T100000\r\n"
         "END:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:2@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:By Windows name\r\n"
         "DTSTART;TZID=\"Eastern Standard Time\":20300314T110000\r\n"
         "DTEND;TZID=\"Eastern Standard Time\":20300314T120000\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:3@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Floating\r\n"
         "DTSTART:20300314T130000\r\nDTEND:20300314T140000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  ImportThroughTheFileMenu("C:\\own-zone.ics", "3 event(s) imported.");
  ASSERT_EQ(skarn::DialogScript::pending(), 0u);
  const std::map<std::string, std::string> expected{
      {"By tz name", "America/New_York"}, {"By Windows name", "America/New_York"}, {"Floating", ""}};
  std::map<std::string, std::string> stored;
  for (const auto& [summary, zone] : SavedSummariesAndZones())
    if (expected.contains(summary)) stored[summary] = zone;
  EXPECT_EQ(stored, expected);
}

// Two calendars of another program handed over one after the other, as command lines or a second
// start hand them: a weekly call at half past midnight in Berlin (the evening before in the
// desktop's zone) whose first week is left out, then a single event. Both come in, the desktop goes
// on, and the day pane's calendar marks the call's evenings but not the week left out.
TEST_F(DateBookDesktopTest, CalendarsHandedOverAfterASeriesWithAWeekLeftOutComeIn) {
  const fs::path folder = skarn::testing::TestHome::current()->driveC();
  const auto write = [&](const char* name, const std::string& event) {
    std::ofstream(folder / name, std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Calendar//EN\r\nBEGIN:VEVENT\r\n"
        << event << "END:VEVENT\r\nEND:VCALENDAR\r\n";
    return CString(("C:\\" + std::string(name)).c_str());
  };
  const CString series = write("call.ics",
                               "UID:call@example.com\r\nDTSTAMP:20270101T000000Z\r\n"
                               "DTSTART;TZID=Europe/Berlin:20270105T003000\r\n"
                               "DTEND;TZID=Europe/Berlin:20270105T013000\r\n"
                               "RRULE:FREQ=WEEKLY;BYDAY=TU\r\n"
                               "EXDATE;TZID=Europe/Berlin:20270105T003000\r\n"
                               "SUMMARY:Berlin call\r\n");
  const CString single = write("lunch.ics",
                               "UID:lunch@example.com\r\nDTSTAMP:20270101T000000Z\r\n"
                               "DTSTART:20270113T170000Z\r\nDTEND:20270113T180000Z\r\nSUMMARY:Lunch\r\n");
  ASSERT_NE(ShowPane(kDayView), nullptr);
  for (const CString& calendar : {series, single}) {
    skarn::DialogScript::expect({"Import Event", {}, IDOK});
    m_frame->RouteItems({calendar});
    Pump();
    ASSERT_EQ(skarn::DialogScript::pending(), 0u) << calendar.GetString();
  }
  HWND pickerWindow = FindByClass(m_view, CTuvoUIDatePicker::kClassName);
  auto* picker = dynamic_cast<CTuvoUIDatePicker*>(CWnd::FromHandlePermanent(pickerWindow));
  ASSERT_NE(picker, nullptr) << "the day pane's calendar";
  for (int day : {11, 13, 18, 25}) EXPECT_TRUE(picker->HasEvent(2027, 1, day)) << "January " << day;
  for (int day : {4, 5, 12, 19}) EXPECT_FALSE(picker->HasEvent(2027, 1, day)) << "January " << day;
}

// The question a calendar handed over asks names the event's day and times; an event that runs
// into a later day names both days, each with its time.
TEST_F(DateBookDesktopTest, TheImportQuestionNamesBothDaysOfAnEventThatRunsIntoAnother) {
  const fs::path folder = skarn::testing::TestHome::current()->driveC();
  const struct {
    const char* file;
    const char* start;
    const char* end;
    const char* times;
  } cases[] = {
      {"day.ics", "20270105T090000", "20270105T150000", "Tuesday, January 5, 2027\n09:00 AM - 03:00 PM\n"},
      {"days.ics", "20270105T090000", "20270106T150000",
       "Tuesday, January 5, 2027 09:00 AM -\nWednesday, January 6, 2027 03:00 PM\n"},
      {"night.ics", "20270105T220000", "20270106T010000",
       "Tuesday, January 5, 2027 10:00 PM -\nWednesday, January 6, 2027 01:00 AM\n"},
      {"midnight.ics", "20270105T220000", "20270106T000000",
       "Tuesday, January 5, 2027\n10:00 PM - 12:00 AM\n"},
  };
  ASSERT_NE(ShowPane(kDayView), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(folder / c.file, std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Calendar//EN\r\nBEGIN:VEVENT\r\n"
        << "UID:" << c.file << "\r\nDTSTART;TZID=America/New_York:" << c.start
        << "\r\nDTEND;TZID=America/New_York:" << c.end
        << "\r\nSUMMARY:Trip\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    std::string question;
    skarn::DialogScript::expect(
        {"Import Event", [&](HWND dialog) { question = TextOf(::GetDlgItem(dialog, 4071)); }, IDCANCEL});
    m_frame->RouteItems({CString(("C:\\" + std::string(c.file)).c_str())});
    Pump();
    ASSERT_EQ(skarn::DialogScript::pending(), 0u);
    EXPECT_EQ(question, std::string(c.times) + "\nTrip");
  }
}

// The Edit Event button follows the selection: enabled with an event selected, disabled once the
// selected event was deleted with the Delete key.
TEST_F(DateBookDesktopTest, DeletingTheSelectedEventDisablesEditEvent) {
  AddEventToday(m_pim, 9, 10, "Dentist");
  ShowPane(kWeekView);
  HWND grid = ShowPane(kDayView);
  ASSERT_NE(grid, nullptr);
  HWND edit = FindById(m_view, 6679);
  ASSERT_NE(edit, nullptr);
  ::SetFocus(grid);
  skarn::Headless::pressKey(VK_DOWN);
  Pump();
  ASSERT_EQ(Selected(), "Dentist");
  EXPECT_TRUE(::IsWindowEnabled(edit));
  skarn::DialogScript::expect({"Delete Date Book Items", {}, IDOK});
  skarn::Headless::pressKey(VK_DELETE);
  Pump();
  skarn::DialogScript::clear();
  EXPECT_TRUE(Stored().empty()) << "deleted";
  EXPECT_FALSE(::IsWindowEnabled(edit)) << "nothing is selected to edit";
}

// Tab past the day's last event leaves the grid with nothing selected: Edit Event is disabled, as
// after a deletion.
TEST_F(DateBookDesktopTest, TabPastTheLastEventDisablesEditEvent) {
  AddEventToday(m_pim, 9, 10, "Dentist");
  ShowPane(kWeekView);
  HWND grid = ShowPane(kDayView);
  ASSERT_NE(grid, nullptr);
  HWND edit = FindById(m_view, 6679);
  ASSERT_NE(edit, nullptr);
  ::SetFocus(grid);
  skarn::Headless::pressKey(VK_TAB);
  PumpAsTheProgram();
  ASSERT_EQ(Selected(), "Dentist");
  EXPECT_TRUE(::IsWindowEnabled(edit));
  skarn::Headless::pressKey(VK_TAB);
  PumpAsTheProgram();
  EXPECT_EQ(Selected(), "(none)");
  EXPECT_FALSE(::IsWindowEnabled(edit)) << "nothing is selected to edit";
}

// The box above the grid's scroll bar is drawn: its top line in the header's line colour of the day
// grid, its top edge in the week header's line colour of the week grid.
TEST_F(DateBookDesktopTest, TheGridsCornerBoxIsDrawn) {
  const struct {
    LONG view;
    int y;
    int element;
  } grids[] = {{kDayView, 1, 55}, {kWeekView, 0, 60}};
  for (const auto& g : grids) {
    HWND grid = ShowPane(g.view);
    ASSERT_NE(grid, nullptr);
    ::RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client{};
    ::GetClientRect(grid, &client);
    COLORREF c[4]{};
    GetUiColor(g.element, &c[0], &c[1], &c[2], &c[3]);
    HDC dc = ::GetDC(grid);
    const COLORREF pixel = ::GetPixel(dc, client.right - 8, g.y);
    ::ReleaseDC(grid, dc);
    EXPECT_EQ(pixel, c[1]) << "grid " << g.view;
  }
}

// An event of the table in the test's book: local times of its zone.
struct BookEvent {
  const char* summary;
  const char* zone;
  int year, month, day, hour, minute;
  int minutes;  // its length
  std::optional<skarn::tabula::RepeatRule> rule;
};

int64_t WallSeconds(int year, int month, int day, int hour, int minute) {
  return skarn::civil::daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 +
         minute * 60;
}

int64_t DayIn(const char* zone, int year, int month, int day) {
  return skarn::tabula::Zone::named(zone)->fromWall(WallSeconds(year, month, day, 0, 0));
}

// Series whose occurrences meet clock changes (a skipped hour, an hour shown twice), in the zone of
// New York and of Berlin, and two events that meet none.
std::vector<BookEvent> ClockChangeBook() {
  using skarn::tabula::RepeatKind;
  using skarn::tabula::RepeatRule;
  constexpr const char* kNewYork = "America/New_York";
  constexpr const char* kBerlin = "Europe/Berlin";
  return {
      {"Night feed", kNewYork, 2026, 2, 22, 2, 30, 30,
       RepeatRule::make(RepeatKind::Weekly, 1, DayIn(kNewYork, 2026, 4, 26), 0x01)},
      {"Night shift", kNewYork, 2026, 10, 28, 1, 30, 60,
       RepeatRule::make(RepeatKind::Daily, 1, DayIn(kNewYork, 2026, 11, 5))},
      {"Backup", kNewYork, 2026, 1, 8, 2, 15, 45,
       RepeatRule::make(RepeatKind::MonthlyByDate, 1, DayIn(kNewYork, 2026, 6, 8))},
      {"Anniversary toast", kNewYork, 2025, 11, 1, 1, 15, 15,
       RepeatRule::make(RepeatKind::YearlyByDate, 1, DayIn(kNewYork, 2028, 11, 1))},
      {"Bakery", kBerlin, 2026, 3, 15, 2, 30, 60,
       RepeatRule::make(RepeatKind::Weekly, 1, DayIn(kBerlin, 2026, 4, 19), 0x01)},
      {"Watch", kBerlin, 2026, 10, 22, 2, 30, 60,
       RepeatRule::make(RepeatKind::Daily, 1, DayIn(kBerlin, 2026, 10, 29))},
      {"Stand-up", kNewYork, 2026, 3, 2, 9, 0, 15,
       RepeatRule::make(RepeatKind::Daily, 1, DayIn(kNewYork, 2026, 3, 20))},
      {"Dentist", kNewYork, 2026, 3, 8, 10, 0, 60, std::nullopt},
  };
}

// A calendar our export wrote, of series that meet clock changes, comes back through File > Import
// as the records it was written from: each series whole, with no event of its own for the times it
// gives by their instants, and nothing reported.
TEST_F(DateBookDesktopTest, OurExportOfSeriesAcrossClockChangesComesBackRecordForRecord) {
  CDateTable source;
  std::vector<std::unique_ptr<CDateRecord>> written;
  CTuvoVCalendar writer;
  for (const BookEvent& e : ClockChangeBook()) {
    auto record = std::make_unique<CDateRecord>(&source);
    ASSERT_EQ(source.AppendRecord(*record), 0);
    const int64_t start =
        skarn::tabula::Zone::named(e.zone)->fromWall(WallSeconds(e.year, e.month, e.day, e.hour, e.minute));
    record->SetSummary(e.summary);
    record->SetField(eDateStart, start);
    record->SetField(eDateEnd, start + e.minutes * 60);
    record->SetTimeZone(e.zone);
    if (e.rule) record->SetRepInfo(CRepInfo(*e.rule));
    ASSERT_EQ(writer.WriteRecord(record.get()), 0);
    written.push_back(std::move(record));
  }
  const fs::path file = skarn::testing::TestHome::current()->driveC() / "clock-changes.ics";
  ASSERT_EQ(writer.WriteVObjects(file.c_str()), 0);
  ASSERT_NE(writer.WriteText().find("RDATE"), std::string::npos) << "times given by their instants";

  skarn::DialogScript::takeMessageBoxes();
  ImportThroughTheFileMenu("C:\\clock-changes.ics", "event(s) imported.");
  ASSERT_EQ(skarn::DialogScript::pending(), 0u);
  const auto boxes = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, "8 event(s) imported.");

  ASSERT_TRUE(m_frame->SaveAll());
  CDateTable book;
  const fs::path saved =
      skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  ASSERT_EQ(OpenTable(&book, saved.c_str()), 0);
  ASSERT_EQ(book.GetRecordCount(), long(written.size()));
  CDateIterator records(&book);
  for (const auto& original : written) {
    CString summary;
    original->GetSummary(summary);
    SCOPED_TRACE(summary.GetString());
    bool found = false;
    for (long i = 0; i < book.GetRecordCount() && !found; ++i) {
      CDateRecord back(&book);
      ASSERT_EQ(records.GetAt(back, i), 0);
      CString backSummary;
      back.GetSummary(backSummary);
      if (backSummary != summary) continue;
      found = true;
      // What the calendar carries of the event; the desktop gives it its own alarm and category.
      const auto was = CTuvoVCalendar::EventOf(*original), is = CTuvoVCalendar::EventOf(back);
      EXPECT_EQ(is.start, was.start);
      EXPECT_EQ(is.end, was.end);
      // A record of the desktop's zone names none.
      const auto zoneOf = [](const std::string& zone) {
        return zone.empty() ? skarn::tabula::Zone::local()->name() : zone;
      };
      EXPECT_EQ(zoneOf(is.zone), zoneOf(was.zone));
      EXPECT_EQ(is.rule, was.rule) << "the series whole, no day left out";
    }
    EXPECT_TRUE(found);
  }
}

// The desktop started on 10 December 2026 (its clock set), the window wide enough for the day
// pane's calendar to show two months.
class DateBookCalendarMarksTest : public DateBookDesktopTest {
 protected:
  void SetUp() override {
    skarn::Clock::setVirtual(1796904000000);  // 2026-12-10 12:00 GMT: the 10th in every zone near GMT
    DateBookDesktopTest::SetUp();
    m_frame->MoveWindow(0, 0, 1024, 768);
    Pump();
  }
  void TearDown() override {
    DateBookDesktopTest::TearDown();
    skarn::Clock::useRealTime();
  }

  // Seconds of a local time of the desktop's zone.
  static LONG Local(int year, int month, int day, int hour) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_isdst = -1;
    return static_cast<LONG>(skarn::TimeZone::local().toUtc(fields).value_or(0));
  }
  // A new event of an hour through the object model.
  CComPtr<IDispatch> AddEvent(const char* text, int year, int month, int day, int hour) {
    const LONG start = Local(year, month, day, hour);
    const Answer added = skarn::testing::Invoke(
        m_pim, "AddEvent", {CComVariant(start), CComVariant(start + 3600), CComVariant(text)});
    EXPECT_NE(ObjectOf(added), nullptr) << text << ": " << added.error;
    return ObjectOf(added);
  }
  // A click on the view's tab of that index (0 Day, 1 Week, 2 Month, 3 Year).
  void ClickTab(int index) {
    auto* tabs = dynamic_cast<CTuvoUITabCtrl*>(CWnd::FromHandlePermanent(FindById(m_view, 6014)));
    ASSERT_NE(tabs, nullptr);
    ClickIn(tabs->m_hWnd, tabs->GetItemRect(index).CenterPoint());
  }
  // To the week pane and back: the day pane is made again and marks its calendar anew, for the
  // months around the view's date.
  void MadeAgain() {
    ClickTab(1);
    ClickTab(0);
    ASSERT_NE(Calendar(), nullptr);
  }
  CTuvoUIDatePicker* Calendar() {
    return dynamic_cast<CTuvoUIDatePicker*>(
        CWnd::FromHandlePermanent(FindByClass(m_view, CTuvoUIDatePicker::kClassName)));
  }
  // The first month the calendar shows, as "2026-11".
  std::string FirstShown() {
    int month = 0, year = 0;
    Calendar()->GetDisplayMonth(month, year);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", year % 10000, month % 100);
    return text;
  }
  void ClickIn(HWND window, POINT point) {
    ::ClientToScreen(window, &point);
    skarn::Headless::click(point.x, point.y);
    Pump();
  }
  void ClickCentre(HWND window) {
    RECT box{};
    ::GetClientRect(window, &box);
    ClickIn(window, {box.right / 2, box.bottom / 2});
  }
  // The arrow at the left of the first month's title, or at the right of the last column's.
  void ClickCalendarArrow(bool next) {
    CTuvoUIDatePicker* calendar = Calendar();
    const CRect month = calendar->GetMonthRect(next ? calendar->GetColumnCount() - 1 : 0);
    ClickIn(calendar->m_hWnd, {next ? month.right - 10 : month.left + 10, month.top + 8});
  }
  // The days a weekly series on Thursdays has in a month, all marked or not.
  std::vector<int> UnmarkedThursdays(int year, int month) {
    std::vector<int> unmarked;
    for (int day = 1; day <= 31; ++day) {
      const CTuvoUIDate date(year, month, day);
      if (date.IsValid() && date.DayOfWeek() == 4 && !Calendar()->HasEvent(year, month, day))
        unmarked.push_back(day);
    }
    return unmarked;
  }
};

// The day pane's calendar and the year pane mark the event days of every month they come to show,
// however they came to show it: the calendar's arrows, a click on a day of the next month, Today,
// the year pane's next-year arrow. Before each, the marks are built anew for what shows (an event
// added), so that none of the months shown next was marked already.
TEST_F(DateBookCalendarMarksTest, EveryMonthShownIsMarked) {
  ASSERT_NE(ShowPane(kDayView), nullptr);
  // Choir on Thursdays from 3 December 2026 to the end of 2027, a dentist on 10 February 2027.
  CComPtr<IDispatch> choir = AddEvent("Choir", 2026, 12, 3, 19);
  ASSERT_NE(choir, nullptr);
  const Answer weekly =
      skarn::testing::Invoke(choir, "SetRepeatInfo",
                             {CComVariant(LONG(2)), CComVariant(LONG(1)), CComVariant(Local(2027, 12, 31, 0)),
                              CComVariant(LONG(1 << 4))});
  ASSERT_TRUE(SUCCEEDED(weekly.hr)) << weekly.error;
  AddEvent("Dentist", 2027, 2, 10, 10);
  MadeAgain();
  ASSERT_EQ(Calendar()->GetColumnCount(), 2);
  ASSERT_EQ(FirstShown(), "2026-11");
  EXPECT_EQ(UnmarkedThursdays(2026, 12), std::vector<int>{}) << "the months shown";

  // Two clicks on the next arrow: January and February 2027.
  ClickCalendarArrow(true);
  ClickCalendarArrow(true);
  ASSERT_EQ(FirstShown(), "2027-01");
  EXPECT_TRUE(Calendar()->HasEvent(2027, 2, 10));
  EXPECT_FALSE(Calendar()->HasEvent(2027, 2, 9));
  EXPECT_EQ(UnmarkedThursdays(2027, 1), std::vector<int>{});
  EXPECT_EQ(UnmarkedThursdays(2027, 2), std::vector<int>{});

  // Marked anew on November and December; a click on 6 January, shown at the end of December,
  // brings January in.
  AddEvent("Lunch", 2027, 1, 19, 12);
  MadeAgain();
  ASSERT_EQ(FirstShown(), "2026-11");
  const CRect december30 = Calendar()->GetDayRect(2026, 12, 30);
  ASSERT_FALSE(december30.IsRectEmpty());
  ClickIn(Calendar()->m_hWnd, {december30.CenterPoint().x, december30.CenterPoint().y + december30.Height()});
  EXPECT_EQ(TextOf(FindById(m_view, 6662)).rfind("Wed", 0), 0u)
      << "6 January: " << TextOf(FindById(m_view, 6662));
  ASSERT_EQ(FirstShown(), "2026-12");
  EXPECT_TRUE(Calendar()->HasEvent(2027, 1, 19));
  EXPECT_EQ(UnmarkedThursdays(2027, 1), std::vector<int>{});

  // On to February and March, a click on 15 March; marked anew there. Today brings December and
  // January back.
  ClickCalendarArrow(true);
  ClickCalendarArrow(true);
  ASSERT_EQ(FirstShown(), "2027-02");
  const CRect march15 = Calendar()->GetDayRect(2027, 3, 15);
  ASSERT_FALSE(march15.IsRectEmpty());
  ClickIn(Calendar()->m_hWnd, march15.CenterPoint());
  AddEvent("Party", 2026, 12, 18, 20);
  MadeAgain();
  ASSERT_EQ(FirstShown(), "2027-02");
  EXPECT_FALSE(Calendar()->HasEvent(2026, 12, 18)) << "not shown";
  ClickCentre(FindById(m_view, 6661));  // Today
  ASSERT_EQ(FirstShown(), "2026-12");
  EXPECT_TRUE(Calendar()->HasEvent(2026, 12, 18));
  EXPECT_TRUE(Calendar()->HasEvent(2027, 1, 19));
  EXPECT_EQ(UnmarkedThursdays(2026, 12), std::vector<int>{});
  EXPECT_EQ(UnmarkedThursdays(2027, 1), std::vector<int>{});

  // The Year tab shows 2026; its next-year arrow shows 2027, every month of it marked.
  ClickTab(3);
  HWND yearButton = FindById(m_view, 1097);
  ASSERT_NE(yearButton, nullptr) << "the year pane";
  EXPECT_EQ(TextOf(yearButton), "2026");
  EXPECT_EQ(UnmarkedThursdays(2026, 12), std::vector<int>{});
  auto* cycle = dynamic_cast<CTuvoCycleButton*>(CWnd::FromHandlePermanent(yearButton));
  ASSERT_NE(cycle, nullptr);
  CRect back, value, forward;
  cycle->GetParts(back, value, forward);
  ClickIn(yearButton, forward.CenterPoint());
  EXPECT_EQ(TextOf(yearButton), "2027");
  for (int month = 1; month <= 12; ++month)
    EXPECT_EQ(UnmarkedThursdays(2027, month), std::vector<int>{}) << "month " << month;
  EXPECT_TRUE(Calendar()->HasEvent(2027, 2, 10));
  EXPECT_TRUE(Calendar()->HasEvent(2027, 1, 19));
}

// The desktop started on 10 December 2026 over a book the user saved before: "E1" that day at ten,
// "E2" on the 3rd, "E3" on 17 February 2027, "E4" on 20 November 2026.
class DateBookSavedBookStartTest : public DateBookCalendarMarksTest {
 protected:
  void SetUp() override {
    skarn::Clock::setVirtual(1796904000000);  // 2026-12-10 12:00 GMT
    CDateTable table;
    const struct {
      const char* text;
      int year, month, day;
    } events[] = {{"E1", 2026, 12, 10}, {"E2", 2026, 12, 3}, {"E3", 2027, 2, 17}, {"E4", 2026, 11, 20}};
    for (const auto& e : events) {
      CDateRecord record(&table);
      record.SetField(eDateStart, int64_t(Local(e.year, e.month, e.day, 10)));
      record.SetField(eDateEnd, int64_t(Local(e.year, e.month, e.day, 11)));
      record.SetSummary(e.text);
      ASSERT_EQ(table.AppendRecord(record), 0);
    }
    const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo";
    fs::create_directories(folder);
    ASSERT_EQ(SaveTable(&table, (folder / "date.dat").c_str()), 0);
    DateBookDesktopTest::SetUp();
  }
};

// The day pane the start shows lists the day's events from the saved book and its calendar marks
// the event days of the months it shows, as the start left them (before any later change).
TEST_F(DateBookSavedBookStartTest, TheStartShowsTheDaysEventsAndMarksTheMonthsShown) {
  HWND grid = FindByClass(m_view, "DayWnd");
  ASSERT_NE(grid, nullptr) << "the day pane";
  EXPECT_EQ(PaintedDay(grid).drawn, std::set<std::string>{"E1"});
  ASSERT_EQ(FirstShown(), "2026-11");
  EXPECT_TRUE(Calendar()->HasEvent(2026, 11, 20));
  EXPECT_TRUE(Calendar()->HasEvent(2026, 12, 10));
  EXPECT_TRUE(Calendar()->HasEvent(2026, 12, 3));
  EXPECT_FALSE(Calendar()->HasEvent(2026, 12, 4));
  EXPECT_FALSE(Calendar()->HasEvent(2027, 2, 17)) << "not shown";
}

// The PDF files in the folder.
std::vector<fs::path> Pdfs(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".pdf") out.push_back(entry.path());
  return out;
}

constexpr int kSideAddressList = 6153;
const deskapp_test::Registration kDateBook{"", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"};
const deskapp_test::Registration kAddressBook{"", "Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"};
const deskapp_test::Registration kToDo{"", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"};

// The desktop with the Date Book, the Address Book and the To Do list, the Date Book's day pane shown
// with its side lists over the other modules' tables.
class DateBookSideListsTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  // The modules in the order they are registered.
  void StartWithTheDayPane(std::vector<deskapp_test::Registration> modules) {
    const char* keys[] = {"UiModule1", "UiModule2", "UiModule3"};
    for (size_t i = 0; i < modules.size(); ++i) modules[i].key = keys[i];
    // The modules find one another through the program's main window.
    m_asMainWindow = true;
    StartDesktop({"Ann"}, modules);
    ASSERT_TRUE(
        m_frame->ActivateComponent(m_components.FindByCreator(COMPONENT_KIND_MODULE, DESKTOP_CREATOR_DATE)));
    Pump();
    ASSERT_NE(m_frame->GetActiveView(), nullptr);
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, kDayView, 0);
    Pump();
    ASSERT_NE(FindById(m_hwnd, kSideAddressList), nullptr) << "the side address list is shown";
  }
  void CloseDesktop() {
    ::PostMessage(m_hwnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(skarn::testing::PumpUntil([&] { return !::IsWindow(m_hwnd); }));
  }
  void TearDown() override {
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    Pump();
  }
};

// The day pane opens at the hour the work day begins in the desktop's options, which start-up reads
// before the modules load.
TEST_F(DateBookSideListsTest, TheDayPaneOpensAtTheHourTheWorkDayBegins) {
  TUIWriteProfileInt("Agendo", "WorkDayBegins", 6);
  StartWithTheDayPane({kDateBook});
  HWND bar = FindById(FindByClass(m_hwnd, "DayWnd"), 1669);
  ASSERT_NE(bar, nullptr);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(::GetScrollInfo(bar, SB_CTL, &info));
  const int slot = (info.nMax + 1) / 24;
  ASSERT_LE(6 * slot, info.nMax + 1 - static_cast<int>(info.nPage)) << "six o'clock can be the top row";
  EXPECT_EQ(info.nPos, 6 * slot);
}

// A column a person widened in the side address list is kept when the desktop closes: with the Date
// Book registered first, as the first use registers it, its day pane writes the list's layout while
// the Address Book's table is still open.
// After the Memo Pad at 1000 x 760, the Date Book's view shows nothing of it round its pane: the
// margins and the strip above the tabs, where the Memo Pad's buttons stood, are the view's ground.
TEST_F(DateBookSideListsTest, NothingOfTheMemoPadStaysRoundTheDateBooksPane) {
  m_asMainWindow = true;
  StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
                         {"UiModule2", "Jotter.dll", 0x6D656D6F, "Memo", "memo.dat"}});
  m_frame->MoveWindow(0, 0, 1000, 760);
  Pump();
  ASSERT_TRUE(m_frame->ActivateComponent(m_components.FindByCreator(COMPONENT_KIND_MODULE, 0x6D656D6F)));
  Pump();
  ASSERT_NE(FindById(m_hwnd, 24220), nullptr) << "the Memo Pad's New button is shown";
  ASSERT_TRUE(
      m_frame->ActivateComponent(m_components.FindByCreator(COMPONENT_KIND_MODULE, DESKTOP_CREATOR_DATE)));
  Pump();
  HWND view = m_frame->GetActiveView()->m_hWnd;
  RECT client{}, pane{};
  ::GetClientRect(view, &client);
  ::GetWindowRect(::GetParent(FindByClass(view, "DayWnd")), &pane);
  ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&pane), 2);
  const int tabsTop = client.bottom - 30;
  HDC dc = ::GetDC(view);
  const COLORREF ground = ::GetSysColor(COLOR_3DFACE);
  int stale = 0;
  for (int x = 0; x < client.right; ++x)
    for (int y = 0; y < client.bottom; ++y) {
      const POINT p{x, y};
      const bool margin = !::PtInRect(&pane, p) && y < tabsTop;
      if (margin && ::GetPixel(dc, x, y) != ground) ++stale;
    }
  ::ReleaseDC(view, dc);
  EXPECT_EQ(stale, 0) << "pixels round the pane that are not the view's ground";
}

TEST_F(DateBookSideListsTest, AColumnWidenedInTheSideAddressListIsKeptAtClose) {
  ASSERT_NO_FATAL_FAILURE(StartWithTheDayPane({kDateBook, kAddressBook, kToDo}));
  HWND list = FindById(m_hwnd, kSideAddressList);
  auto header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  const int before = static_cast<int>(::SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));
  RECT first{};
  ::SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  POINT divider{first.right - 1, (first.top + first.bottom) / 2};
  ::ClientToScreen(header, &divider);
  skarn::Headless::drag(divider, {divider.x + 40, divider.y});
  Pump();
  const int widened = static_cast<int>(::SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));
  ASSERT_GT(widened, before + 30) << "the divider drag widened the first column";
  ASSERT_EQ(TUIGetProfileString("Agendo", "AddressHeadingT", ""), "");

  ASSERT_NO_FATAL_FAILURE(CloseDesktop());
  // "(shown columns) column width ...": the first shown column comes first.
  const CString stored = TUIGetProfileString("Agendo", "AddressHeadingT", "");
  int shown = 0, column = -1, width = 0;
  ASSERT_EQ(std::sscanf(stored.GetString(), "(%d) %d %d", &shown, &column, &width), 3) << stored.GetString();
  EXPECT_EQ(width, widened) << stored.GetString();
}

// Registered after the Address Book and the To Do list, the Date Book closes after their tables are
// gone: its day pane asks for them again and reads nothing of them (the run of this test under
// memcheck checks the reads).
TEST_F(DateBookSideListsTest, RegisteredLastTheDateBookClosesAfterTheOtherModulesTables) {
  ASSERT_NO_FATAL_FAILURE(StartWithTheDayPane({kAddressBook, kToDo, kDateBook}));
  ASSERT_NO_FATAL_FAILURE(CloseDesktop());
}

std::string PdfText(const fs::path& pdf) {
  std::string text;
  EXPECT_EQ(skarn::Launcher::run("pdftotext", {"-layout", pdf.string(), "-"}, &text), 0);
  return text;
}

// File > Print of each module goes to a PDF in the profile's documents folder (below SKARN_HOME),
// never to the top of the login's home; the Date Book's print dialog has its print options and its
// pages list the events of the chosen day.
class ModulePrintTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
                           {"UiModule2", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"}});
    Pump();
  }
  void TearDown() override {
    skarn::DialogScript::clear();
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    Pump();
    CoUninitialize();
  }
  // Runs File > Print with the dialog's act; the PDF it wrote in the documents folder, if one.
  fs::path Print(std::function<void(HWND)> inDialog) {
    const fs::path documents = fs::path(std::getenv("SKARN_HOME")) / "Documents";
    std::error_code ec;
    fs::remove_all(documents, ec);
    skarn::DialogScript::expect({"Print", std::move(inDialog), IDOK});
    ::SendMessage(m_hwnd, WM_COMMAND, ID_FILE_PRINT, 0);
    Pump();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the print dialog opened";
    const std::vector<fs::path> pdfs = Pdfs(documents);
    EXPECT_TRUE(Pdfs(std::getenv("HOME")).empty()) << "nothing at the top of the home folder";
    return pdfs.size() == 1 ? pdfs.front() : fs::path();
  }
};

// The print dialog's printer lines: each label beside the value the dialog fills in. A timed event's
// zone prints under its description by the name the zone list shows ("Germany"), not the zone's
// database name.
TEST_F(ModulePrintTest, ThePrinterLinesAreLabelledAndTheZoneLineShowsTheZonesName) {
  {
    const time_t now = time(nullptr);
    CDateTable table;
    CDateRecord record(&table);
    record.SetField(eDateStart, int64_t(now));
    record.SetField(eDateEnd, int64_t(now) + 3600);
    record.SetSummary("Call Berlin");
    record.SetTimeZone("Europe/Berlin");
    ASSERT_EQ(table.AppendRecord(record), 0);
    const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo";
    ASSERT_EQ(SaveTable(&table, (folder / "date.dat").c_str()), 0);
  }
  skarn::DialogScript::expect({"Revert to the last saved Date Book?", {}, IDOK});
  m_frame->SetFocus();
  skarn::Headless::chord({VK_MENU}, 'F');
  skarn::Headless::typeText("r");
  Pump();
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, kDayView, 0);
  Pump();
  struct Line {
    int label;
    const char* text;
    int value;
  };
  const Line lines[] = {
      {stc8, "Status:", stc12}, {stc7, "Type:", stc11}, {stc10, "Where:", stc14}, {stc9, "Comment:", stc13}};
  std::vector<std::string> labels, values;
  std::vector<bool> beside;
  const fs::path pdf = Print([&](HWND dialog) {
    for (const Line& line : lines) {
      labels.push_back(TextOf(::GetDlgItem(dialog, line.label)));
      values.push_back(TextOf(::GetDlgItem(dialog, line.value)));
      RECT label{}, value{};
      ::GetWindowRect(::GetDlgItem(dialog, line.label), &label);
      ::GetWindowRect(::GetDlgItem(dialog, line.value), &value);
      beside.push_back(label.top == value.top && label.right <= value.left);
    }
  });
  ASSERT_EQ(labels.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(labels[i], lines[i].text);
    EXPECT_TRUE(beside[i]) << lines[i].text;
  }
  EXPECT_EQ(values[0], "Ready");
  EXPECT_EQ(values[1], "PDF document");
  ASSERT_FALSE(pdf.empty());
  const std::string printed = PdfText(pdf);
  EXPECT_NE(printed.find("Call Berlin"), std::string::npos);
  EXPECT_NE(printed.find("Germany"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Europe/Berlin"), std::string::npos) << printed;
}

TEST_F(ModulePrintTest, EachModulePrintsToTheProfilesDocumentsFolder) {
  // The Date Book, with an event today.
  CComPtr<IDispatch> app(static_cast<IDesktopApplication2*>(m_frame->GetDesktopApplicationObject()));
  CComPtr<IDispatch> pim = ObjectOf(Get(app, "AgendoPim"));
  ASSERT_NE(pim, nullptr);
  const LONG now = static_cast<LONG>(time(nullptr));
  CComPtr<IDispatch> event = ObjectOf(
      skarn::testing::Invoke(pim, "AddEvent", {CComVariant(now), CComVariant(now), CComVariant("Print me")}));
  ASSERT_NE(event, nullptr);
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, kDayView, 0);
  Pump();
  std::string where;
  bool hasOptions = false;
  const fs::path datePdf = Print([&](HWND dialog) {
    hasOptions = ::GetDlgItem(dialog, 5117) != nullptr;
    where = TextOf(::GetDlgItem(dialog, 0x0440 + 13));  // the "Where:" line
  });
  EXPECT_TRUE(hasOptions) << "the Date Book's print options";
  EXPECT_EQ(where, (fs::path(std::getenv("SKARN_HOME")) / "Documents").string());
  ASSERT_FALSE(datePdf.empty());
  EXPECT_NE(PdfText(datePdf).find("Print me"), std::string::npos);

  // The To Do list.
  ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, 1)));
  Pump();
  const fs::path todoPdf = Print({});
  ASSERT_FALSE(todoPdf.empty());
  EXPECT_FALSE(PdfText(todoPdf).empty());
}

}  // namespace

// ---- The table replaced: File > Revert and File > Open Archive, and the alarms -------------------

namespace {

using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::Get;
using skarn::testing::Invoke;
using skarn::testing::Put;

// The alarm application's own manager and objects in this process, registered as the classes the
// Date Book's link creates: the link is served, and its users loaded, dropped and polled, by the
// application's code. Its poll window starts now and lasts "DefaultAlarmPeriod".
class InProcessAlarmApp {
 public:
  InProcessAlarmApp() {
    CAlarmManager::SetCurrent(&m_manager);
    m_manager.StartPollTimer();
    EXPECT_EQ(CoRegisterClassObject(CLSID_AlertApplication, &m_application, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &m_applicationCookie),
              S_OK);
    EXPECT_EQ(CoRegisterClassObject(CLSID_AlarmAddinController, &m_controller, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &m_controllerCookie),
              S_OK);
  }
  ~InProcessAlarmApp() {
    CoRevokeClassObject(m_applicationCookie);
    CoRevokeClassObject(m_controllerCookie);
    m_manager.RevokeAllAddins();
    m_manager.KillPollTimer();
    CAlarmManager::SetCurrent(nullptr);
  }
  InProcessAlarmApp(const InProcessAlarmApp&) = delete;
  InProcessAlarmApp& operator=(const InProcessAlarmApp&) = delete;

  CAlarmManager& Manager() { return m_manager; }
  // The Date Book's alarm times the application holds for `user`, sorted.
  std::multiset<LONG> AlarmTimes(const std::string& user) const {
    std::multiset<LONG> times;
    for (const CAlarmEvent& event : m_manager.Events())
      if (event.idApp == 1065 && event.user == user) times.insert(static_cast<LONG>(event.dueTime));
    return times;
  }

 private:
  template <class T, class I>
  struct Factory : IClassFactory {
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
      *out = nullptr;
      if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
      if (outer) return CLASS_E_NOAGGREGATION;
      CComPtr<I> object;
      const HRESULT hr = MakeUncounted<T>(&object);
      return FAILED(hr) ? hr : object->QueryInterface(riid, out);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
  };

  CAlarmManager m_manager;
  Factory<CAlertApplication, IAlertApplication> m_application;
  Factory<CAlarmAddinController, IAlarmAddinController> m_controller;
  DWORD m_applicationCookie = 0;
  DWORD m_controllerCookie = 0;
};

// The desktop with the Date Book, Ann current, alarms on (the recording application in place of
// the real one, or the real one's code in this process).
class DateBookTablesTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_now = static_cast<LONG>(skarn::Clock::nowSeconds());
    if (m_realApplication) {
      ZOVWriteProfileInt("Alarms", "DefaultAlarmPeriod", 7 * 86400);
      m_application = std::make_unique<InProcessAlarmApp>();
    } else {
      m_alarms = std::make_unique<deskapp_test::RecordingAlarmApp>();
      m_alarms->SetWindow(m_now, m_now + 7 * 86400);
    }
    TUIWriteProfileInt("Alarms", "Startup", 1);
    m_asMainWindow = true;
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
    skarn::testing::PumpMessages();
    ASSERT_TRUE(m_realApplication ? m_application->Manager().FindEntry(1065) != nullptr
                                  : m_alarms->HasSource())
        << "the Date Book registered its alarm source";
    CComPtr<IDispatch> app(static_cast<IDesktopApplication2*>(m_frame->GetDesktopApplicationObject()));
    m_pim = ObjectOf(Get(app, "AgendoPim"));
    ASSERT_NE(m_pim, nullptr);
  }
  void TearDown() override {
    m_pim.Release();
    DialogScript::clear();
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    skarn::testing::PumpMessages();
    m_alarms.reset();
    m_application.reset();
    CoUninitialize();
  }

  // Local midnight at the start of tomorrow: events a few hours after it stay on one day.
  LONG Tomorrow() const {
    std::tm day{};
    skarn::TimeZone::local().toLocal(int64_t(m_now) + 86400, day);
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    return static_cast<LONG>(skarn::TimeZone::local().toUtc(day).value_or(m_now + 86400));
  }
  // An event tomorrow at `hours` o'clock with an alarm five minutes before; its ringing text.
  std::string AddAlarmedEvent(const char* description, LONG hours) {
    const LONG start = Tomorrow() + hours * 3600;
    const skarn::testing::Answer added =
        Invoke(m_pim, "AddEvent", {CComVariant(start), CComVariant(start + 1800), CComVariant(description)});
    CComPtr<IDispatch> event = ObjectOf(added);
    EXPECT_NE(event, nullptr) << description << ": " << added.error;
    if (!event) return {};
    Put(event, "AlarmFlag", CComVariant(LONG(1)));
    Invoke(event, "SetAlarmData", {CComVariant(LONG(0)), CComVariant(LONG(5))});
    return std::to_string(start) + " " + std::to_string(start + 1800) + " " + description;
  }
  void DeleteEvent(LONG start) {
    CComPtr<IDispatch> events = ObjectOf(Get(m_pim, "Events", {CComVariant(start), CComVariant(start + 1)}));
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(skarn::testing::Long(Get(events, "Count")), 1);
    CComPtr<IDispatch> event = ObjectOf(Get(events, "Item", {CComVariant(LONG(0))}));
    Invoke(event, "Delete", {CComVariant(LONG(0))});
  }
  // File > Revert from the keyboard, answered OK.
  void Revert() {
    DialogScript::expect({"Revert to the last saved Date Book?", {}, IDOK});
    m_frame->SetFocus();
    Headless::chord({VK_MENU}, 'F');
    Headless::typeText("r");
    skarn::testing::PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 0u) << "File > Revert asked";
  }
  // File > Open Archive from the keyboard, the file dialog answered with `path`.
  void OpenArchive(const std::string& path) {
    DialogScript::expect({"Open Date Book Archive",
                          [path](HWND dialog) { ::SetDlgItemText(dialog, edt1, path.c_str()); }, IDOK});
    m_frame->SetFocus();
    Headless::chord({VK_MENU}, 'F');
    Headless::typeText("a");
    skarn::testing::PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 0u) << "File > Open Archive asked for the file";
  }
  std::multiset<std::string> Ringing() { return m_alarms->Ringing(); }
  // File > Save All from the keyboard.
  void SaveAll() {
    m_frame->SetFocus();
    Headless::chord({VK_MENU}, 'F');
    Headless::typeText("s");
    skarn::testing::PumpMessages();
    ASSERT_TRUE(
        fs::exists(skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat"));
  }

  std::unique_ptr<deskapp_test::RecordingAlarmApp> m_alarms;
  bool m_realApplication = false;
  std::unique_ptr<InProcessAlarmApp> m_application;
  LONG m_now = 0;
  CComPtr<IDispatch> m_pim;
};

using Texts = std::multiset<std::string>;

// After Revert the alarms are those of the saved book: an alarm of an event added since the save
// no longer rings, one of an event deleted since then rings again, and the application's next load
// of the user reads the reverted table (not the one Revert dropped) without handing anything twice.
TEST_F(DateBookTablesTest, RevertLeavesTheAlarmsOfTheSavedBook) {
  const std::string dentist = AddAlarmedEvent("Dentist", 3);
  SaveAll();
  ASSERT_EQ(Ringing(), Texts{dentist});

  const std::string unsaved = AddAlarmedEvent("Unsaved lunch", 5);
  DeleteEvent(Tomorrow() + 3 * 3600);
  ASSERT_EQ(Ringing(), Texts{unsaved}) << "the link follows the edits";

  Revert();
  EXPECT_EQ(Ringing(), Texts{dentist});
  EXPECT_TRUE(m_alarms->LoadUser("Ann")) << "the periodic load reads the reverted table";
  EXPECT_EQ(Ringing(), Texts{dentist});

  // Twice in a row, and after an edit of the reverted table: the link serves the table shown.
  Revert();
  const std::string later = AddAlarmedEvent("Review", 6);
  EXPECT_EQ(Ringing(), (Texts{dentist, later}));
  Revert();
  EXPECT_EQ(Ringing(), Texts{dentist});
}

// An archive shown in place of the book keeps the user's alarms: its own events never ring and the
// user's still do, even after edits of the archive; a Revert of the archive keeps them too.
TEST_F(DateBookTablesTest, AnArchiveShownKeepsTheUsersAlarms) {
  const std::string dentist = AddAlarmedEvent("Dentist", 3);
  SaveAll();
  const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo";
  {
    CDateTable archive;
    CDateRecord record(&archive);
    record.SetField(eDateStart, int64_t(Tomorrow()) + 4 * 3600);
    record.SetField(eDateEnd, int64_t(Tomorrow()) + 5 * 3600);
    record.SetSummary("Archived review");
    record.SetBool(eDateAlarm, TRUE);
    record.SetField(eDateAlarmAdvance, 5);
    record.SetAlarmAdvUnit(0);
    ASSERT_EQ(archive.AppendRecord(record), 0);
    ASSERT_EQ(SaveTable(&archive, (folder / "old.DBA").c_str()), 0);
  }
  OpenArchive("C:\\Tuvo\\Ann\\Agendo\\old.DBA");
  EXPECT_EQ(Ringing(), Texts{dentist});
  AddAlarmedEvent("Added to the archive", 2);
  EXPECT_EQ(Ringing(), Texts{dentist}) << "an archive's event is not the user's";
  Revert();
  EXPECT_EQ(Ringing(), Texts{dentist});
  m_alarms->LoadUser("Ann");
  EXPECT_EQ(Ringing(), Texts{dentist}) << "the periodic load never reads the table that went";
}

class DateBookArchiveAlarmsTest : public DateBookTablesTest {
 protected:
  DateBookArchiveAlarmsTest() { m_realApplication = true; }
};

// While an archive is shown, the alarm application's periodic reload (which drops the user's alarms
// and asks for them again) gets the user's alarms from the user's own book, never the archive's; so
// it does after Open Current.
TEST_F(DateBookArchiveAlarmsTest, TheApplicationsReloadKeepsTheUsersAlarmsWhileAnArchiveIsShown) {
  AddAlarmedEvent("Dentist", 3);
  SaveAll();
  const std::multiset<LONG> dentist{Tomorrow() + 3 * 3600 - 300};
  ASSERT_EQ(m_application->AlarmTimes("Ann"), dentist);
  const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo";
  {
    CDateTable archive;
    CDateRecord record(&archive);
    record.SetField(eDateStart, int64_t(Tomorrow()) + 4 * 3600);
    record.SetField(eDateEnd, int64_t(Tomorrow()) + 5 * 3600);
    record.SetSummary("Archived review");
    record.SetBool(eDateAlarm, TRUE);
    record.SetField(eDateAlarmAdvance, 5);
    record.SetAlarmAdvUnit(0);
    ASSERT_EQ(archive.AppendRecord(record), 0);
    ASSERT_EQ(SaveTable(&archive, (folder / "old.DBA").c_str()), 0);
  }
  OpenArchive("C:\\Tuvo\\Ann\\Agendo\\old.DBA");
  EXPECT_EQ(m_application->AlarmTimes("Ann"), dentist);
  for (int tick = 0; tick < 2; ++tick) {
    m_application->Manager().OnPollTick();
    EXPECT_EQ(m_application->AlarmTimes("Ann"), dentist) << "poll " << tick;
  }
  Revert();
  m_application->Manager().OnPollTick();
  EXPECT_EQ(m_application->AlarmTimes("Ann"), dentist) << "after a Revert of the archive";

  m_frame->SetFocus();
  Headless::chord({VK_MENU}, 'F');
  Headless::typeText("c");  // Open Current
  skarn::testing::PumpMessages();
  ASSERT_FALSE(m_frame->IsArchiveOpen());
  EXPECT_EQ(m_application->AlarmTimes("Ann"), dentist);
  m_application->Manager().OnPollTick();
  EXPECT_EQ(m_application->AlarmTimes("Ann"), dentist);
}

}  // namespace

namespace {

// The user's Date Book file written anew (read by the desktop on File > Revert).
void WriteAnnsBook(CDateTable& table) {
  const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo";
  ASSERT_EQ(SaveTable(&table, (folder / "date.dat").c_str()), 0);
}

void AddAlarmed(CDateTable& table, const char* description, int64_t start, int64_t end, bool untimed,
                int advance, int unit) {
  CDateRecord record(&table);
  record.SetField(eDateStart, start);
  record.SetField(eDateEnd, end);
  record.SetBool(eDateUntimed, untimed);
  record.SetSummary(description);
  record.SetBool(eDateAlarm, TRUE);
  record.SetField(eDateAlarmAdvance, advance);
  record.SetAlarmAdvUnit(unit);
  ASSERT_EQ(table.AppendRecord(record), 0);
}

// The closed desktop's source, DateAlarmSource.dll, handed to an application as the alarm
// application starts it from its list of sources.
void StartClosedDesktopSource(deskapp_test::RecordingAlarmApp& app) {
  constexpr CLSID kSource = skarn::com::MakeGuid("6F1D3A40-5C2B-4E7A-9B61-2D8E4C0A7F65");
  constexpr CLSID kNotify = skarn::com::MakeGuid("6F1D3A41-5C2B-4E7A-9B61-2D8E4C0A7F65");
  HMODULE module = LoadLibrary("DateAlarmSource.dll");
  ASSERT_NE(module, nullptr);
  auto classObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  ASSERT_NE(classObject, nullptr);
  CComPtr<IClassFactory> sources, notifications;
  ASSERT_EQ(classObject(kSource, IID_IClassFactory, reinterpret_cast<void**>(&sources)), S_OK);
  ASSERT_EQ(classObject(kNotify, IID_IClassFactory, reinterpret_cast<void**>(&notifications)), S_OK);
  CComPtr<IAlarmAddin> addin;
  CComPtr<IAlarmNotification> notify;
  ASSERT_EQ(sources->CreateInstance(nullptr, IAlarmAddin::kIID, reinterpret_cast<void**>(&addin)), S_OK);
  ASSERT_EQ(
      notifications->CreateInstance(nullptr, IAlarmNotification::kIID, reinterpret_cast<void**>(&notify)),
      S_OK);
  app.TakeSource(65, addin, notify);
}

// A calendar import cancelled while its events are merged hands the alarm application none of
// their alarms; the same import run to its end hands over the alarm of its alarmed event.
TEST_F(DateBookTablesTest, ACancelledImportHandsOverNoAlarm) {
  const std::string dentist = AddAlarmedEvent("Dentist", 3);
  ASSERT_EQ(Ringing(), Texts{dentist});
  auto gmtText = [](LONG when) {
    std::tm t{};
    skarn::TimeZone::utc().toLocal(when, t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return std::string(text);
  };
  // Enough events for the progress window to show; the first has an alarm five minutes before.
  constexpr int kEvents = 300;
  const LONG start = Tomorrow() + 10 * 3600;
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Alarms//EN\r\n";
  for (int n = 0; n < kEvents; ++n) {
    const LONG from = start + (n + 1) * 7 * 86400 * (n > 0);
    ics +=
        "BEGIN:VEVENT\r\nUID:alarmed-" + std::to_string(n) + "\r\nDTSTART:" + gmtText(from) +
        "\r\nDTEND:" + gmtText(from + 1800) + "\r\nSUMMARY:Check-up " + std::to_string(n) + "\r\n" +
        (n == 0 ? "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Check-up\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"
                : "") +
        "END:VEVENT\r\n";
  }
  ics += "END:VCALENDAR\r\n";
  const fs::path file = skarn::testing::TestHome::current()->driveC() / "alarmed.ics";
  std::ofstream(file, std::ios::binary) << ics;
  const std::string path = skarn::PathMap::toWindows(file);

  std::function<void(HWND)> cancelWhileMerged = [&](HWND progress) {
    // The bar gives each stage 1,000 steps: the merge is the fourth.
    if (::SendMessage(::GetDlgItem(progress, IDC_XPORT_PROGRESS_BAR), PBM_GETPOS, 0, 0) < 3000) {
      DialogScript::expect({"Import", cancelWhileMerged, 0});
      return;
    }
    RECT box{};
    ::GetWindowRect(::GetDlgItem(progress, IDCANCEL), &box);
    Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  };
  DialogScript::expect(
      {"Import", [path](HWND dialog) { ::SetDlgItemText(dialog, edt1, path.c_str()); }, IDOK});
  DialogScript::expect({"Import", cancelWhileMerged, 0});
  m_frame->PostMessage(WM_COMMAND, MAKEWPARAM(6690, 0), 0);
  skarn::testing::PumpMessages();
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_EQ(Ringing(), Texts{dentist});

  DialogScript::expect(
      {"Import", [path](HWND dialog) { ::SetDlgItemText(dialog, edt1, path.c_str()); }, IDOK});
  DialogScript::expect({"300 event(s) imported.", {}, IDOK});
  m_frame->PostMessage(WM_COMMAND, MAKEWPARAM(6690, 0), 0);
  skarn::testing::PumpMessages();
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_EQ(Ringing(),
            (Texts{dentist, std::to_string(start) + " " + std::to_string(start + 1800) + " Check-up 0"}));
}

// The main window's menus opened since counting began (WM_INITMENU reaches the window whose menu
// opens).
int g_menusOpened = 0;
WNDPROC g_frameProc = nullptr;

LRESULT CALLBACK CountingMenus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITMENU) ++g_menusOpened;
  return ::CallWindowProc(g_frameProc, hwnd, message, wParam, lParam);
}

// While a dialog is open over it (the About box, a message box, the progress window of a calendar
// import while its events are merged), the main window takes no input: a click on its menu bar
// and Alt+F open no menu of it (File > Revert would drop the table the merge fills), and the
// dialog goes on to its end.
TEST_F(DateBookTablesTest, AMainWindowUnderADialogOpensNoMenu) {
  constexpr int kEvents = 150;  // enough for the import's progress window to show
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Menus//EN\r\n";
  for (int n = 0; n < kEvents; ++n)
    ics += "BEGIN:VEVENT\r\nUID:menu-" + std::to_string(n) +
           "\r\nDTSTART:20300314T150000Z\r\nDTEND:20300314T160000Z\r\nSUMMARY:Merged " + std::to_string(n) +
           "\r\nEND:VEVENT\r\n";
  ics += "END:VCALENDAR\r\n";
  std::ofstream(skarn::testing::TestHome::current()->driveC() / "many.ics", std::ios::binary) << ics;

  // A click on File in the menu bar, Alt+F, and a click on the status bar after each (which closes
  // a menu that opened).
  POINT client{0, 0};
  ::ClientToScreen(m_hwnd, &client);
  RECT area{};
  ::GetClientRect(m_hwnd, &area);
  const POINT file{client.x + 12, client.y - ::GetSystemMetrics(SM_CYMENU) / 2};
  const POINT corner{client.x + area.right - 4, client.y + area.bottom - 4};
  auto tryTheMenus = [&] {
    skarn::Headless::click(file.x, file.y);
    skarn::Headless::click(corner.x, corner.y);
    skarn::Headless::chord({VK_MENU}, 'F');
    skarn::Headless::click(corner.x - 10, corner.y);
  };
  std::function<void(HWND)> whileMerged = [&](HWND progress) {
    // The bar gives each stage 1,000 steps: the merge is the fourth.
    if (::SendMessage(::GetDlgItem(progress, IDC_XPORT_PROGRESS_BAR), PBM_GETPOS, 0, 0) < 3000) {
      skarn::DialogScript::expect({"Import", whileMerged, 0});
      return;
    }
    tryTheMenus();
    skarn::DialogScript::expect({"150 event(s) imported.", {}, IDOK});
  };
  const struct {
    const char* dialog;
    UINT command;
    std::vector<skarn::DialogScript::Step> steps;
  } cases[] = {
      {"the About box", 57664, {{"About", [&](HWND) { tryTheMenus(); }, 0}, {"About", {}, IDOK}}},
      {"a message box",
       32902,  // File > Revert
       {{"Revert to the last saved Date Book?", [&](HWND) { tryTheMenus(); }, 0},
        {"Revert to the last saved Date Book?", {}, IDCANCEL}}},
      {"the import's progress window",
       6690,
       {{"Import", [](HWND dialog) { ::SetDlgItemText(dialog, edt1, "C:\\many.ics"); }, IDOK},
        {"Import", whileMerged, 0}}},
  };
  CBmpCtrl::RegisterWndClass();  // as the program does when it starts (the About box's picture)
  g_menusOpened = 0;
  g_frameProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingMenus)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    for (const auto& step : c.steps) skarn::DialogScript::expect(step);
    m_frame->PostMessage(WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
    PumpAsTheProgram();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the dialog went on to its end";
    skarn::DialogScript::clear();
    EXPECT_EQ(g_menusOpened, 0) << "a menu of the main window opened";
    g_menusOpened = 0;
  }
  // With the dialogs gone the same input opens the File menu twice.
  tryTheMenus();
  PumpAsTheProgram();
  ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
  EXPECT_EQ(g_menusOpened, 2);
}

// File > Revert posted to the main window while a dialog is open over it (a menu choice still
// queued, or another program's request) waits for the dialog: nothing is read anew under the event
// sheet, whose OK stores the typed event, nor under the import while it merges its events; only
// then does the Revert ask. Kept, what the dialog stored is saved once.
TEST_F(DateBookTablesTest, ARevertPostedUnderADialogWaitsForIt) {
  constexpr UINT kNewEvent = 6697, kImport = 6690, kRevert = 32902;
  constexpr int kEvents = 150;  // enough for the import's progress window to show
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Revert//EN\r\n";
  for (int n = 0; n < kEvents; ++n)
    ics += "BEGIN:VEVENT\r\nUID:revert-" + std::to_string(n) +
           "\r\nDTSTART:20300314T150000Z\r\nDTEND:20300314T160000Z\r\nSUMMARY:Merged event\r\nEND:VEVENT\r\n";
  ics += "END:VCALENDAR\r\n";
  std::ofstream(skarn::testing::TestHome::current()->driveC() / "many.ics", std::ios::binary) << ics;
  const std::string question =
      "Revert to the last saved Date Book? All changes made since it was last saved will be lost.";

  std::vector<std::string> met;  // after the Revert was posted: each dialog's caption, a box's text
  auto note = [&met](HWND window) {
    HWND text = ::GetDlgItem(window, 0xFFFF);
    met.push_back(TextOf(text ? text : window));
  };
  auto postRevertThenNote = [&] {
    m_frame->PostMessage(WM_COMMAND, kRevert, 0);
    DialogScript::expect({"", note, IDOK});
    DialogScript::expect({"", note, IDCANCEL});
  };
  std::function<void(HWND)> whileMerged = [&](HWND progress) {
    // The bar gives each stage 1,000 steps: the merge is the fourth.
    if (::SendMessage(::GetDlgItem(progress, IDC_XPORT_PROGRESS_BAR), PBM_GETPOS, 0, 0) < 3000) {
      DialogScript::expect({"Import", whileMerged, 0});
      return;
    }
    postRevertThenNote();
  };
  const struct {
    const char* dialog;
    UINT command;
    std::vector<DialogScript::Step> steps;
    std::vector<std::string> met;
    const char* stored;
    int times;
  } cases[] = {
      {"the event sheet",
       kNewEvent,
       {{"New Event",
         [&](HWND sheet) {
           ::SetWindowText(FindById(sheet, kSheetDescription), "Held back");
           postRevertThenNote();
         },
         0}},
       {"New Event", question},
       "Held back",
       1},
      {"the import's progress window",
       kImport,
       {{"Import", [](HWND dialog) { ::SetDlgItemText(dialog, edt1, "C:\\many.ics"); }, IDOK},
        {"Import", whileMerged, 0}},
       {std::to_string(kEvents) + " event(s) imported.", question},
       "Merged event",
       kEvents},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    met.clear();
    for (const auto& step : c.steps) DialogScript::expect(step);
    m_frame->PostMessage(WM_COMMAND, c.command, 0);
    skarn::testing::PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 0u);
    DialogScript::clear();
    EXPECT_EQ(met, c.met) << "the Revert asks once the dialog is closed";
    SaveAll();
    std::ifstream file(skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat",
                       std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    int stored = 0;
    for (size_t at = bytes.find(c.stored); at != std::string::npos; at = bytes.find(c.stored, at + 1))
      ++stored;
    EXPECT_EQ(stored, c.times) << "what the dialog stored, once";
  }
}

// Events of a day or more that repeat every seven days, from yesterday: one 30 hours long from 10:00,
// one 24 hours long from 9:00. Each occurrence has the event's length wherever the Date Book
// shows it: in the day pane (today shows the ends of yesterday's occurrences) and in the alarms.
TEST_F(DateBookTablesTest, RepeatingEventsOfADayOrMoreKeepTheirLengthInEveryView) {
  std::tm yesterday{};
  ASSERT_TRUE(skarn::TimeZone::local().toLocal(int64_t(m_now) - 86400, yesterday));
  yesterday.tm_min = yesterday.tm_sec = 0;
  const struct {
    const char* description;
    int hour;
    int64_t length;
  } events[] = {{"Shift", 10, 30 * 3600}, {"Vigil", 9, 24 * 3600}};
  CDateTable table;
  std::map<std::string, int64_t> starts, nextWeek;
  for (const auto& e : events) {
    std::tm day = yesterday;
    day.tm_hour = e.hour;
    day.tm_isdst = -1;
    const int64_t start = skarn::TimeZone::local().toUtc(day).value();
    starts[e.description] = start;
    day.tm_mday += 7;
    day.tm_isdst = -1;
    nextWeek[e.description] = skarn::TimeZone::local().toUtc(day).value();
    CDateRecord record(&table);
    record.SetField(eDateStart, start);
    record.SetField(eDateEnd, start + e.length);
    record.SetSummary(e.description);
    record.SetBool(eDateAlarm, TRUE);
    record.SetField(eDateAlarmAdvance, 30);
    record.SetAlarmAdvUnit(0);
    record.SetRepInfo(CRepDaily(7));
    ASSERT_EQ(table.AppendRecord(record), 0);
  }
  WriteAnnsBook(table);
  Revert();

  // Today's day pane shows both: each occurrence reaches into today.
  m_frame->MoveWindow(0, 0, 1024, 768);
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, 0x1D82, 100, 0);
  skarn::testing::PumpMessages();
  HWND grid = FindByClass(m_frame->GetActiveView()->m_hWnd, "DayWnd");
  ASSERT_NE(grid, nullptr);
  // Today's parts begin at midnight, above the work day the grid opens at: it is scrolled to its top
  // a page at a time, as its scroll bar does.
  HWND bar = FindById(grid, 1669);
  ASSERT_NE(bar, nullptr);
  SCROLLINFO scroll{};
  scroll.cbSize = sizeof scroll;
  scroll.fMask = SIF_POS;
  for (int page = 0; page < 24 && ::GetScrollInfo(bar, SB_CTL, &scroll) && scroll.nPos > 0; ++page)
    ::SendMessage(grid, WM_VSCROLL, SB_PAGEUP, reinterpret_cast<LPARAM>(bar));
  ASSERT_EQ(scroll.nPos, 0);
  skarn::TextRecorder::start();
  ::InvalidateRect(grid, nullptr, FALSE);
  ::UpdateWindow(grid);
  std::set<std::string> drawn;
  std::string words;
  for (const auto& run : skarn::TextRecorder::stop()) {
    drawn.insert(run.text);
    words += run.text + " ";
  }
  for (const auto& e : events)
    EXPECT_EQ(drawn.count(e.description), 1u) << e.description << " in today's day pane: " << words;

  // The alarms of next week's occurrences.
  Texts expected;
  for (const auto& e : events) {
    const int64_t start = nextWeek[e.description];
    expected.insert(std::to_string(start) + " " + std::to_string(start + e.length) + " " + e.description);
  }
  EXPECT_EQ(Ringing(), expected);
}

// An all-day event (two hours' alarm) and a timed one at 9:00 (half an hour's alarm) three days
// ahead, in zones west and east of GMT and on it: the Date Book with the desktop open and the
// closed desktop's source ring both at the same times, from local midnight of the all-day event's
// date, and show the same times in the alarm.
TEST_F(DateBookTablesTest, OpenAndClosedDesktopsRingAllDayAndTimedEventsAtTheSameLocalTimes) {
  deskapp_test::RecordingAlarmApp closed(false);
  StartClosedDesktopSource(closed);
  closed.SetWindow(m_now, m_now + 7 * 86400);
  for (const char* zone : {"America/New_York", "Europe/Berlin", "Asia/Kolkata", "Pacific/Auckland", "UTC"}) {
    SCOPED_TRACE(zone);
    skarn::testing::ScopedEnv tz("SKARN_TZ", zone);
    // The system's zone changed: the desktop hears of it as of any change of the clock.
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
    std::tm date{};
    ASSERT_TRUE(skarn::TimeZone::local().toLocal(int64_t(m_now) + 3 * 86400, date));
    const int64_t gmtMidnight =
        skarn::civil::daysFromCivil(date.tm_year + 1900, unsigned(date.tm_mon + 1), unsigned(date.tm_mday)) *
        86400;
    date.tm_hour = date.tm_min = date.tm_sec = 0;
    date.tm_isdst = -1;
    const int64_t midnight = skarn::TimeZone::local().toUtc(date).value();
    date.tm_hour = 9;
    date.tm_isdst = -1;
    const int64_t nine = skarn::TimeZone::local().toUtc(date).value();
    CDateTable table;
    AddAlarmed(table, "Holiday", gmtMidnight, gmtMidnight, true, 2, 1);
    AddAlarmed(table, "Meeting", nine, nine + 3600, false, 30, 0);
    WriteAnnsBook(table);
    auto line = [](int64_t alarm, int64_t start, int64_t end, const char* text) {
      return std::to_string(alarm) + " " + std::to_string(start) + " " + std::to_string(end) + " " + text;
    };
    const Texts expected{line(midnight - 7200, midnight, midnight, "Holiday"),
                         line(nine - 1800, nine, nine + 3600, "Meeting")};
    Revert();
    EXPECT_EQ(m_alarms->Ringing(true), expected) << "desktop open";
    ASSERT_TRUE(closed.LoadUser("Ann"));
    EXPECT_EQ(closed.Ringing(true), expected) << "desktop closed";
    closed.ForgetAlarms();
  }
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
}

}  // namespace
