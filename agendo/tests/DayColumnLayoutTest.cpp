#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <random>

#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CDayColumn.h"

using namespace agendo_test;

namespace {

__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

struct FakeHost : IColumnHost {
  int minBottom = 0x0FFFFFFF;
  int maxTop = 0;
  int grown = 0;
  int shrunk = 0;
  void UpdateMinBottom(int bottom) override { minBottom = std::min(minBottom, bottom); }
  void UpdateMaxTop(int top) override { maxTop = std::max(maxTop, top); }
  void GrowUntimedArea() override { ++grown; }
  void ShrinkUntimedArea() override { ++shrunk; }
  void OnEventDateChanged(CDateEvent*, int, int, int) override {}
  IDatePane* GetColumnPane() override { return nullptr; }
  HWND GetColumnWindow() const override { return nullptr; }
  int GetGridKind() const override { return 0; }
  BOOL HasFocus() const override { return FALSE; }
};

constexpr ColumnDate kDay{2026, 2, 10};
constexpr int kHeader = 20;

class DayColumnTest : public AgendoTest {
 protected:
  CDateEvent* Timed(int h1, int m1, int h2, int m2, BYTE continued = 0) {
    auto event = std::make_unique<CDateEvent>(0, &m_table, nullptr, continued);
    event->m_timeStart = Est(2026, 2, 10, h1, m1);
    event->m_timeEnd = Est(2026, 2, 10, h2, m2);
    m_events.push_back(std::move(event));
    return m_events.back().get();
  }
  CDateEvent* Overnight(BYTE continued) {
    auto event = std::make_unique<CDateEvent>(0, &m_table, nullptr, continued);
    event->m_timeStart = continued ? Est(2026, 2, 9, 22) : Est(2026, 2, 10, 22);
    event->m_timeEnd = continued ? Est(2026, 2, 10, 1) : Est(2026, 2, 11, 1);
    m_events.push_back(std::move(event));
    return m_events.back().get();
  }
  CDateEvent* Untimed() {
    auto event = std::make_unique<CDateEvent>(0, &m_table, nullptr, 0);
    event->SetUntimed(TRUE);
    m_events.push_back(std::move(event));
    return m_events.back().get();
  }
  std::unique_ptr<CDayColumn> Column(std::vector<CDateEvent*> events, int slot = 40, int width = 200) {
    return std::make_unique<CDayColumn>(&m_host, TRUE, kDay, RECT{55, 0, 55 + width, 2000},
                                        ColumnGeometry{kHeader, slot, 20}, events);
  }
  FakeHost m_host;
  std::vector<std::unique_ptr<CDateEvent>> m_events;
};

// Each y of an hour read as a quarter (2 pixels early), and each time put back on its hour or
// half-hour line, at several slot heights and scroll origins.
TEST_F(DayColumnTest, TimeFromYAndYFromTimeFollowTheSlotAndTheOrigin) {
  struct Case {
    int slot, origin, y, hour, minute;
  } cases[] = {
      {40, 0, 20, 0, 0},
      {40, 0, 27, 0, 0},
      {40, 0, 28, 0, 15},
      {40, 0, 38, 0, 30},
      {40, 0, 48, 0, 45},
      {40, 0, 58, 1, 0},
      {40, 0, 60, 1, 0},
      {40, 30, 50 + 9 * 40, 9, 0},
      {40, -200, 20 - 200 + 14 * 40 + 20, 14, 30},
      {20, 0, 20 + 8 * 20 + 15, 8, 45},
      {60, 0, 20 + 60 * 3 + 44, 3, 45},
      {40, 0, 5, 0, 0},
      {40, 100, 20, 0, 0},
  };
  for (const Case& c : cases) {
    auto column = Column({}, c.slot);
    column->SetYOrigin(c.origin);
    int hour = -1, minute = -1;
    column->TimeFromY(c.y, &hour, &minute);
    EXPECT_EQ(hour, c.hour) << "slot " << c.slot << " y " << c.y;
    EXPECT_EQ(minute, c.minute) << "slot " << c.slot << " y " << c.y;
  }
  struct Back {
    int minute, offset;
  } backs[] = {{0, 0}, {15, 0}, {16, 20}, {30, 20}, {44, 20}, {45, 40}, {59, 40}};
  auto column = Column({});
  column->SetYOrigin(30);
  for (const Back& b : backs) {
    int y = 0;
    column->YFromTime(9, b.minute, &y);
    EXPECT_EQ(y, 9 * 40 + 30 + kHeader + b.offset) << "minute " << b.minute;
  }
}

TEST_F(DayColumnTest, TimedEventsStandAtTheirMinutesWithAMinimumHeight) {
  CDateEvent* nine = Timed(9, 0, 10, 30);
  CDateEvent* brief = Timed(13, 0, 13, 5);
  CDateEvent* late = Timed(23, 50, 23, 55);
  auto column = Column({nine, brief, late});
  column->Layout();
  EXPECT_EQ(CRect(nine->m_rect), CRect(57, kHeader + 9 * 40 + 1, 253, kHeader + 10 * 40 + 20 - 1));
  EXPECT_TRUE(nine->m_rectDragStart == nine->m_rect);
  // Shorter than half a slot less 2: half a slot less 2 high.
  EXPECT_EQ(brief->m_rect.Height(), 18);
  // Held inside the day's last line.
  EXPECT_EQ(late->m_rect.bottom, kHeader + 24 * 40 - 1);
  EXPECT_EQ(late->m_rect.Height(), 18);
  EXPECT_EQ(m_host.maxTop, late->m_rect.top);
  EXPECT_EQ(m_host.minBottom, nine->m_rect.bottom);
}

// An overnight event shows to the end of its first day; its continued part from midnight.
TEST_F(DayColumnTest, OvernightEventsSplitAtMidnight) {
  CDateEvent* first = Overnight(0);
  CDateEvent* tail = Overnight(1);
  auto a = Column({first});
  a->Layout();
  EXPECT_EQ(first->m_rect.top, kHeader + 22 * 40 + 1);
  EXPECT_EQ(first->m_rect.bottom, kHeader + 23 * 40 + 39 - 1);  // 23:59
  auto b = Column({tail});
  b->Layout();
  EXPECT_EQ(tail->m_rect.top, kHeader + 1);
  EXPECT_EQ(tail->m_rect.bottom, kHeader + 40 - 1);
}

// An event of a day or more on each of its days (10 February 2026 the column's day): its part of
// that day, from its start or 00:00 to its end or 23:59, its times kept whole.
TEST_F(DayColumnTest, EventsOfADayOrMoreShowEachDaysPart) {
  struct Case {
    const char* name;
    __int64 start, end;
    BYTE continued;
    int top, bottom;  // minutes of the day
  } cases[] = {
      {"30 hours, first day", Est(2026, 2, 10, 3), Est(2026, 2, 11, 9), 0, 3 * 60, 23 * 60 + 59},
      {"30 hours, second day", Est(2026, 2, 9, 3), Est(2026, 2, 10, 9), 1, 0, 9 * 60},
      {"24 hours, first day", Est(2026, 2, 10, 12), Est(2026, 2, 11, 12), 0, 12 * 60, 23 * 60 + 59},
      {"24 hours, second day", Est(2026, 2, 9, 12), Est(2026, 2, 10, 12), 1, 0, 12 * 60},
      {"three days, the middle one", Est(2026, 2, 9, 8), Est(2026, 2, 11, 17), 1, 0, 23 * 60 + 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto event = std::make_unique<CDateEvent>(0, &m_table, nullptr, c.continued);
    event->m_timeStart = c.start;
    event->m_timeEnd = c.end;
    auto column = Column({event.get()});
    column->Layout();
    EXPECT_EQ(event->m_timeStart, c.start);
    EXPECT_EQ(event->m_timeEnd, c.end);
    EXPECT_EQ(event->m_rect.top, kHeader + c.top * 40 / 60 + 1);
    EXPECT_EQ(event->m_rect.bottom, kHeader + c.bottom * 40 / 60 - 1);
  }
}

// On the days the clocks change (New York, the tests' zone) an event stands at its clock time and
// its box is as long as the event lasts: 30 minutes from the first 01:30 of the night the clocks go
// back end at the second 01:00, and 03:30 to 04:00 on the day they go forward.
TEST_F(DayColumnTest, OnADayTheClocksChangeAnEventsBoxIsAsLongAsItLasts) {
  struct Case {
    const char* name;
    ColumnDate day;
    __int64 start, end;
    int top, bottom;  // minutes of the day
  } cases[] = {
      {"clocks back", {2027, 11, 7}, Gmt(2027, 11, 7, 5, 30), Gmt(2027, 11, 7, 6), 90, 120},
      {"clocks forward", {2027, 3, 14}, Gmt(2027, 3, 14, 7, 30), Gmt(2027, 3, 14, 8), 210, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto event = std::make_unique<CDateEvent>(0, &m_table, nullptr, 0);
    event->m_timeStart = c.start;
    event->m_timeEnd = c.end;
    CDayColumn column(&m_host, TRUE, c.day, RECT{55, 0, 255, 2000}, ColumnGeometry{kHeader, 40, 20},
                      {event.get()});
    column.Layout();
    EXPECT_EQ(event->m_rect.top, kHeader + c.top * 40 / 60 + 1);
    EXPECT_EQ(event->m_rect.bottom, kHeader + c.bottom * 40 / 60 - 1);
  }
}

TEST_F(DayColumnTest, OverlappingEventsShareTheWidthLeftToRight) {
  const int width = 200;
  struct Case {
    const char* name;
    std::vector<std::array<int, 4>> times;
    std::vector<std::pair<int, int>> spans;  // left, right relative to the column's left
  } cases[] = {
      {"alone", {{9, 0, 10, 0}}, {{2, 198}}},
      {"touching", {{9, 0, 10, 0}, {10, 0, 11, 0}}, {{2, 198}, {2, 198}}},
      {"two", {{9, 0, 11, 0}, {10, 0, 12, 0}}, {{2, 2 + (width - 6) / 2}, {2 + (width - 6) / 2 + 2, 198}}},
      {"three",
       {{9, 0, 12, 0}, {9, 0, 11, 0}, {9, 0, 10, 0}},
       {{2, 2 + (width - 8) / 3},
        {2 + (width - 8) / 3 + 2, 2 + 2 * ((width - 8) / 3) + 2},
        {2 + 2 * ((width - 8) / 3) + 4, 198}}},
  };
  for (const Case& c : cases) {
    std::vector<CDateEvent*> events;
    for (const auto& t : c.times) events.push_back(Timed(t[0], t[1], t[2], t[3]));
    auto column = Column(events, 40, width);
    column->Layout();
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i]->m_rect.left - 55, c.spans[i].first) << c.name << " " << i;
      EXPECT_EQ(events[i]->m_rect.right - 55, c.spans[i].second) << c.name << " " << i;
    }
  }
}

