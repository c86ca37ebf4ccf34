/*
 * Tests ApplyTrackedRect, which turns a dragged or resized event box in a day column into new
 * record times. Each test adds a record to the fixture's table and lays its event out in a
 * CDayColumn with Place. It then builds the tracked rect with MovedTo or BottomAt and checks the
 * returned code and the stored record. The Host fake records what the column reports back, and the
 * Target fake accepts or refuses the box, reports a fixed date and counts reloads. For repeating
 * events, the scope answers are queued on m_dialogs before ApplyTrackedRect asks.
 */
#include <gtest/gtest.h>

#include "agendo/data/DateDialogServices.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CDayColumn.h"
#include "agendo/views/TrackApply.h"

using namespace agendo_test;

namespace {

// Adds five to the hour before calling Gmt, so Est(2026, 2, 10, 9) is the same instant as
// Gmt(2026, 2, 10, 14). Hours of 19 and later are passed to Gmt as 24 or more.
__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

// A day grid: an 18-pixel header, one 19-pixel untimed row, then 38 pixels an hour (hour h begins
// at 37 + 38 h).
constexpr int kHeader = 18;
constexpr int kBand = 19;
constexpr int kSlot = 38;
// Integer arithmetic, so minutes round down to whole pixels: HourY(10) = 18 + 19 + 380 = 417, and
// HourY(11, 30) = 37 + 418 + 30 * 38 / 60 (19) = 474.
int HourY(int hour, int minute = 0) {
  return kHeader + kBand + hour * kSlot + minute * kSlot / 60;
}

// Only two callbacks keep anything: grown counts GrowUntimedArea calls, and movedTo packs the date
// given to OnEventDateChanged as yyyymmdd (2026, 2, 10 gives 20260210). The rest do nothing or
// return null, zero or FALSE.
struct Host : IColumnHost {
  void UpdateMinBottom(int) override {}
  void UpdateMaxTop(int) override {}
  void GrowUntimedArea() override { ++grown; }
  void ShrinkUntimedArea() override {}
  void OnEventDateChanged(CDateEvent*, int y, int m, int d) override { movedTo = y * 10000 + m * 100 + d; }
  IDatePane* GetColumnPane() override { return nullptr; }
  HWND GetColumnWindow() const override { return nullptr; }
  int GetGridKind() const override { return 0; }
  BOOL HasFocus() const override { return FALSE; }
  int grown = 0;
  int movedTo = 0;
};

// Each answer comes from a field the test can change: accepts for AcceptsTrackedRect, and date for
// GetDateAt whatever the rect. Its untimed band bottom, 37, equals HourY(0).
struct Target : ITrackTarget {
  BOOL accepts = TRUE;
  __int64 date = Est(2026, 2, 10);
  int reloads = 0;
  BOOL AcceptsTrackedRect(const RECT&) override { return accepts; }
  __int64 GetDateAt(const RECT&) override { return date; }
  int GetUntimedBandBottom() const override { return kHeader + kBand; }
  void ReloadEvents() override { ++reloads; }
};

class TrackApplyTest : public AgendoTest {
 protected:
  // The event of the record on 10 February, laid out in the column.
  CDateEvent* Place(CDateRecord* record, __int64 occurrence) {
    // Each call replaces m_event and m_column, so the event and column of the previous case are
    // destroyed here.
    m_event = EventFor(record, occurrence);
    // Set to the same value as the y origin given to the column below.
    m_event->m_nLastOffset = kBand;
    // One column for 10 February 2026, 200 pixels wide at x 55, holding only this event, with the
    // grid geometry HourY uses.
    m_column = std::make_unique<CDayColumn>(&m_host, TRUE, ColumnDate{2026, 2, 10}, RECT{55, 0, 255, 2000},
                                            ColumnGeometry{kHeader, kSlot, kBand},
                                            std::vector<CDateEvent*>{m_event.get()});
    m_column->SetYOrigin(kBand);
    m_column->Layout();
    return m_event.get();
  }
  // The box moved so its top lies on y (height kept), or its bottom dragged to y.
  static RECT MovedTo(CDateEvent* e, int top) {
    // Moves the box vertically by the difference of the tops, so its height is unchanged. A box at
    // 417 to 455 moved to HourY(14) = 569 becomes 569 to 607.
    RECT r = e->m_rect;
    OffsetRect(&r, 0, top - r.top);
    return r;
  }
  // Only the bottom changes, as a drag of the bottom edge would.
  static RECT BottomAt(CDateEvent* e, int bottom) {
    RECT r = e->m_rect;
    r.bottom = bottom;
    return r;
  }
  Host m_host;
  Target m_target;
  std::unique_ptr<CDateEvent> m_event;
  std::unique_ptr<CDayColumn> m_column;
};

// Every case is a single event dropped on the target's date (10 February), so each is applied as a
// single change and reports that day to the host.
TEST_F(TrackApplyTest, MovesAndResizesOfSingleEvents) {
  struct Case {
    const char* name;
    __int64 start, end;
    BOOL untimed;
    int how;  // 0 move the top to y, 1 drag the bottom to y
    int y;
    __int64 newStart, newEnd;
    BOOL newUntimed;
  } cases[] = {
      {"untimed into 10:00", Gmt(2026, 2, 10), Gmt(2026, 2, 10), TRUE, 0, HourY(10), Est(2026, 2, 10, 10),
       Est(2026, 2, 10, 10, 30), FALSE},
      {"overnight to 22:00 keeps two hours", Est(2026, 2, 10, 23), Est(2026, 2, 11, 1), FALSE, 0, HourY(22),
       Est(2026, 2, 10, 22), Est(2026, 2, 11), FALSE},
      {"bottom of 9-10 to 11:30", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10), FALSE, 1, HourY(11, 30),
       Est(2026, 2, 10, 9), Est(2026, 2, 10, 11, 30), FALSE},
      {"timed into the band", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10), FALSE, 0, 0, Gmt(2026, 2, 10),
       Gmt(2026, 2, 10), TRUE},
      {"9:00-9:45 to 14:00", Est(2026, 2, 10, 9), Est(2026, 2, 10, 9, 45), FALSE, 0, HourY(14),
       Est(2026, 2, 10, 14), Est(2026, 2, 10, 14, 45), FALSE},
  };
  // Each case adds its own record. Untimed records are stored with the zone "GMT" and timed ones
  // with none, matching how their start times are built.
  for (const Case& c : cases) {
    CDateRecord* record = AddRecord(c.name, c.start, c.end, c.untimed, c.untimed ? "GMT" : "");
    CDateEvent* e = Place(record, c.start);
    // The "timed into the band" case moves the top to y 0, above the band bottom of 37. The record
    // becomes untimed at GMT midnight.
    const RECT rect = c.how == 0 ? MovedTo(e, c.y) : BottomAt(e, c.y);
    // The target's date is passed as the drop date, so the host's movedTo must read 20260210
    // afterwards.
    EXPECT_EQ(ApplyTrackedRect(e, rect, m_target.date, &m_target), kTrackAppliedSingle) << c.name;
    EXPECT_EQ(record->GetStartTime(), c.newStart) << c.name;
    EXPECT_EQ(record->GetEndTime(), c.newEnd) << c.name;
    EXPECT_EQ(record->IsTrue(eDateUntimed), c.newUntimed) << c.name;
    EXPECT_EQ(m_host.movedTo, 20260210) << c.name;
    // After applying, the drag-start box equals the applied rect, so a later Draw shows the event
    // where it was dropped.
    EXPECT_TRUE(e->m_rectDragStart == rect) << c.name;
  }
}

