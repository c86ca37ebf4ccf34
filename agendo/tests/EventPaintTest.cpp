#include <gtest/gtest.h>

#include "agendo/data/EventLook.h"
#include "agendo/tests/AgendoFakes.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"
#include "platform/ui/IconStore.h"

using namespace agendo_test;

namespace {

__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

// A day grid 400 pixels wide: the untimed band from y 20 to 50, then 20 pixels an hour.
struct FakeGrid : IEventGrid {
  CWnd* wnd = nullptr;
  int answer = 1;
  std::vector<UINT> queries;
  int changedByTracking = 0;
  std::vector<std::unique_ptr<CDateEvent>> events;
  int GetUntimedBandTop() const override { return 20; }
  int GetUntimedBandHeight() const override { return 30; }
  int GetHourRowHeight() const override { return 20; }
  BOOL IsMaskPrivate() const override { return maskPrivate; }
  void AppendEvent(CDateEvent* event) override { events.emplace_back(event); }
  void SetChangedByTracking(int changed) override { changedByTracking = changed; }
  int QueryDropTarget(CDateEvent*, POINT, const RECT&, const RECT&, UINT message) override {
    queries.push_back(message);
    return answer;
  }
  void GetDayArea(RECT* out) const override { *out = RECT{0, 0, 400, 600}; }
  void OnEventDateChange(CDateEvent*, int, int, int) override {}
  void UpdateScrollArrows(BOOL) override {}
  CWnd* GetWnd() override { return wnd; }
  HFONT GetEventFont() const override { return nullptr; }
  HFONT GetSmallFont() const override { return nullptr; }
  BOOL maskPrivate = FALSE;
};

class EventPaintTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    ASSERT_TRUE(
        m_host.CreateEx(0, nullptr, "grid", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr, 0));
    m_grid.wnd = &m_host;
    g_pActiveGrid = &m_grid;
    m_column.bandBottom = 50;
    m_column.hourHeight = 20;
    m_column.rect = RECT{0, 0, 400, 600};
    CClientDC screen(nullptr);
    ASSERT_TRUE(m_dc.CreateCompatibleDC(&screen));
    ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&screen, 400, 600));
    m_oldBitmap = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(CRect(0, 0, 400, 600), RGB(255, 255, 255));
  }
  void TearDown() override {
    m_dc.SelectObject(m_oldBitmap);
    m_host.DestroyWindow();
    AgendoTest::TearDown();
  }
  // A timed event in the grid's column, boxed at its clock times.
  std::unique_ptr<CDateEvent> Event(__int64 start, __int64 end, const char* text = "Review") {
    CDateRecord* r = AddRecord(text, start, end);
    auto event = EventFor(r, start);
    event->SetOwner(&m_column);
    const CTimeTz s(start), e(end);
    int top = 0, bottom = 0;
    m_column.YFromTime(s.GetHour(), s.GetMinute(), &top);
    m_column.YFromTime(e.GetHour(), e.GetMinute(), &bottom);
    event->m_rect.SetRect(10, top, 150, bottom);
    return event;
  }
  // Injected as the user gives it: press at `from`, move to `to`, then finish with `last`.
  void Drag(POINT from, POINT to, bool escape = false) {
    CPoint a = from, b = to;
    m_host.ClientToScreen(&a);
    m_host.ClientToScreen(&b);
    skarn::Headless::moveMouse(a.x, a.y);
    skarn::Headless::mouseDown();
    skarn::Headless::moveMouse(b.x, b.y);
    if (escape)
      skarn::Headless::pressKey(VK_ESCAPE);
    else
      skarn::Headless::mouseUp();
  }
  // The times the grid gives a tracked box: its top and bottom read as clock times on the day.
  void ApplyBox(CDateEvent& event) {
    int h0, m0, h1, m1;
    m_column.TimeFromY(event.m_rect.top, &h0, &m0);
    m_column.TimeFromY(event.m_rect.bottom, &h1, &m1);
    CTimeTz start(2026, 2, 10, h0, m0, 0), end(2026, 2, 10, h1, m1, 0);
    event.SetTimeRange(start, end, FALSE);
  }

  static void PumpMessages() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
  }
  // A pixel of one of the module's event icons.
  static COLORREF IconPixel(UINT id, int x, int y) {
    CBitmap icon;
    if (!icon.LoadBitmap(id)) return CLR_INVALID;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&icon);
    const COLORREF colour = dc.GetPixel(x, y);
    dc.SelectObject(old);
    return colour;
  }

  CWinApp m_app{"Skarn Desktop"};
  CWnd m_host;
  FakeGrid m_grid;
  FakeColumn m_column;
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
};

