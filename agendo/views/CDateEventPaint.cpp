// Painting, hit testing and tracking of CDateEvent in the active grid. Colours, icons and the UI
// font come from the event look (EventLook.h).
#include <algorithm>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/data/DateViewServices.h"
#include "agendo/data/EventLook.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/ResourceChain.h"
#include "platform/mfc/CWnd.h"
#include "sharekit/CCaptureLoop.h"

namespace {

// The inset of the text from the box edges.
constexpr int kMargin = 3;
// A strip at the box's right side that holds the grip bars. Text and icons stay left of it, and a
// press inside it picks the grip cursor.
constexpr int kGripColumn = 12;
// The shade change passed to the event look for a selected event, used for its fill, edges and
// text colour.
constexpr int kSelectedChange = -32;
// These are answers of the grid's QueryDropTarget, as runTrackLoop uses them. ShowAtBox erases the
// frame and keeps the box, and Track draws the frame at the adjusted box. Stop ends the loop, and
// Finished and NoChange end it and tell the owner the events changed. TakenOver restores the
// drag-start box, and TrackHandle then reports a change.
constexpr int kAnswerShowAtBox = 0;
constexpr int kAnswerTrack = 1;
constexpr int kAnswerStop = 2;
constexpr int kAnswerFinished = 3;
constexpr int kAnswerTakenOver = 4;
constexpr int kAnswerNoChange = 5;
// Drawing in drawText and measuring in HitTest use the same flags, so the measured text area
// matches the drawn one.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

// These are resource IDs of the icons. The Editing variants are drawn while the event's edit box
// is open.
enum IconId : UINT {
  kAlarmIcon = 5160,
  kAlarmIconEditing = 5163,
  kZoneIcon = 102,
  kRepeatIcon = 5154,
  kRepeatIconEditing = 5162,
  kPrivateIcon = 6655,
  kNoteIcon = 5134,
  kNextDayIcon = 108,
};

// The first y of the timed area, just below the untimed band; it is 0 when no grid is active.
int timeAreaTop() {
  return g_pActiveGrid ? g_pActiveGrid->GetUntimedBandTop() + g_pActiveGrid->GetUntimedBandHeight() : 0;
}

bool gridMasksPrivate() {
  return g_pActiveGrid && g_pActiveGrid->IsMaskPrivate();
}

bool editOpen() {
  return g_pEventEdit && g_pEventEdit->IsVisible();
}

// A null font selects nothing and returns nullptr, so callers restore a font only when one was
// selected.
HFONT selectFont(CDC* dc, HFONT font) {
  return font ? static_cast<HFONT>(::SelectObject(dc->GetSafeHdc(), font)) : nullptr;
}

}  // namespace

// The icons an event shows, in drawing order, with the hit area each one fills.
struct EventIcon {
  // gap is the spacing after the icon, and area is where the icon's hit rect is stored; a null
  // area means the icon has no hit code.
  UINT id;
  CRect* area;
  int gap;
};

// The zone icon is shown only for a timed event with a record whose zone is set and differs from
// the system zone.
static std::vector<EventIcon> iconsOf(CDateEvent& event, bool editing) {
  std::vector<EventIcon> icons;
  if (event.GetAlarmFlag())
    icons.push_back({editing ? UINT(kAlarmIconEditing) : UINT(kAlarmIcon), &event.m_rectAlarmIcon, 1});
  if (!event.IsUntimed() && event.GetRecord()) {
    const CString zone = event.GetTimeZone();
    if (!zone.IsEmpty() && zone != tzuGetSystemTimezone())
      icons.push_back({kZoneIcon, &event.m_rectZoneIcon, 1});
  }
  if (event.IsRepeating())
    icons.push_back({editing ? UINT(kRepeatIconEditing) : UINT(kRepeatIcon), &event.m_rectRepeatIcon, 1});
  if (event.IsPrivate()) icons.push_back({kPrivateIcon, &event.m_rectPrivateIcon, 1});
  if (!event.GetNote().IsEmpty()) icons.push_back({kNoteIcon, &event.m_rectNoteIcon, 1});
  // The next-day marker has no hit code: a click on it is a click on the box.
  if (event.IsOvernight()) icons.push_back({kNextDayIcon, nullptr, 2});
  return icons;
}