// The series carries the category "Work". A move of one occurrence, answered "this occurrence",
// must leave the series with an exception and add a plain copy that keeps the category.
TEST_F(TrackApplyTest, ThisOccurrenceSplitsOffASingleEventWithTheSeriesCategories) {
  m_table.GetCategoryManager()->Add("Work");
  const int work = m_table.GetCategoryManager()->GetIDbyName("Work");
  CDateRecord* series =
      AddRecord("Weekly", Est(2026, 2, 3, 9), Est(2026, 2, 3, 10), FALSE, "America/New_York");
  series->ReplaceCatID(0, work, TRUE);
  // The repeat is set through the event of the first occurrence, on 3 February.
  EventFor(series, Est(2026, 2, 3, 9))->SetRepeatWeekly(4, 1, 0x749EAFFF);
  CDateEvent* e = Place(series, Est(2026, 2, 10, 9));
  // The queued answer is taken by the scope question that ApplyTrackedRect asks for a repeating
  // event.
  m_dialogs.scopeAnswers = {IDC_REPEAT_CURRENT};
  EXPECT_EQ(ApplyTrackedRect(e, MovedTo(e, HourY(14)), m_target.date, &m_target), kTrackReload);
  // After the split the table holds the series and the new single record, and GetAt returns 0 on
  // success.
  ASSERT_EQ(m_table.GetRecordCount(), 2);
  // Index 1 is read as the split-off record and index 0 as the series.
  CDateRecord copy(&m_table, 1);
  CDateIterator it(&m_table);
  ASSERT_EQ(it.GetAt(&copy, 1), 0);
  EXPECT_FALSE(copy.IsRepeatingEvt());
  EXPECT_EQ(copy.GetStartTime(), Est(2026, 2, 10, 14));
  // Find returning 0 means the category is at the first position of the copy's category field.
  EXPECT_EQ(copy.GetCatMemberField().Find(work), 0);
  CDateRecord stored(&m_table, 1);
  ASSERT_EQ(it.GetAt(&stored, 0), 0);
  EXPECT_TRUE(stored.IsException(Est(2026, 2, 10)));
}

// A cancelled scope question still asks for a reload but stores nothing. A box the target refuses
// is turned down before any question is asked.
TEST_F(TrackApplyTest, ACancelledQuestionOrARefusedBoxChangesNothing) {
  CDateRecord* series =
      AddRecord("Daily", Est(2026, 2, 1, 9), Est(2026, 2, 1, 10), FALSE, "America/New_York");
  EventFor(series, Est(2026, 2, 1, 9))->SetRepeatDaily(1, 0x749EAFFF);
  CDateEvent* e = Place(series, Est(2026, 2, 10, 9));
  m_dialogs.scopeAnswers = {IDCANCEL};
  // The first call cancels, and the stored series keeps its start, gains no exception and stays
  // the only record.
  EXPECT_EQ(ApplyTrackedRect(e, MovedTo(e, HourY(15)), m_target.date, &m_target), kTrackReload);
  CDateRecord stored(&m_table, 1);
  CDateIterator it(&m_table);
  ASSERT_EQ(it.GetAt(&stored, 0), 0);
  EXPECT_EQ(stored.GetStartTime(), Est(2026, 2, 1, 9));
  EXPECT_EQ(stored.GetNumExceptions(), 0);
  EXPECT_EQ(m_table.GetRecordCount(), 1);

  // With the box refused, the drop date of -1 is never used, and scopeQuestions stays at the one
  // question of the cancelled call.
  m_target.accepts = FALSE;
  EXPECT_EQ(ApplyTrackedRect(e, MovedTo(e, HourY(15)), -1, &m_target), kTrackRefused);
  EXPECT_EQ(m_dialogs.scopeQuestions, 1);
}

}  // namespace