TEST_F(EventPaintTest, TheBoxIsFramedFilledAndCarriesItsIconsWhereTheyFit) {
  auto event = Event(Est(2026, 2, 10, 10), Est(2026, 2, 10, 14));  // y 250 to 330
  CDateRecord* r = event->GetRecord();
  r->SetBool(eDateAlarm, TRUE, 0);
  r->SetNote("agenda");
  event->SetRepeatDaily(1, 0x749EAFFF);
  event->m_rect.SetRect(10, 250, 150, 330);
  ASSERT_EQ(event->Draw(&m_dc, 0), 1);
  const IEventLook* look = GetEventLook();
  EXPECT_EQ(m_dc.GetPixel(10, 250), RGB(0, 0, 0));  // frame
  EXPECT_EQ(m_dc.GetPixel(149, 329), RGB(0, 0, 0));
  EXPECT_EQ(m_dc.GetPixel(100, 320), look->GetShadeFill(0));
  EXPECT_EQ(m_dc.GetPixel(144, 290), look->GetShadeLight(0));  // grip bars, 6 and 4 pixels in
  EXPECT_EQ(m_dc.GetPixel(146, 290), look->GetShadeLight(0));
  // Alarm, repeat and note icons from 2 pixels in, 11 pixels wide with a 1-pixel gap.
  EXPECT_EQ(event->m_rectAlarmIcon, CRect(12, 252, 23, 263));
  EXPECT_EQ(event->m_rectRepeatIcon, CRect(24, 252, 35, 263));
  EXPECT_EQ(event->m_rectNoteIcon, CRect(36, 252, 47, 263));
  EXPECT_EQ(m_dc.GetPixel(17, 257), IconPixel(5160, 5, 5)) << "the alarm bitmap, drawn at its own size";
  EXPECT_EQ(m_dc.GetPixel(12, 252), look->GetShadeFill(0)) << "its red key shows the box under it";
  const struct {
    POINT point;
    int hit;
  } hits[] = {{{17, 257}, eHitAlarm}, {{30, 257}, eHitRepeat}, {{40, 257}, eHitNote},
              {{14, 270}, eHitText},  {{130, 320}, eHitBox},   {{5, 5}, eHitNone}};
  for (const auto& h : hits) EXPECT_EQ(event->HitTest(h.point), h.hit) << h.point.x << "," << h.point.y;

  // Selected, the box is darker; on a narrow box the note icon no longer fits and has no area.
  event->SetSelected(TRUE);
  event->m_rect.SetRect(10, 250, 50, 330);
  m_dc.FillSolidRect(CRect(0, 0, 400, 600), RGB(255, 255, 255));
  event->Draw(&m_dc, 0);
  EXPECT_EQ(m_dc.GetPixel(30, 320), look->GetShadeFill(-32));
  EXPECT_TRUE(event->m_rectNoteIcon.IsRectEmpty());
  EXPECT_NE(event->HitTest(CPoint(40, 257)), eHitNote);
}

// Over the grip (the box's right 12 pixels) the cursor is the four-way one; with Ctrl held it is the
// module's copy cursor 5141, a picture of its own with its hot spot at the arrows' centre.
TEST_F(EventPaintTest, CtrlOverTheGripShowsTheCopyCursor) {
  auto event = Event(Est(2026, 2, 10, 10), Est(2026, 2, 10, 14));
  event->m_rect.SetRect(10, 250, 150, 330);
  CPoint grip(144, 290);
  m_host.ClientToScreen(&grip);
  skarn::Headless::moveMouse(grip.x, grip.y);
  ASSERT_TRUE(event->SetCursor(&m_host, HTCLIENT));
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZEALL));

  m_host.SetFocus();
  skarn::Headless::keyDown(VK_CONTROL);
  PumpMessages();
  ASSERT_TRUE(event->SetCursor(&m_host, HTCLIENT));
  skarn::Headless::keyUp(VK_CONTROL);
  PumpMessages();
  const HCURSOR copy = ::GetCursor();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy, ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(5141)));
  EXPECT_NE(copy, ::LoadCursor(nullptr, IDC_SIZEALL));
  EXPECT_EQ(skarn::IconStore::hotSpot(copy).x, 11);
  EXPECT_EQ(skarn::IconStore::hotSpot(copy).y, 11);
  // Drawn on white: the black four-way arrow at the hot spot's left and the plus badge.
  m_dc.FillSolidRect(CRect(0, 0, 400, 600), RGB(255, 255, 255));
  ASSERT_TRUE(::DrawIcon(m_dc.GetSafeHdc(), 0, 0, copy));
  EXPECT_LT(GetRValue(m_dc.GetPixel(4, 11)), 64) << "the left arrow, dark";
  EXPECT_EQ(m_dc.GetPixel(23, 23), RGB(0, 0, 0)) << "the plus";
  EXPECT_EQ(m_dc.GetPixel(30, 2), RGB(255, 255, 255)) << "transparent beyond the picture";

  // Off the grip, in the box's text, the event leaves the cursor to the grid.
  CPoint text(40, 290);
  m_host.ClientToScreen(&text);
  skarn::Headless::moveMouse(text.x, text.y);
  EXPECT_FALSE(event->SetCursor(&m_host, HTCLIENT));
}