// The side-by-side rules step by step (for each event: its cluster, its overlap count, the nearest
// earlier event it meets), quadratic in the events; the column's layout must place every event alike.
void PlaceStepByStep(std::vector<RECT>& boxes, int columnLeft, int columnRight) {
  const int right = columnRight - 2;
  const int width = columnRight - columnLeft;
  const int n = int(boxes.size());
  auto test = [&](int k) {
    RECT r = boxes[k];
    r.right = right;
    return r;
  };
  auto meets = [](const RECT& a, const RECT& b) {
    RECT both{};
    return IntersectRect(&both, &a, &b) != FALSE;
  };
  auto unite = [](const RECT& a, const RECT& b) {
    RECT both{};
    UnionRect(&both, &a, &b);
    return both;
  };
  std::vector<int> count(n, 0);
  std::vector<bool> beside(n, false);
  for (int i = 0; i < n; ++i) {
    RECT cluster = test(i);
    for (int j = n - 1; j >= 0; --j)
      if (meets(test(j), cluster)) cluster = unite(cluster, test(j));
    RECT previous{};
    for (int j = 0; j < n; ++j) {
      const RECT r = test(j);
      if (j == i) {
        if (!IsRectEmpty(&previous) && !meets(r, previous)) count[i] = std::max(count[i] - 1, 0);
        if (!IsRectEmpty(&previous)) previous = r;
      } else if (meets(r, cluster)) {
        cluster = unite(cluster, r);
        if (IsRectEmpty(&previous) || meets(r, previous)) ++count[i];
        previous = r;
      } else if (!IsRectEmpty(&previous)) {
        previous = r;
      }
    }
    for (int j = i - 1; j >= 0; --j) {
      if (meets(test(j), test(i))) {
        if (count[j] != 0) {
          boxes[j].right = boxes[j].left + (width - 2 * count[j] - 4) / (count[j] + 1);
          boxes[i].left = boxes[j].right + 2;
          beside[i] = true;
        }
        break;
      }
      if (!beside[j]) break;
    }
  }
}