// Starts from the box inset by kMargin on three sides and by kGripColumn on the right, then moves
// the left edge past each icon that fits. An icon that does not fit is skipped, so a narrower one
// after it may still fit. With any icon and a box at least 30 pixels high, the text instead goes
// below the icon row at top + 16 with its full width. For a 100-by-40 box with one 16-pixel icon,
// text runs from box left + 3 to right - 12, starting 16 below the top.
void CDateEvent::CalcTextRect(const RECT* box, RECT* out, BOOL forEdit) {
  CRect text(box->left + kMargin, box->top + kMargin, box->right - kGripColumn, box->bottom - kMargin);
  bool anyIcon = false;
  for (const EventIcon& icon : iconsOf(*this, false)) {
    const int width = GetEventLook()->GetIconSize(icon.id).cx + icon.gap;
    if (text.left + width > text.right) continue;
    text.left += width;
    anyIcon = true;
  }
  if (anyIcon && box->bottom - box->top >= 30) {
    text.top = box->top + 16;
    text.left = box->left + kMargin;
    text.right = box->right - kGripColumn;
  }
  // The edit box of a timed event that reaches up into the untimed band starts at the band's top.
  if (forEdit && !IsUntimed() && g_pActiveGrid && text.top < timeAreaTop())
    text.top = g_pActiveGrid->GetUntimedBandTop();
  *out = text;
}

// The tab is shown when a timed event starts and ends on the same date, or ends exactly at
// midnight one day after it starts. 23:00 to 00:00 shows it, and 23:00 to 01:00 does not.
BOOL CDateEvent::showsResizeTab() {
  if (IsUntimed()) return FALSE;
  const CTimeTz start(m_timeStart);
  const CTimeTz end(m_timeEnd);
  if (start.GetDateOnly() == end.GetDateOnly()) return TRUE;
  // An event that ends exactly at midnight still ends on its own day.
  return end.GetHour() == 0 && end.GetMinute() == 0 && end.GetSecond() == 0 &&
         end.GetDateOnly().DateToDays() == start.GetDateOnly().DateToDays() + 1;
}

