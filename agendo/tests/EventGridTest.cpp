#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "agendo/data/CDateClipData.h"
#include "agendo/data/DateDialogServices.h"
#include "agendo/data/EventLook.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventEdit.h"
#include "agendo/views/CEventGrid.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/PointerMessages.h"

using namespace agendo_test;

namespace {

__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

class CFrameHost : public CWnd {
 public:
  BOOL CreateHost(int width, int height) {
    return CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width, height),
                    nullptr, 0);
  }
};

// A day or week grid of 10 February 2026 in a window on the headless display, scrolled to 7:00
// (the hours the tests click on show).
class EventGridTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    m_pane.table = &m_table;
    g_nWorkDayBegins = 0;
    m_options.SetConfirmOnDelete(FALSE);
  }
  void TearDown() override {
    if (m_grid && m_grid->m_hWnd) m_grid->DestroyWindow();
    m_grid.reset();
    if (m_host.m_hWnd) m_host.DestroyWindow();
    pump();
    skarn::Headless::takeBeeps();
    AgendoTest::TearDown();
  }
  void Open(int kind, int width = 500, int height = 700) {
    ASSERT_TRUE(m_host.CreateHost(width + 40, height + 60));
    m_grid = std::make_unique<CEventGrid>(kind, &m_pane);
    ASSERT_TRUE(m_grid->Create(&m_host, CRect(0, 0, width, height), 6015));
    m_grid->SetDate(2026, 2, 10);
    m_grid->ScrollTo(7 * m_grid->GetSlotHeight());
    m_grid->UpdateWindow();
    pump();
  }
  // A client point of the grid on the screen; y of an hour (and minute) of the grid.
  CPoint Screen(int x, int y) {
    CPoint p(x, y);
    m_grid->ClientToScreen(&p);
    return p;
  }
  int HourY(int hour, int minute = 0) {
    return m_grid->GetHeaderHeight() + m_grid->GetYOrigin() + hour * m_grid->GetSlotHeight() +
           minute * m_grid->GetSlotHeight() / 60;
  }
  void Click(int x, int y) {
    const CPoint p = Screen(x, y);
    skarn::Headless::click(p.x, p.y);
    pump();
  }
  // The stored records as "description start-end" in local clock times.
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    CDateIterator it(&m_table);
    CDateRecord r(&m_table, 1);
    for (long i = 0; i < m_table.GetRecordCount(); ++i) {
      if (it.GetAt(&r, i) != 0 || r.IsStatus(eStatusDeleted) || r.IsArchived()) continue;
      CString text;
      r.GetSummary(text);
      const CTimeTz s(r.GetStartTime()), e(r.GetEndTime());
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, " %02d:%02d-%02d:%02d", s.GetHour(), s.GetMinute(), e.GetHour(),
                    e.GetMinute());
      out.push_back(std::string(text.GetString()) + buffer);
    }
    return out;
  }
  CEventEdit* Edit() { return dynamic_cast<CEventEdit*>(g_pEventEdit); }

  FakePane m_pane;
  CFrameHost m_host;
  std::unique_ptr<CEventGrid> m_grid;
};

TEST_F(EventGridTest, AClickOnAnEmptySlotCreatesAnHourAndTypingNamesIt) {
  Open(CEventGrid::kDayGrid);
  Click(200, HourY(12, 20));
  ASSERT_NE(m_grid->GetSelected(), nullptr);
  ASSERT_NE(Edit(), nullptr);
  EXPECT_TRUE(Edit()->IsVisible());
  skarn::Headless::typeText("Lunch");
  pump();
  skarn::Headless::pressKey(VK_RETURN);  // Enter ends the edit like Escape
  pump();
  EXPECT_FALSE(Edit()->IsVisible());
  EXPECT_EQ(Stored(), std::vector<std::string>{"Lunch 12:00-13:00"});

  // A click on an empty hour while an event is selected only ends that selection.
  Click(200, HourY(14));
  EXPECT_EQ(m_grid->GetSelected(), nullptr);
  Click(200, HourY(15));
  EXPECT_EQ(m_grid->GetEventCount(), 2u);
  EXPECT_TRUE(Edit()->IsVisible());
  EXPECT_NE(m_grid->GetSelected(), nullptr);
  Click(200, HourY(10));  // deselecting the empty new event drops it
  EXPECT_EQ(m_grid->GetEventCount(), 1u);
  EXPECT_EQ(Stored().size(), 1u);
}