// Random days of up to a dozen events, at five-minute steps between 8:00 and 14:00.
TEST_F(DayColumnTest, SideBySidePlacesEveryEventAsTheStepByStepRules) {
  std::mt19937 random(41);
  for (int day = 0; day < 400; ++day) {
    m_events.clear();
    std::vector<CDateEvent*> events;
    const int n = 1 + int(random() % 12);
    for (int k = 0; k < n; ++k) {
      const int start = 8 * 60 + 5 * int(random() % 60);
      const int end = std::min(start + 5 * (1 + int(random() % 40)), 23 * 60 + 55);
      events.push_back(Timed(start / 60, start % 60, end / 60, end % 60));
    }
    const int width = 90 + int(random() % 200);
    auto column = Column(events, 40, width);
    column->Layout();
    std::vector<RECT> expected;
    for (CDateEvent* event : column->GetEvents())
      expected.push_back(RECT{57, event->m_rect.top, 55 + width - 2, event->m_rect.bottom});
    PlaceStepByStep(expected, 55, 55 + width);
    // Where the rules give a box narrower than 40 pixels (or push one out of the column) the day
    // is crowded: its events stand in lanes of at least that width instead, inside the column.
    const bool crowded = std::any_of(expected.begin(), expected.end(), [&](const RECT& r) {
      return r.right - r.left < 40 || r.right > 55 + width - 2;
    });
    for (size_t k = 0; k < expected.size(); ++k) {
      const RECT& got = column->GetEvents()[k]->m_rect;
      if (crowded) {
        ASSERT_GE(got.right - got.left, 40) << "day " << day << " event " << k;
        ASSERT_GE(got.left, 57) << "day " << day << " event " << k;
        ASSERT_LE(got.right, 55 + width - 2) << "day " << day << " event " << k;
        continue;
      }
      ASSERT_EQ(got.left, expected[k].left) << "day " << day << " event " << k;
      ASSERT_EQ(got.right, expected[k].right) << "day " << day << " event " << k;
    }
  }
}