int CDateEvent::Draw(CDC* dc, int offset) {
  // Timed boxes follow the offset passed in, moving by its change since the last draw, while
  // untimed boxes stay put. The drag-start box moves with them so a drag in progress stays
  // aligned.
  if (offset != m_nLastOffset && !IsUntimed()) {
    m_rect.OffsetRect(0, offset - m_nLastOffset);
    m_rectDragStart.OffsetRect(0, offset - m_nLastOffset);
    m_nLastOffset = offset;
  }
  // While dragging or while a scope question is open, the event is drawn at its drag-start place,
  // so only the tracker frame shows the new one.
  const CRect box = (m_bDragging || m_bInScopeQuery) ? m_rectDragStart : m_rect;
  CRect clip;
  dc->GetClipBox(&clip);
  CRect visible;
  // Returns 0 when the box is empty or entirely outside the clip, and 1 once anything is drawn.
  if (box.IsRectEmpty() || !visible.IntersectRect(&box, &clip)) return 0;
  m_bIconsDrawn = FALSE;

  const IEventLook* look = GetEventLook();
  const int change = m_bSelected ? kSelectedChange : 0;
  const COLORREF fill = look->GetShadeFill(change);
  const COLORREF light = look->GetShadeLight(change);
  const COLORREF dark = look->GetShadeDark(change);
  CBrush black(RGB(0, 0, 0));
  dc->FrameRect(&box, &black);
  CRect inside = box;
  inside.DeflateRect(1, 1);
  dc->FillSolidRect(&inside, fill);
  // A private event in a masking grid shows only its fill and mask. Icons, text and the resize tab
  // are not drawn, and its style bits are left as they were.
  if (gridMasksPrivate() && IsPrivate()) {
    look->DrawMaskedPrivate(dc, inside);
    return 1;
  }

  // The saved state and the clip keep icons and text inside the frame. They are restored before
  // the resize tab, which reaches 4 pixels below the box.
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&inside);
  if (g_pActiveGrid) selectFont(dc, g_pActiveGrid->GetEventFont());
  const bool editing = m_bSelected && editOpen() && !m_bDragging;

  // Two 2-pixel raised bars stand 6 and 4 pixels in from the right edge, centred vertically with 3
  // pixels free at each end: a 40-pixel box gets 34-pixel bars starting at top + 3.
  const int barHeight = box.Height() - 6;
  if (barHeight > 2) {
    const int barTop = box.top + (box.Height() - barHeight) / 2;
    dc->Draw3dRect(box.right - 6, barTop, 2, barHeight, light, dark);
    dc->Draw3dRect(box.right - 4, barTop, 2, barHeight, light, dark);
  }
  // While editing, the text is not drawn because the edit box shows it. Instead the edit area gets
  // a black frame and a light frame around it.
  if (editing) {
    CRect text;
    CalcTextRect(&box, &text, TRUE);
    text.InflateRect(1, 1);
    dc->FrameRect(&text, &black);
    text.InflateRect(1, 1);
    CBrush lightBrush(light);
    dc->FrameRect(&text, &lightBrush);
  }
  drawIcons(dc, box, box.right - kGripColumn);
  if (!editing) drawText(dc, box);
  dc->RestoreDC(saved);

  // The resizeOutside style bit is kept in step with whether the tab is drawn, and it changes only
  // for selected events.
  if (m_bSelected) {
    if (showsResizeTab()) {
      m_nStyle |= resizeOutside;
      drawResizeTab(dc, fill, light, dark);
    } else {
      m_nStyle &= ~UINT(resizeOutside);
    }
  }
  return 1;
}

// Every hit rect is cleared first, so an icon that is not drawn this time cannot be hit. Icons
// that would cross gripLeft are skipped. The return value, and m_bIconsDrawn, give how many icons
// were drawn.
int CDateEvent::drawIcons(CDC* dc, const CRect& box, int gripLeft) {
  for (CRect* area :
       {&m_rectAlarmIcon, &m_rectZoneIcon, &m_rectRepeatIcon, &m_rectPrivateIcon, &m_rectNoteIcon})
    area->SetRectEmpty();
  const bool editing = m_bSelected && editOpen() && !m_bDragging;
  int x = box.left + 2;
  int drawn = 0;
  for (const EventIcon& icon : iconsOf(*this, editing)) {
    const SIZE size = GetEventLook()->GetIconSize(icon.id);
    if (x + size.cx > gripLeft) continue;
    GetEventLook()->DrawIcon(dc, icon.id, x, box.top + 2);
    if (icon.area) icon.area->SetRect(x, box.top + 2, x + size.cx, box.top + 2 + size.cy);
    x += size.cx + icon.gap;
    ++drawn;
  }
  m_bIconsDrawn = drawn > 0;
  return drawn;
}