// Typed characters start a new event with the whole character, whatever its script; an
// ideographic space typed through the input method starts nothing.
TEST_F(EventGridTest, TypingStartsAnEventWithTheWholeCharacter) {
  Open(CEventGrid::kDayGrid);
  std::vector<std::string> typed;
  m_grid->m_onTypedText = [&](const CString& text) { typed.push_back(text.GetString()); };
  m_grid->SetFocus();
  for (const char* text : {"a", "é", "日", "\xE3\x80\x80", " "}) {
    skarn::Headless::typeText(text);
    pump();
  }
  skarn::Headless::compose("日本");
  pump();
  EXPECT_EQ(typed, (std::vector<std::string>{"a", "é", "日", "日本"}));
}

TEST_F(EventGridTest, KeysWalkTheDayAndDeleteTheSelection) {
  AddRecord("First", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
  AddRecord("Second", Est(2026, 2, 10, 11), Est(2026, 2, 10, 12));
  Open(CEventGrid::kDayGrid);
  m_grid->SetFocus();
  struct Step {
    int key;
    const char* selected;
  } steps[] = {
      {VK_DOWN, "First"}, {VK_DOWN, "Second"}, {VK_DOWN, "Second"}, {VK_DOWN, "First"}, {VK_UP, nullptr}};
  for (const Step& s : steps) {
    skarn::Headless::pressKey(s.key);
    pump();
    if (!s.selected) continue;
    ASSERT_NE(m_grid->GetSelected(), nullptr);
    EXPECT_EQ(m_grid->GetSelected()->GetDescription(), s.selected);
  }
  skarn::Headless::pressKey(VK_DOWN);
  pump();
  skarn::Headless::pressKey(VK_DELETE);
  pump();
  EXPECT_EQ(Stored(), std::vector<std::string>{"Second 11:00-12:00"});
  EXPECT_EQ(m_grid->GetEventCount(), 1u);
  // Left and Right do nothing in the day grid.
  skarn::Headless::pressKey(VK_RIGHT);
  pump();
  EXPECT_EQ(m_grid->GetColumns().front()->GetDateFields().day, 10);
}

TEST_F(EventGridTest, DraggingMovesAndCtrlDraggingCopies) {
  AddRecord("Meeting", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10, 30));
  Open(CEventGrid::kDayGrid);
  const CPoint from = Screen(200, HourY(9) + 5);
  skarn::Headless::keyDown(VK_CONTROL);
  skarn::Headless::drag(from, Screen(200, HourY(14) + 5));
  skarn::Headless::keyUp(VK_CONTROL);
  pump();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"Meeting 09:00-10:30", "Meeting 14:00-15:30"}));
  // Pressed away from the first press, so the two presses make no double click.
  skarn::Headless::drag(Screen(120, HourY(9) + 20), Screen(120, HourY(16) + 20));
  pump();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"Meeting 16:00-17:30", "Meeting 14:00-15:30"}));
}