TEST_F(EventPaintTest, OnlySelectedTimedEventsEndingOnTheirDayShowTheResizeTab) {
  struct Case {
    const char* name;
    __int64 start, end;
    BOOL untimed;
    bool tab;
  } cases[] = {
      {"23:00 to 00:00", Est(2026, 2, 10, 23), Est(2026, 2, 11), FALSE, true},
      {"23:00 to 01:00", Est(2026, 2, 10, 23), Est(2026, 2, 11, 1), FALSE, false},
      {"10:00 to 11:00", Est(2026, 2, 10, 10), Est(2026, 2, 10, 11), FALSE, true},
      {"untimed", Gmt(2026, 2, 10), Gmt(2026, 2, 10), TRUE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto event = Event(c.start, c.end);
    event->SetUntimed(c.untimed);
    event->m_rect.SetRect(10, 100, 150, 160);
    event->SetSelected(TRUE);
    m_dc.FillSolidRect(CRect(0, 0, 400, 600), RGB(255, 255, 255));
    event->Draw(&m_dc, 0);
    EXPECT_EQ((event->m_nStyle & CRectTracker::resizeOutside) != 0, c.tab);
    // The tab's outline reaches 4 pixels below the box's bottom edge, centred.
    EXPECT_EQ(m_dc.GetPixel(80, 164) == RGB(0, 0, 0), c.tab);
    EXPECT_EQ(event->HitTest(CPoint(80, 163)), c.untimed ? eHitNone : eHitResize);
  }
}

// The default look is the desktop theme's: a theme that names the event shade's fill and colours
// shows in the box, the selected box and the masked private box.
class ThemedEventPaintTest : public EventPaintTest {
 protected:
  void SetUp() override {
    EventPaintTest::SetUp();
    ::CreateDirectory("C:\\Themes", nullptr);
    const std::string theme =
        "[Theme]\nVersion=1\nName=Moss\n"
        "[Colors]\n50=#C0E0A0,#206040,#000000,#FFFFFF\n52=#C0E0A0,#206040,#102010,#FFFFFF\n"
        "13=#F0F0F0,#808080,#000000,#F8FCF0\n"
        "[Fills]\n50=78,2,#B0D890,#B0D890\n";
    CFile file("C:\\Themes\\moss.theme", CFile::modeCreate | CFile::modeWrite);
    file.Write(theme.data(), static_cast<UINT>(theme.size()));
    file.Close();
    ASSERT_TRUE(Ordinal103("C:\\Themes\\moss.theme"));
  }
  void TearDown() override {
    Ordinal102();
    EventPaintTest::TearDown();
  }
  int Count(const CRect& area, COLORREF colour) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += m_dc.GetPixel(x, y) == colour;
    return n;
  }
};

TEST_F(ThemedEventPaintTest, TheBoxTakesTheThemesShadeFillAndEdges) {
  auto event = Event(Est(2026, 2, 10, 10), Est(2026, 2, 10, 14));  // y 250 to 330
  event->m_rect.SetRect(10, 250, 150, 330);
  ASSERT_EQ(event->Draw(&m_dc, 0), 1);
  EXPECT_EQ(m_dc.GetPixel(100, 320), RGB(0xB0, 0xD8, 0x90)) << "the fill descriptor's colour";
  EXPECT_EQ(m_dc.GetPixel(144, 290), RGB(0xF8, 0xFC, 0xF0)) << "grip bars: the light edge";

  event->SetSelected(TRUE);
  m_dc.FillSolidRect(CRect(0, 0, 400, 600), RGB(255, 255, 255));
  event->Draw(&m_dc, 0);
  EXPECT_EQ(m_dc.GetPixel(100, 320), RGB(0x90, 0xB8, 0x70)) << "32 darker when selected";
}

TEST_F(ThemedEventPaintTest, MaskedPrivateEventsShowNothingButTheThemesMask) {
  auto event = Event(Est(2026, 2, 10, 10), Est(2026, 2, 10, 12));  // y 250 to 290
  event->GetRecord()->SetBool(eDatePrivate, TRUE, 0);
  event->GetRecord()->SetNote("agenda");
  m_grid.maskPrivate = TRUE;
  event->Draw(&m_dc, 0);
  const CRect inside(11, 251, 149, 289);
  const int fill = Count(inside, RGB(0xC0, 0xE0, 0xA0)), hatch = Count(inside, RGB(0x20, 0x60, 0x40));
  EXPECT_GT(fill, 0);
  EXPECT_GT(hatch, 0) << "hatched in the shade's line colour";
  EXPECT_EQ(fill + hatch, inside.Width() * inside.Height()) << "no text, icon or grip shows";
  EXPECT_EQ(event->HitTest(CPoint(14, 255)), eHitBox);
}