// A crowded column at any number of events: every box is at least 40 pixels wide and inside the
// column; the events that find no lane of their own are hidden (not drawn, none is hit).
TEST_F(DayColumnTest, ACrowdedColumnKeepsAMinimumWidthAndHidesTheRest) {
  for (const int n : {12, 60, 400, 8000}) {
    SCOPED_TRACE(n);
    m_events.clear();
    std::vector<CDateEvent*> events;
    for (int k = 0; k < n; ++k) events.push_back(Timed(9, 0, 12, 0));
    auto column = Column(events, 40, 200);
    column->Layout();
    int covered = 0;
    for (CDateEvent* event : column->GetEvents()) {
      ASSERT_GE(event->m_rect.right - event->m_rect.left, 40);
      ASSERT_GE(event->m_rect.left, 57);
      ASSERT_LE(event->m_rect.right, 253);
      covered += column->IsCovered(event) ? 1 : 0;
    }
    // (200 - 4 + 2) / 42 = 4 lanes: four events of their own, the rest hidden.
    EXPECT_EQ(covered, n - 4);
  }
}

TEST_F(DayColumnTest, UntimedFirstThenByStartLongerFirst) {
  CDateEvent* late = Timed(14, 0, 15, 0);
  CDateEvent* shortNine = Timed(9, 0, 9, 30);
  CDateEvent* untimedA = Untimed();
  CDateEvent* longNine = Timed(9, 0, 11, 0);
  CDateEvent* untimedB = Untimed();
  auto column = Column({late, shortNine, untimedA, longNine, untimedB});
  EXPECT_EQ(column->Layout(), 2);
  EXPECT_EQ(column->GetEvents(), (std::vector<CDateEvent*>{untimedA, untimedB, longNine, shortNine, late}));
  EXPECT_EQ(untimedA->m_rect.top, kHeader + 1);
  EXPECT_EQ(CRect(untimedB->m_rect), CRect(57, kHeader + 21, 253, kHeader + 39));
}