TEST_F(EventGridTest, ClipboardCopiesPastesAndCutsOnlyAfterACopy) {
  AddRecord("Review", Est(2026, 2, 9, 14), Est(2026, 2, 9, 15, 30));
  AddRecord("Late", Est(2026, 2, 10, 20), Est(2026, 2, 10, 21, 30));
  Open(CEventGrid::kDayGrid, 500, 1000);
  m_grid->SetDate(2026, 2, 9);
  m_grid->SelectNextEvent();
  ASSERT_NE(m_grid->GetSelected(), nullptr);
  m_grid->SelectEvent(m_grid->GetSelected(), kSelectMark);
  m_grid->CopyEvent();
  m_grid->SetDate(2026, 2, 10);
  m_grid->PasteEvent();
  m_grid->SelectEvent(nullptr, 0);
  // Paste at a point keeps the point's whole hour and the clip's length; late pastes end at 23:55.
  m_grid->PasteEventAt(CPoint(200, HourY(9, 20)));
  m_grid->SelectEvent(nullptr, 0);
  m_grid->PasteEventAt(CPoint(200, HourY(23, 40)));
  m_grid->SelectEvent(nullptr, 0);
  EXPECT_EQ(Stored(),
            (std::vector<std::string>{"Review 14:00-15:30", "Late 20:00-21:30", "Review 14:00-15:30",
                                      "Review 09:00-10:30", "Review 23:00-23:55"}));

  // A cut whose copy cannot reach the clipboard keeps the event.
  m_grid->SelectNextEvent();
  if (!m_grid->GetSelected()) m_grid->SelectNextEvent();
  ASSERT_NE(m_grid->GetSelected(), nullptr);
  m_grid->SelectEvent(m_grid->GetSelected(), kSelectMark);  // the event itself, not the edit's text
  ASSERT_FALSE(Edit()->IsVisible());
  std::promise<void> opened, done;
  std::thread holder([&] {  // another program holds the clipboard open
    ::OpenClipboard(nullptr);
    opened.set_value();
    done.get_future().wait();
    ::CloseClipboard();
  });
  opened.get_future().wait();
  m_grid->CutEvent();
  done.set_value();
  holder.join();
  EXPECT_EQ(Stored().size(), 5u);
  ASSERT_NE(m_grid->GetSelected(), nullptr);
  m_grid->CutEvent();
  EXPECT_EQ(Stored().size(), 4u);
}