TEST_F(EventPaintTest, DraggingTheBoxMovesTheEventToTheSnappedTime) {
  auto event = Event(Est(2026, 2, 10, 10), Est(2026, 2, 10, 11));  // y 250 to 270
  Drag({80, 260}, {80, 301});
  EXPECT_TRUE(event->OnLButtonDown(&m_host, CPoint(80, 260), FALSE, nullptr));
  EXPECT_EQ(event->m_rect, CRect(10, 290, 150, 310));
  EXPECT_EQ(m_grid.changedByTracking, 1);
  EXPECT_EQ(m_grid.queries.back(), UINT(WM_LBUTTONUP));
  EXPECT_EQ(::GetCapture(), nullptr);
  ApplyBox(*event);
  EXPECT_EQ(event->GetRecord()->GetStartTime(), Est(2026, 2, 10, 12));
  EXPECT_EQ(event->GetRecord()->GetEndTime(), Est(2026, 2, 10, 13));
}

TEST_F(EventPaintTest, DraggingTheBottomEdgeResizesTheEvent) {
  auto event = Event(Est(2026, 2, 10, 10), Est(2026, 2, 10, 11));
  event->SetSelected(TRUE);
  Drag({80, 270}, {80, 312});
  EXPECT_TRUE(event->OnLButtonDown(&m_host, CPoint(80, 270), FALSE, nullptr));
  EXPECT_EQ(event->m_rect, CRect(10, 250, 150, 310));
  ApplyBox(*event);
  EXPECT_EQ(event->GetRecord()->GetStartTime(), Est(2026, 2, 10, 10));
  EXPECT_EQ(event->GetRecord()->GetEndTime(), Est(2026, 2, 10, 13));
}

TEST_F(EventPaintTest, EscapeAndTinyDragsLeaveTheBoxAsItWas) {
  auto event = Event(Est(2026, 2, 10, 10), Est(2026, 2, 10, 11));
  Drag({80, 260}, {200, 400}, true);
  EXPECT_FALSE(event->OnLButtonDown(&m_host, CPoint(80, 260), FALSE, nullptr));
  EXPECT_EQ(event->m_rect, CRect(10, 250, 150, 270));
  Drag({80, 260}, {81, 261});
  EXPECT_FALSE(event->OnLButtonDown(&m_host, CPoint(80, 260), FALSE, nullptr));
  EXPECT_EQ(event->m_rect, CRect(10, 250, 150, 270));
  EXPECT_EQ(m_grid.changedByTracking, 0);
}

TEST_F(EventPaintTest, ABoxDroppedFromTheBandTakesTheHeightOfItsDuration) {
  auto event = Event(Est(2026, 2, 10, 10), Est(2026, 2, 10, 13));
  event->m_rect.SetRect(10, 20, 150, 50);  // shown in the untimed band
  Drag({80, 30}, {80, 200});
  EXPECT_TRUE(event->OnLButtonDown(&m_host, CPoint(80, 30), FALSE, nullptr));
  EXPECT_EQ(event->m_rect.top, 190);      // 07:00
  EXPECT_GE(event->m_rect.Height(), 60);  // three hour rows, not the band's 30 pixels
}

}  // namespace

namespace {

TEST_F(EventPaintTest, TheInPlaceEditOpensOverTheTextAndADragCommitsIt) {
  auto event = Event(Est(2026, 2, 10, 10), Est(2026, 2, 10, 12));  // y 250 to 290
  event->SetSelected(TRUE);
  event->ShowEditControl(TRUE);
  EXPECT_TRUE(m_edit.visible);
  EXPECT_EQ(m_edit.text, "Review");
  EXPECT_EQ(CRect(m_edit.placed), CRect(13, 253, 138, 287));  // 3-pixel margins, the grip column kept free

  // Typing and then dragging the box stores the text before the drag and reopens the edit after a
  // drag that changed nothing.
  m_edit.text = "Review with Ann";
  Drag({80, 260}, {80, 260});
  EXPECT_FALSE(event->OnLButtonDown(&m_host, CPoint(80, 260), FALSE, nullptr));
  EXPECT_EQ(event->GetDescription(), "Review with Ann");
  EXPECT_TRUE(m_edit.visible);
  event->ShowEditControl(FALSE);
  EXPECT_FALSE(m_edit.visible);
}

}  // namespace