TEST_F(DayColumnTest, CursorWrapsAfterTheLastEvent) {
  CDateEvent* a = Timed(9, 0, 10, 0);
  CDateEvent* b = Timed(11, 0, 12, 0);
  auto column = Column({a, b});
  column->Layout();
  EXPECT_EQ(column->GetNextEvent(), a);
  EXPECT_EQ(column->GetNextEvent(), b);
  EXPECT_EQ(column->GetNextEvent(), nullptr);
  EXPECT_EQ(column->GetNextEvent(), a);
  column->ClearCursor();
  EXPECT_EQ(column->GetPrevEvent(), b);
  EXPECT_EQ(column->GetPrevEvent(), a);
  EXPECT_EQ(column->GetPrevEvent(), nullptr);
  auto empty = Column({});
  EXPECT_EQ(empty->GetNextEvent(), nullptr);
}

// The untimed band needs rebuilding only when the row count changes (no event and one event both
// take one row); adding and removing untimed events grows and shrinks it.
TEST_F(DayColumnTest, SetEventsAsksForANewBandOnlyWhenTheRowsChange) {
  auto column = Column({});
  EXPECT_EQ(column->SetEvents({}), 0);
  EXPECT_EQ(column->SetEvents({Untimed()}), 0);
  EXPECT_EQ(column->SetEvents({Untimed(), Untimed()}), 1);
  CDateEvent* extra = Untimed();
  column->AddEvent(extra);
  EXPECT_EQ(m_host.grown, 1);
  EXPECT_TRUE(column->RemoveEvent(extra));
  EXPECT_FALSE(column->RemoveEvent(extra));
  EXPECT_EQ(m_host.shrunk, 1);
  auto refusing =
      std::make_unique<CDayColumn>(&m_host, FALSE, kDay, RECT{55, 0, 255, 2000},
                                   ColumnGeometry{kHeader, 40, 20}, std::vector<CDateEvent*>{Untimed()});
  EXPECT_TRUE(refusing->GetEvents().empty());
}

TEST_F(DayColumnTest, HitTestSeparatesHeaderAndBody) {
  auto column = Column({});
  EXPECT_EQ(column->HitTest(POINT{60, 5}), 0);
  EXPECT_EQ(column->HitTest(POINT{60, kHeader}), 1);
  EXPECT_EQ(column->HitTest(POINT{20, 100}), -1);
}

}  // namespace