// A pasted alarmed event, by the paste command and at a point, hands its alarm to the alarm link.
TEST_F(EventGridTest, PastedAlarmsReachTheAlarmLink) {
  CDateRecord* alarmed = AddRecord("Dentist", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
  alarmed->SetBool(eDateAlarm, TRUE);
  alarmed->SetField(eDateAlarmAdvance, 5);
  Open(CEventGrid::kDayGrid);
  m_grid->SelectNextEvent();
  ASSERT_NE(m_grid->GetSelected(), nullptr);
  m_grid->SelectEvent(m_grid->GetSelected(), kSelectMark);
  m_grid->CopyEvent();
  m_grid->SetDate(2026, 2, 11);
  m_alarms.calls.clear();
  m_grid->PasteEvent();
  m_grid->SelectEvent(nullptr, 0);
  m_grid->PasteEventAt(CPoint(200, HourY(15, 10)));
  m_grid->SelectEvent(nullptr, 0);
  std::vector<std::string> added;
  CDateIterator it(&m_table);
  CDateRecord r(&m_table, 1);
  for (long i = 0; i < m_table.GetRecordCount(); ++i)
    if (it.GetAt(&r, i) == 0 && r.GetRecordID() != alarmed->GetRecordID()) {
      EXPECT_TRUE(r.IsTrue(eDateAlarm));
      added.push_back("add " + std::to_string(r.GetRecordID()));
    }
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(m_alarms.calls, added);
}

// Deleting one half of an overnight event shown in two columns rebuilds both.
TEST_F(EventGridTest, DeletingHalfAnOvernightEventRemovesBothHalves) {
  AddRecord("Night", Est(2026, 2, 10, 22), Est(2026, 2, 11, 2));
  Open(CEventGrid::kWeekGrid, 760);
  ASSERT_EQ(m_grid->GetEventCount(), 2u);
  m_grid->SelectNextEvent();
  ASSERT_NE(m_grid->GetSelected(), nullptr);
  EXPECT_TRUE(m_grid->DeleteEvent(m_grid->GetSelected(), FALSE));
  EXPECT_EQ(m_grid->GetEventCount(), 0u);
  m_grid->UpdateWindow();
  EXPECT_EQ(Stored(), std::vector<std::string>{});
}

// Auto-scroll takes only mouse messages from the queue: a posted message of another kind stays.
TEST_F(EventGridTest, AutoScrollLeavesOtherPostedMessagesInTheQueue) {
  AddRecord("Meeting", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
  Open(CEventGrid::kDayGrid, 500, 300);
  CDateEvent* event = nullptr;
  m_grid->SelectNextEvent();
  event = m_grid->GetSelected();
  ASSERT_NE(event, nullptr);
  constexpr UINT kReload = WM_USER + 77;
  m_grid->PostMessage(kReload, 1, 2);
  const RECT box = event->m_rect;
  EXPECT_EQ(m_grid->QueryDropTarget(event, CPoint(200, 400), box, box, WM_MOUSEMOVE), 0);
  EXPECT_GT(m_grid->GetScrollPosition(), 0);
  MSG msg;
  EXPECT_TRUE(::PeekMessage(&msg, m_grid->m_hWnd, kReload, kReload, PM_REMOVE));
}

TEST_F(EventGridTest, TheActivePointersGoWithTheGrid) {
  Open(CEventGrid::kDayGrid);
  EXPECT_EQ(g_pActiveGrid, m_grid.get());
  EXPECT_EQ(GetActiveEventGrid(), m_grid.get());
  m_grid->DestroyWindow();
  EXPECT_EQ(g_pActiveGrid, nullptr);
  EXPECT_EQ(g_pEventEdit, nullptr);
  EXPECT_EQ(GetActiveEventGrid(), nullptr);
  EXPECT_TRUE(skarn::IsDeclaredPointerMessage(RegisterGridMessages().doDrop, 0));
  EXPECT_TRUE(skarn::IsDeclaredPointerMessage(RegisterGridMessages().drawEventTrack, 0));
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

// The hour slot and the untimed row follow the text height of the row font, the header band that
// of the header font (never below 18); the grid takes them from the view's fonts when it is made.
TEST_F(EventGridTest, HeightsFollowTheFonts) {
  struct Font {
    HFONT handle;
    explicit Font(int height)
        : handle(::CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                              "DejaVu Sans")) {}
    ~Font() { ::DeleteObject(handle); }
  };
  const Font small(-10), large(-26);
  ASSERT_EQ(TextHeight(small.handle), 13);
  const CEventGrid::Geometry plain = CEventGrid::GeometryFromFonts(small.handle, small.handle, FALSE);
  EXPECT_EQ(plain.slotHeight, 38);
  EXPECT_EQ(plain.untimedRowHeight, 19);
  EXPECT_EQ(plain.headerHeight, 18);
  EXPECT_EQ(CEventGrid::GeometryFromFonts(small.handle, small.handle, TRUE).untimedRowHeight, 21);

  const CEventGrid::Geometry larger = CEventGrid::GeometryFromFonts(large.handle, large.handle, FALSE);
  const int h = TextHeight(large.handle);
  EXPECT_EQ(larger.slotHeight, 2 * h + 12);
  EXPECT_EQ(larger.untimedRowHeight, h + 6);
  EXPECT_EQ(larger.headerHeight, h + 4);
  EXPECT_GT(larger.slotHeight, plain.slotHeight);

  Open(CEventGrid::kDayGrid);
  const CEventGrid::Geometry view =
      CEventGrid::GeometryFromFonts(CDateView::GetViewFont(0), CDateView::GetViewFont(1), FALSE);
  EXPECT_EQ(m_grid->GetSlotHeight(), view.slotHeight);
  EXPECT_EQ(m_grid->GetUntimedBandHeight(), view.untimedRowHeight);
  EXPECT_EQ(m_grid->GetHeaderHeight(), view.headerHeight);
  // The first event of the day stands on its hour line of the measured slot.
  AddRecord("Early", Est(2026, 2, 10, 2), Est(2026, 2, 10, 3));
  m_grid->Refresh();
  ASSERT_EQ(m_grid->GetColumns()[0]->GetEvents().size(), 1u);
  EXPECT_EQ(m_grid->GetColumns()[0]->GetEvents()[0]->m_rect.top,
            view.headerHeight + m_grid->GetYOrigin() + 2 * view.slotHeight + 1);
}

// A failed description (the table is full) is reported, never dropped silently.
TEST_F(EventGridTest, ADescriptionThatCannotBeStoredIsReported) {
  Open(CEventGrid::kDayGrid);
  int reports = 0;
  m_grid->m_onSaveFailed = [&] { ++reports; };
  m_pane.table = nullptr;  // no table to create the record in
  POINT screen = Screen(200, HourY(10));
  m_grid->SendMessage(RegisterGridMessages().doDrop, reinterpret_cast<WPARAM>(&screen),
                      reinterpret_cast<LPARAM>("x"));  // a side list's text dropped on the grid
  pump();
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(m_grid->GetEventCount(), 0u);
}

}  // namespace

namespace {

TEST_F(EventGridTest, WeekHeadersChooseTheDayAndStepsCrossWeeks) {
  g_nWeekStart = 1;  // weeks begin on Monday
  Open(CEventGrid::kWeekGrid, 760);
  const auto& columns = m_grid->GetColumns();
  ASSERT_EQ(columns.size(), 7u);
  EXPECT_EQ(columns.front()->GetDateFields().day, 9);  // Monday 9 February
  EXPECT_EQ(m_grid->GetCurrentColumn(), columns[1].get());
  RECT friday;
  columns[4]->GetRect(&friday);
  Click(friday.left + 10, 5);
  EXPECT_EQ(m_grid->GetCurrentColumn(), columns[4].get());
  EXPECT_TRUE(columns[4]->IsHighlighted());
  EXPECT_FALSE(columns[1]->IsHighlighted());
  m_grid->SetFocus();
  skarn::Headless::pressKey(VK_RIGHT);
  skarn::Headless::pressKey(VK_RIGHT);
  skarn::Headless::pressKey(VK_RIGHT);  // Sunday 15 is the last column; then the next week
  pump();
  EXPECT_EQ(m_grid->GetColumns().front()->GetDateFields().day, 16);
  EXPECT_EQ(m_grid->GetCurrentColumn(), m_grid->GetColumns().front().get());
}

// A later meeting of a weekly series dragged to another day of the week with All moves every
// meeting by the same days: the first one, the end date and the meeting left out go with it.
TEST_F(EventGridTest, ASeriesDraggedToAnotherDayWithAllMovesWhole) {
  CDateRecord* series =
      AddRecord("Class", Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), FALSE, "America/New_York");
  EventFor(series, Est(2026, 2, 2, 9))->SetRepeatWeekly(1 << 1, 1, Est(2026, 2, 23));  // Mondays
  series->AddException(Est(2026, 2, 16, 12));
  Open(CEventGrid::kWeekGrid, 760);
  const auto& columns = m_grid->GetColumns();
  ASSERT_EQ(columns[1]->GetDateFields().day, 9);  // Monday 9 February
  RECT monday, wednesday;
  columns[1]->GetRect(&monday);
  columns[3]->GetRect(&wednesday);
  m_dialogs.scopeAnswers = {IDC_REPEAT_ALL};
  skarn::Headless::drag(Screen((monday.left + monday.right) / 2, HourY(9) + 5),
                        Screen((wednesday.left + wednesday.right) / 2, HourY(9) + 5));
  pump();
  CDateRecord stored(&m_table, 1);
  CDateIterator it(&m_table);
  ASSERT_EQ(it.FindFirst(&stored, 1), 0);
  EXPECT_EQ(stored.GetStartTime(), Est(2026, 2, 4, 9));
  EXPECT_EQ(stored.GetEndTime(), Est(2026, 2, 4, 10));
  ASSERT_NE(stored.GetRepInfo(), nullptr);
  EXPECT_EQ(stored.GetRepInfo()->GetDayMask(), 1 << 3);  // Wednesdays
  EXPECT_EQ(CTimeTz(stored.GetRepInfo()->GetEndDate(), "America/New_York").DateToDays(),
            CTimeTz(Est(2026, 2, 25, 12), "America/New_York").DateToDays());
  EXPECT_TRUE(stored.IsException(Est(2026, 2, 18)));
  EXPECT_FALSE(stored.IsException(Est(2026, 2, 16)));
  EXPECT_EQ(stored.GetNumExceptions(), 1);
}

// The week holding 31 December 2031 shows its later days as columns that take no events.
TEST_F(EventGridTest, DaysAfter2031TakeNoEvents) {
  Open(CEventGrid::kWeekGrid, 760);
  m_grid->SetDate(2031, 12, 31);
  const auto& columns = m_grid->GetColumns();
  EXPECT_TRUE(columns[3]->AcceptsEvents());  // Wednesday 31 December
  EXPECT_FALSE(columns[4]->AcceptsEvents());
  RECT thursday;
  columns[4]->GetRect(&thursday);
  skarn::Headless::takeBeeps();
  Click(thursday.left + 10, HourY(10));
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 1u);
  EXPECT_EQ(m_grid->GetEventCount(), 0u);
}

}  // namespace