void CDateEvent::drawText(CDC* dc, const CRect& box) {
  CRect area;
  CalcTextRect(&box, &area, FALSE);
  CString text = GetDescription();
  const CString location = GetLocation();
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetEventLook()->GetShadeText(m_bSelected ? kSelectedChange : 0));
  // The height drawn is the laid-out text's, as a measure first would give it.
  int used = dc->DrawText(text, &area, kTextFormat);
  if (!location.IsEmpty()) {
    // The location goes on one line right after the wrapped description, cut with an ellipsis, and
    // its height is added to used.
    CRect line(area.left, area.top + used, area.right, area.bottom);
    const CString place = " (" + location + ")";
    dc->DrawText(place, &line, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    used += dc->GetTextExtent(place).cy;
  }
  // Untimed events show no duration.
  if (IsUntimed()) return;
  HFONT small = g_pActiveGrid ? g_pActiveGrid->GetSmallFont() : nullptr;
  HFONT previous = selectFont(dc, small);
  CString duration;
  FormatDuration(m_timeEnd - m_timeStart, &duration);
  duration = "(" + duration + ")";
  const int height = dc->GetTextExtent(duration).cy;
  // The duration is drawn in the small font only when more than its height plus 2 pixels is left
  // below the text.
  if (area.Height() - used > height + 2) {
    CRect line(area.left, area.top + used, area.right, area.top + used + height);
    dc->DrawText(duration, &line, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (previous) selectFont(dc, previous);
}

// Draws a seven-point polygon, closed back on its first point, 10 pixels wide and 8 high, centred
// on the box and starting 4 pixels above its bottom. For a box from x 100 to 200 ending at y 300,
// it spans x 145 to 155 and y 296 to 304. Its left edge is light and its right edge dark, and a
// black top line is added while the edit box is open and no drag is running.
void CDateEvent::drawResizeTab(CDC* dc, COLORREF fill, COLORREF light, COLORREF dark) {
  const int centre = m_rect.left + m_rect.Width() / 2;
  const int top = m_rect.bottom - 4;
  const POINT outline[7] = {{centre - 5, top + 8}, {centre - 5, top + 2}, {centre - 3, top},
                            {centre + 3, top},     {centre + 5, top + 2}, {centre + 5, top + 8},
                            {centre - 5, top + 8}};
  CBrush brush(fill);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->Polygon(outline, 7);
  CPen lightPen(PS_SOLID, 1, light);
  dc->SelectObject(&lightPen);
  dc->MoveTo(centre - 4, top + 7);
  dc->LineTo(centre - 4, top + 2);
  CPen darkPen(PS_SOLID, 1, dark);
  dc->SelectObject(&darkPen);
  dc->MoveTo(centre + 4, top + 2);
  dc->LineTo(centre + 4, top + 8);
  if (editOpen() && !m_bDragging) {
    dc->SelectObject(&pen);
    dc->MoveTo(centre - 3, top);
    dc->LineTo(centre + 4, top);
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

// The bottom strip runs from 1 pixel above the box bottom to 5 below. Outside the tracker's box,
// only that strip can hit, and only for a selected timed event. Inside, the masked private case
// comes first, then the icon rects, then the strip. After that the description is measured in the
// grid's event font to tell text from box.
int CDateEvent::HitTest(POINT point) {
  const bool timedSelected = m_bSelected && !IsUntimed();
  const bool inBottomStrip = point.x >= m_rect.left && point.x < m_rect.right &&
                             point.y >= m_rect.bottom - 1 && point.y <= m_rect.bottom + 5;
  if (CRectTracker::HitTest(point) == hitNothing)
    return timedSelected && inBottomStrip ? eHitResize : eHitNone;
  if (gridMasksPrivate() && IsPrivate()) return eHitBox;
  // The rects are those drawIcons stored last and are empty for icons it did not draw.
  const std::pair<CRect*, int> icons[] = {{&m_rectAlarmIcon, eHitAlarm},
                                          {&m_rectNoteIcon, eHitNote},
                                          {&m_rectRepeatIcon, eHitRepeat},
                                          {&m_rectPrivateIcon, eHitPrivate}};
  for (const auto& [area, code] : icons)
    if (area->PtInRect(point)) return code;
  if (timedSelected && inBottomStrip) return eHitResize;
  CRect text;
  CalcTextRect(&m_rect, &text, FALSE);
  // Measuring uses the grid window's DC and the same font and format as drawing, so the measured
  // text matches what is shown.
  CClientDC dc(g_pActiveGrid ? g_pActiveGrid->GetWnd() : nullptr);
  if (g_pActiveGrid) selectFont(&dc, g_pActiveGrid->GetEventFont());
  CRect measured = text;
  dc.DrawText(GetDescription(), &measured, kTextFormat | DT_CALCRECT);
  return measured.PtInRect(point) ? eHitText : eHitBox;
}

// Handles only the client area. The bottom strip and the grip column are checked before the
// tracker's own handles. A selected timed event's bottom gets the vertical size cursor, while the
// grip gets the module's copy cursor when Ctrl is down, falling back to the size-all cursor.
BOOL CDateEvent::SetCursor(CWnd* grid, UINT hitTest) {
  if (hitTest != HTCLIENT) return FALSE;
  CPoint point;
  ::GetCursorPos(&point);
  grid->ScreenToClient(&point);
  int handle;
  if (point.x >= m_rect.left && point.x < m_rect.right && point.y >= m_rect.bottom - 1 &&
      point.y <= m_rect.bottom + 5)
    handle = hitBottom;
  else if (m_rect.PtInRect(point) && point.x >= m_rect.right - kGripColumn)
    handle = hitRight;
  else
    handle = HitTestHandles(point);
  if (handle == hitBottom && m_bSelected) {
    // An untimed event cannot be resized, so the bottom of a selected untimed box leaves the
    // cursor to the caller.
    if (IsUntimed()) return FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    return TRUE;
  }
  if (handle == hitRight) {
    // While Ctrl is held the grip copies the event.
    const bool copying = ::GetKeyState(VK_CONTROL) < 0;
    LPCSTR copyCursor = MAKEINTRESOURCE(5141);  // the module's, found through the resource chain
    HCURSOR cursor =
        copying ? ::LoadCursor(AfxFindResourceHandle(copyCursor, RT_GROUP_CURSOR), copyCursor) : nullptr;
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_SIZEALL));
    return TRUE;
  }
  return FALSE;
}

BOOL CDateEvent::OnLButtonDown(CWnd* grid, POINT point, BOOL allowInvert, CWnd* clipWindow) {
  int handle;
  // A resize starts only within 5 pixels of the bottom and inside the middle three quarters of the
  // width. For an 80-pixel box that is from left + 10 to right - 10. Elsewhere in the box a press
  // moves it, and outside the box it returns FALSE.
  const int eighth = m_rect.Width() / 8;
  if (!IsUntimed() && m_bSelected && std::abs(point.y - m_rect.bottom) <= 5 &&
      point.x >= m_rect.left + eighth && point.x <= m_rect.right - eighth)
    handle = hitBottom;
  else if (m_rect.PtInRect(point))
    handle = hitMiddle;
  else
    return FALSE;
  SetCursor(grid, HTCLIENT);
  m_bAllowInvert = allowInvert;
  m_rectDragStart = m_rect;
  m_bDragging = TRUE;
  // Open edit text is stored in the description before the drag. The edit box is hidden and the
  // grid repainted so the drag starts from what is shown.
  if (editOpen()) {
    m_bEditWasOpen = TRUE;
    BeginModify(1);
    SetDescription(g_pEventEdit->GetText());
    EndModify(FALSE);
    g_pEventEdit->Show(FALSE);
    grid->UpdateWindow();
  }
  const BOOL changed = TrackHandle(handle, grid, point, clipWindow);
  if (changed) {
    if (g_pActiveGrid) g_pActiveGrid->SetChangedByTracking(1);
  } else if (m_bEditWasOpen) {
    MoveEditControl();
    if (g_pEventEdit) {
      g_pEventEdit->Show(TRUE);
      g_pEventEdit->Focus();
    }
    m_bEditWasOpen = FALSE;
  }
  m_bDragging = FALSE;
  return changed;
}

// Returns TRUE when the event was taken over, moved to another day, or moved at least 2 pixels at
// its top or bottom. A box moved by 1 pixel goes back to where it started. Nothing is tracked
// without a grid or while another window holds the capture.
BOOL CDateEvent::TrackHandle(int handle, CWnd* grid, POINT point, CWnd* clipWindow) {
  if (!grid || ::GetCapture()) return FALSE;
  bool moved = false;
  const int answer = runTrackLoop(handle, grid, clipWindow, point, moved);
  // A drag that ends where it began moved nothing: the box the snapping gave it goes back, so the
  // event keeps its times.
  if (!moved && answer != kAnswerTakenOver) m_rect = m_rectDragStart;
  if (answer == kAnswerTakenOver) return TRUE;
  if (answer == kAnswerNoChange) {
    m_bEditWasOpen = FALSE;
    return FALSE;
  }
  if (answer < 0) {  // cancelled
    m_rect = m_rectDragStart;
    return FALSE;
  }
  if (m_pOwner) {
    RECT column;
    m_pOwner->GetRect(&column);
    const int centre = m_rect.left + m_rect.Width() / 2;
    // A box whose centre leaves its owner's column counts as a change without the 2-pixel check.
    if (centre < column.left || centre >= column.right) return TRUE;  // moved to another day
  }
  if (g_pActiveGrid) g_pActiveGrid->UpdateScrollArrows(FALSE);
  if (std::abs(m_rect.top - m_rectDragStart.top) >= 2 ||
      std::abs(m_rect.bottom - m_rectDragStart.bottom) >= 2)
    return TRUE;
  m_rect = m_rectDragStart;
  return FALSE;
}

// The tracking loop: the last answer of the grid's drag query, or -1 when cancelled.
int CDateEvent::runTrackLoop(int handle, CWnd* grid, CWnd* clipWindow, POINT point, bool& moved) {
  // GetModifyPointers points px and py at the edges the handle moves and gives their start. The
  // grab offset keeps an edge moving with the mouse: top 417 grabbed at y 420 gives an offset of
  // 3, and a mouse at 500 puts the top at 497.
  int *px = nullptr, *py = nullptr;
  int xStart = 0, yStart = 0;
  GetModifyPointers(handle, &px, &py, &xStart, &yStart);
  const int xDiff = point.x - xStart;
  const int yDiff = point.y - yStart;
  const int width = m_rect.Width();
  const int startHeight = m_rectDragStart.Height();
  CCaptureLoop loop(grid->GetSafeHwnd());
  CWnd* drawWnd = clipWindow ? clipWindow : grid;
  CDC* dc = drawWnd->GetDC();
  m_rectLast = m_rect;
  m_bErase = m_bFinalErase = FALSE;
  bool framed = false;
  int answer = kAnswerTrack;
  // Outside the clip window (below the untimed band's top) no frame is shown.
  CRect clipArea;
  if (clipWindow) {
    clipWindow->GetWindowRect(&clipArea);
    grid->ScreenToClient(&clipArea);
    if (g_pActiveGrid) clipArea.top += g_pActiveGrid->GetUntimedBandTop();
  }
  // The frame is drawn with PATINVERT, so drawing it again at m_rectLast removes it. framed tracks
  // whether a frame is on screen, which keeps it from being inverted twice.
  auto eraseFrame = [&] {
    if (!framed) return;
    m_bErase = TRUE;
    DrawTrackerRect(&m_rectLast, clipWindow, dc, grid);
    framed = false;
  };
  for (;;) {
    MSG msg{};
    // When the capture loop ends without a message, the drag counts as cancelled.
    if (!loop.Next(msg)) {
      answer = -1;
      break;
    }
    const bool cancel =
        (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN;
    if (cancel) {
      eraseFrame();
      answer = -1;
      break;
    }
    // Keyboard messages other than Escape are swallowed during the drag, and all others are passed
    // on.
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
      if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR)
        CCaptureLoop::Pass(msg);
      continue;
    }
    if (msg.message == WM_LBUTTONUP) m_bSuppressDraw = FALSE;
    // Coordinates are read as signed shorts, so positions left of or above the window stay
    // negative.
    const CPoint mouse(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
    moved = mouse != CPoint(point);  // the last point counts: a drag back to the start is none
    const CRect rectOld = m_rect;
    if (px) *px = mouse.x - xDiff;
    if (py) *py = mouse.y - yDiff;
    // A move keeps the width. The height drops to 0 for a timed box, or to the start height for an
    // untimed one, before the grid is asked. AdjustRect gives the box its start height again once
    // its top is in the time area.
    if (handle == hitMiddle) {
      m_rect.right = m_rect.left + width;
      m_rect.bottom = m_rect.top + (IsUntimed() ? startHeight : 0);
    }
    answer = g_pActiveGrid ? g_pActiveGrid->QueryDropTarget(this, mouse, m_rect, m_rectDragStart, msg.message)
                           : kAnswerTrack;
    if (answer == kAnswerFinished || answer == kAnswerNoChange) {
      eraseFrame();
      if (m_pOwner) m_pOwner->NotifyEventsChanged();
      break;
    }
    if (answer == kAnswerTakenOver) {
      eraseFrame();
      m_rect = m_rectDragStart;
      break;
    }
    AdjustRect(handle, &m_rect);
    const bool final = msg.message == WM_LBUTTONUP;
    if (!rectOld.EqualRect(&m_rect)) OnChangedRect(rectOld);
    if (answer == kAnswerShowAtBox) {
      eraseFrame();
      m_rectLast = m_rect;
    } else if (answer == kAnswerTrack) {
      const __int64 length = m_timeEnd - m_timeStart;
      // A moved timed box is at least as tall as its event's length: a 90-minute event with
      // 38-pixel hour rows gets 5400 * 38 / 3600 = 57 pixels.
      if (handle == hitMiddle && !IsUntimed() && m_rect.top >= timeAreaTop() && g_pActiveGrid) {
        const int least = m_rect.top + int(length * g_pActiveGrid->GetHourRowHeight() / 3600);
        if (m_rect.bottom < least) m_rect.bottom = least;
      }
      const bool outside = clipWindow && !clipArea.PtInRect(mouse);
      if (outside) eraseFrame();
      // The frame is redrawn only when none is shown or the box changed, and not on the button
      // release, which ends the loop.
      if (!final && !outside && (!framed || !m_rectLast.EqualRect(&m_rect))) {
        eraseFrame();
        m_bErase = FALSE;
        DrawTrackerRect(&m_rect, clipWindow, dc, grid);
        m_rectLast = m_rect;
        framed = true;
      }
    }
    if (final) {
      eraseFrame();
      break;
    }
    if (answer == kAnswerStop) break;
  }
  drawWnd->ReleaseDC(dc);
  return answer;
}

// snap turns a y into the column's time and back into that time's y. A bottom drag snaps the
// bottom. A move snaps the top and gives the box its start height again when the top is in the
// time area; above it, the box fills the band from band top to time area top. An untimed box at or
// above the band's top is not moved. Then the box is kept 1 pixel inside the day area with its
// width unchanged: area left 55 turns a 100-wide box at 40 into 56 to 156.
void CDateEvent::AdjustRect(int handle, LPRECT box) {
  const bool timed = !IsUntimed();
  const int bandTop = g_pActiveGrid ? g_pActiveGrid->GetUntimedBandTop() : 0;
  const int areaTop = timeAreaTop();
  auto snap = [&](int y) {
    if (!m_pOwner) return y;
    int hour = 0, minute = 0, snapped = y;
    m_pOwner->TimeFromY(y, &hour, &minute);
    m_pOwner->YFromTime(hour, minute, &snapped);
    return snapped;
  };
  if (handle == hitBottom) {
    box->bottom = snap(box->bottom);
  } else if (handle == hitMiddle && (timed || box->top > bandTop)) {
    if (box->top >= areaTop) {
      box->top = snap(box->top);
      box->bottom = box->top + std::max(m_rectDragStart.Height(), 0);
    } else {
      box->top = bandTop;
      box->bottom = areaTop;
    }
  }
  if (g_pActiveGrid) {
    RECT area;
    g_pActiveGrid->GetDayArea(&area);
    const int widthNow = box->right - box->left;
    if (box->left < area.left + 1) {
      box->left = area.left + 1;
      box->right = box->left + widthNow;
    }
    if (box->right > area.right - 1) {
      box->right = area.right - 1;
      box->left = box->right - widthNow;
    }
  }
  if (handle == hitBottom) CRectTracker::AdjustRect(handle, box);
}

// Inverts a yellow frame 3 pixels thick in the coordinates of the clip window. A 100-by-40 frame
// gets two 100-by-3 strips and two 3-by-34 sides. For a timed box reaching above the time area,
// that area is excluded from the clip so no frame shows over the band. The exclusion is either the
// whole frame or, when the frame starts above the clip window, a strip 3 pixels wider on each side
// from the time area's top down.
void CDateEvent::DrawTrackerRect(LPCRECT rect, CWnd* clipWindow, CDC* dc, CWnd* grid) {
  CRect frame = *rect;
  if (clipWindow && grid) grid->MapWindowPoints(clipWindow, &frame);
  const int saved = dc->SaveDC();
  const int areaTop = timeAreaTop();
  if (!IsUntimed() && rect->top < areaTop) {
    // A timed box over the untimed band is not framed above the time area.
    int top = areaTop;
    if (clipWindow && grid) {
      POINT p{0, areaTop};
      grid->MapWindowPoints(clipWindow, &p, 1);
      top = p.y;
    }
    if (frame.top >= 0)
      dc->ExcludeClipRect(&frame);
    else
      dc->ExcludeClipRect(frame.left - 3, top, frame.right + 3, frame.bottom + 3);
  }
  const int thickness = 3;
  CBrush brush(RGB(255, 255, 128));
  CBrush* old = dc->SelectObject(&brush);
  dc->PatBlt(frame.left, frame.top, frame.Width(), thickness, PATINVERT);
  dc->PatBlt(frame.left, frame.bottom - thickness, frame.Width(), thickness, PATINVERT);
  dc->PatBlt(frame.left, frame.top + thickness, thickness, frame.Height() - 2 * thickness, PATINVERT);
  dc->PatBlt(frame.right - thickness, frame.top + thickness, thickness, frame.Height() - 2 * thickness,
             PATINVERT);
  dc->SelectObject(old);
  dc->RestoreDC(saved);
}

// The edit box is hidden while it is moved to the text area. It is shown again only if it was
// shown before and still reaches below the untimed band, or the event is untimed.
void CDateEvent::MoveEditControl() {
  if (!g_pEventEdit) return;
  CRect text;
  CalcTextRect(&m_rect, &text, TRUE);
  const BOOL wasVisible = g_pEventEdit->IsVisible();
  if (wasVisible) g_pEventEdit->Show(FALSE);
  if (!IsUntimed() && text.top < timeAreaTop()) g_pEventEdit->SetFormattingRect(text);
  g_pEventEdit->Move(text);
  g_pEventEdit->Focus();
  const bool reachesTimeArea = IsUntimed() || text.bottom > timeAreaTop();
  if (wasVisible && reachesTimeArea) g_pEventEdit->Show(TRUE);
}

// Hiding touches only a visible edit box. Showing places it at the text area, loads the
// description with all of it selected, and sets the formatting rect to the box's size at the
// origin.
void CDateEvent::ShowEditControl(BOOL show) {
  if (!g_pEventEdit) return;
  if (!show) {
    if (g_pEventEdit->IsVisible()) g_pEventEdit->Show(FALSE);
    return;
  }
  MoveEditControl();
  g_pEventEdit->SetText(GetDescription());
  g_pEventEdit->SelectAll();
  g_pEventEdit->Show(TRUE);
  g_pEventEdit->SetFormattingRect(CRect(0, 0, m_rect.Width(), m_rect.Height()));
}