namespace {

// Delete asks when the desktop says so: Cancel keeps the event, OK deletes it; the repeat-scope
// question decides what a series loses.
TEST_F(EventGridTest, DeleteAsksAndFollowsTheScope) {
  AddRecord("Single", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
  CDateRecord* series =
      AddRecord("Daily", Est(2026, 2, 1, 13), Est(2026, 2, 1, 14), FALSE, "America/New_York");
  EventFor(series, Est(2026, 2, 1, 13))->SetRepeatDaily(1, 0x749EAFFF);
  m_options.SetConfirmOnDelete(TRUE);
  Open(CEventGrid::kDayGrid);
  m_grid->SelectNextEvent();
  ASSERT_EQ(m_grid->GetSelected()->GetDescription(), "Single");
  skarn::DialogScript::expect({"Delete Date Book Items", {}, IDCANCEL});
  EXPECT_FALSE(m_grid->DeleteEvent(m_grid->GetSelected(), TRUE));
  skarn::DialogScript::expect({"Delete Date Book Items", {}, IDOK});
  EXPECT_TRUE(m_grid->DeleteEvent(m_grid->GetSelected(), TRUE));
  EXPECT_EQ(Stored(), std::vector<std::string>{"Daily 13:00-14:00"});

  struct Case {
    INT_PTR answer;
    bool exception;
    bool deleted;
  } cases[] = {{IDCANCEL, false, false}, {IDC_REPEAT_CURRENT, true, false}};
  for (const Case& c : cases) {
    m_grid->SelectNextEvent();
    ASSERT_NE(m_grid->GetSelected(), nullptr);
    m_dialogs.scopeAnswers = {c.answer};
    m_grid->DeleteEvent(m_grid->GetSelected(), FALSE);
    CDateRecord stored(&m_table, 1);
    CDateIterator it(&m_table);
    ASSERT_EQ(it.GetAt(&stored, 1), 0);
    EXPECT_EQ(bool(stored.IsException(Est(2026, 2, 10))), c.exception);
    EXPECT_EQ(bool(stored.IsStatus(eStatusDeleted)), c.deleted);
  }
}

}  // namespace
