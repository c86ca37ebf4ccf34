/*
 * Draws one day cell of the month grid and keeps its entries in display order. Entries added with
 * sorted set are placed by GetSortKey. Each line's time text and description come from its entry,
 * the entry above it and the MonthCellPaint flags from the grid. Draw fills the cell, paints the
 * header strip, then draws the lines clipped to the cell and an overflow arrow when they do not
 * all fit; DrawEntries repaints only the lines and the arrow. Colours are looked up by element
 * number, chosen by whether the cell's month is the one shown.
 */
#include "agendo/views/CMonthCell.h"

#include <algorithm>

#include "agendo/views/MonthYearResources.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/TextFunctions.h"

namespace {

// Element numbers passed to GetUiColor and the theme fill lookup; the "Other" variants are used
// for days outside the shown month.
constexpr int kCellFill = 61;
constexpr int kOtherCellFill = 62;
constexpr int kStrip = 63;
constexpr int kOtherStrip = 64;
constexpr int kTodayText = 66;
constexpr int kSelected = 49;
constexpr UINT kSelectedFlag = 16;
constexpr UINT IDS_TODAY = 6512;
constexpr int kFillPlainKind = 78;

COLORREF colourOf(int element, int which) {
  // GetUiColor fills four colours; the helpers below take index 0 as fill, 1 as line and 2 as
  // text.
  COLORREF c[4]{};
  GetUiColor(element, &c[0], &c[1], &c[2], &c[3]);
  return c[which];
}
COLORREF fillOf(int element) {
  return colourOf(element, 0);
}
COLORREF lineOf(int element) {
  return colourOf(element, 1);
}
COLORREF textOf(int element) {
  return colourOf(element, 2);
}

// The event ends after the midnight that follows its start day (its own start and end).
bool spansMidnight(CDateRecord& record) {
  if (record.IsUntimed()) return false;
  const CTimeTz start(record.GetStartTime());
  // The midnight after the start day. The test is strictly greater, so an event ending exactly at
  // that midnight does not span it, while one from 22:00 to 01:00 does.
  const CTimeTz nextMidnight(start.GetYear(), start.GetMonth(), start.GetDay() + 1, 0, 0, 0);
  return record.GetEndTime() > nextMidnight.GetTime();
}

}  // namespace

int CMonthEntry::GetSortKey() const {
  // Cached in a mutable field, so each entry works out its key at most once.
  if (m_sortKey != kKeyUnknown) return m_sortKey;
  if (!m_record) {
    m_sortKey = 0;
  } else if (m_record->IsUntimed()) {
    m_sortKey = -1;
  } else {
    const CTimeTz start(m_record->GetStartTime());
    // A start of 14:05 gives 1405, so timed keys order by clock time and all sort after untimed
    // (-1).
    m_sortKey = start.GetHour() * 100 + start.GetMinute();
  }
  return m_sortKey;
}

CString MonthTimeText(__int64 time) {
  const CTimeTz local(time);
  if (CIntlTime::Is24HrFormat()) return CIntlTime(local).FormatTime() + " ";
  // Hours 0 and 12 show as 12, and 13 shows as 1.
  const int hour = local.GetHour() % 12 == 0 ? 12 : local.GetHour() % 12;
  CString text;
  if (local.GetMinute() == 0)
    text.Format("%d", hour);
  else
    text.Format("%d:%02d", hour, local.GetMinute());
  // Hours below 12 take "a": 0:30 reads "12:30a " and 12:00 reads "12p ".
  text += local.GetHour() < 12 ? "a " : "p ";
  return text;
}

void CMonthCell::AddEntry(std::unique_ptr<CMonthEntry> entry, BOOL sorted) {
  if (!sorted) {
    m_entries.push_back(std::move(entry));
    return;
  }
  const int key = entry->GetSortKey();
  // Goes before the first strictly greater key, so equal keys keep their arrival order.
  auto at = std::find_if(m_entries.begin(), m_entries.end(),
                         [key](const auto& other) { return other->GetSortKey() > key; });
  // Reached only when no key is greater than -1, that is when every entry present is untimed. The
  // new one is then placed among them by record id: with ids 5 and 9 present, id 7 goes between
  // them.
  if (at == m_entries.end() && key == -1 && !m_entries.empty() && entry->m_record) {
    const DWORD id = entry->m_record->GetRecordID();
    at = std::find_if(m_entries.begin(), m_entries.end(), [id](const auto& other) {
      return other->m_record && other->m_record->GetRecordID() > id;
    });
  }
  m_entries.insert(at, std::move(entry));
}

CRect CMonthCell::GetHeaderRect() const {
  return CRect(m_rect.left, m_rect.top, m_rect.right - 1, m_rect.top + 15);
}

CRect CMonthCell::GetLineRect(int line) const {
  const int top = m_rect.top + kHeaderHeight + kLineHeight * line;
  return CRect(m_rect.left + 2, top, m_rect.right - 2, top + kLineHeight);
}

BOOL CMonthCell::IsToday(const MonthCellPaint& paint) const {
  return m_day == paint.todayDay && m_month == paint.todayMonth && m_year == paint.todayYear;
}

BOOL CMonthCell::Overflows() const {
  const int lines = static_cast<int>(m_entries.size());
  // One line height is counted for the header. A cell from 100 to 164 fits 3 lines (100 + 16 × 4 =
  // 164), and a fourth overflows. An empty cell never does.
  return lines > 0 && m_rect.top + kLineHeight * (lines + 1) > m_rect.bottom;
}

CString CMonthCell::GetTimeText(int line, const MonthCellPaint& paint) const {
  const CMonthEntry& entry = *m_entries[size_t(line)];
  if (entry.m_record && entry.m_record->IsUntimed()) return "* ";
  // A line repeating the record of the line above shows "..." unless the repeated-line flag is
  // set.
  if (line > 0 && entry.m_record && m_entries[size_t(line) - 1]->m_record &&
      m_entries[size_t(line) - 1]->m_record->GetRecordID() == entry.m_record->GetRecordID() &&
      !paint.repeatedLine)
    return "...";
  return MonthTimeText(entry.m_time);
}

CString CMonthCell::GetLineDescription(int line, const MonthCellPaint& paint) const {
  const CMonthEntry& entry = *m_entries[size_t(line)];
  CDateRecord* record = entry.m_record.get();
  if (!record) return CString();
  if (paint.maskPrivate && record->IsTrue(eDatePrivate)) return LoadMonthYearString(IDS_MONTH_PRIVATE);
  CString text;
  record->GetSummary(text);
  // A summary with a carriage return is cut there and ends in "..."; this comes before any
  // midnight marking.
  const int cr = text.Find('\r');
  if (cr >= 0) return text.Left(cr) + "...";
  // A timed event that runs past its start day's midnight is marked, with "..." before the text on
  // a continued day and after it on the first day. Lines whose time already reads "..." stay
  // plain.
  if (spansMidnight(*record) && GetTimeText(line, paint) != "...")
    return entry.m_continued ? "..." + text : text + "...";
  return text;
}

void CMonthCell::Draw(CDC* dc, const MonthCellPaint& paint) const {
  const BOOL other = IsOtherMonth();
  RECT cell = m_rect;
  Ordinal107(dc->GetSafeHdc(), &cell, other ? kOtherCellFill : kCellFill, m_selected ? kSelectedFlag : 0);
  drawHeader(dc, paint);
  // Lines are clipped to the cell minus its bottom pixel, and RestoreDC lifts the clip before the
  // arrow is drawn.
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom - 1);
  drawLines(dc, paint);
  dc->RestoreDC(saved);
  if (Overflows()) drawOverflowArrow(dc);
}

void CMonthCell::drawHeader(CDC* dc, const MonthCellPaint& paint) const {
  const BOOL other = IsOtherMonth();
  const BOOL today = IsToday(paint);
  CString text;
  text.Format("%d", m_day);
  if (today) text += " " + LoadViewString(IDS_TODAY);

  // Today in the shown month wins over selection. A selected cell of another month keeps the
  // other-month strip text colour.
  COLORREF textColour = textOf(other ? kOtherStrip : kStrip);
  if (today && !other)
    textColour = textOf(kTodayText);
  else if (m_selected)
    textColour = textOf(other ? kOtherStrip : kSelected);

  CRect strip = GetHeaderRect();
  if (m_selected) {
    dc->FillSolidRect(&strip, fillOf(kSelected));
  } else {
    const int element = other ? kOtherStrip : kStrip;
    TuvoFillDescriptor fill{};
    // A themed fill of a kind other than kFillPlainKind goes through Ordinal142 with the cell's
    // column (m_index % 7) out of 7. Otherwise the element's plain fill is used.
    if (GetThemeElementFill(element, &fill) && fill.kind != kFillPlainKind)
      dc->FillSolidRect(&strip, Ordinal142(fill.colour1, fill.colour2, 7, m_index % 7));
    else
      dc->FillSolidRect(&strip, fillOf(element));
  }
  // The dotted frame appears only on the selected cell of a focused grid. The pattern brush draws
  // in the DC's text and back colours, set here to the selected line and fill colours.
  if (paint.focused && m_selected) {
    CBitmap* pattern = CBitmap::FromHandle(Ordinal120());
    CBrush dotted;
    dotted.CreatePatternBrush(pattern);
    const COLORREF oldText = dc->SetTextColor(lineOf(kSelected));
    const COLORREF oldBack = dc->SetBkColor(fillOf(kSelected));
    CRect frame(m_rect.left + 1, m_rect.top + 1, m_rect.right - 2, m_rect.top + 14);
    dc->FrameRect(&frame, &dotted);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
  }
  CFont* oldFont = dc->SelectObject(CFont::FromHandle(TuvoGetLabelFont()));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(textColour);
  CRect textRect = strip;
  textRect.DeflateRect(2, 0);
  dc->DrawText(text, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  dc->SelectObject(oldFont);
}

void CMonthCell::DrawEntries(CDC* dc, const MonthCellPaint& paint) const {
  drawLines(dc, paint);
  if (Overflows()) drawOverflowArrow(dc);
}

void CMonthCell::drawLines(CDC* dc, const MonthCellPaint& paint) const {
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(textOf(IsOtherMonth() ? kOtherCellFill : kCellFill));
  CFont* oldFont = dc->GetCurrentFont();
  for (int k = 0; k < static_cast<int>(m_entries.size()); ++k) {
    CRect line = GetLineRect(k);
    if (line.top >= m_rect.bottom) break;  // below the cell: clipped away anyway
    CString time = GetTimeText(k, paint);
    dc->SelectObject(CFont::FromHandle(TuvoGetTimeFont()));
    // The time is shortened to the line width in the time font before its drawn width is measured.
    TruncateText(time, dc->GetSafeHdc(), line.Width(), FALSE);
    CRect timeRect = line;
    dc->DrawText(time, &timeRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
    const int timeWidth = dc->GetTextExtent(time).cx;
    dc->SelectObject(CFont::FromHandle(TuvoGetTextFont()));
    // The description starts where the time ends; a time that fills the line leaves no room, and
    // the description is skipped.
    CRect textRect(line.left + timeWidth, line.top, line.right, line.bottom);
    if (textRect.left < textRect.right)
      dc->DrawText(GetLineDescription(k, paint), &textRect,
                   DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  dc->SelectObject(oldFont);
}

void CMonthCell::drawOverflowArrow(CDC* dc) const {
  const int t = m_rect.top;
  const int r = m_rect.right;
  // A down arrow in the top-right corner: a stem from r - 10 to r - 6, and a head from r - 12 to r
  // - 4 meeting at r - 8, 11 pixels below the top.
  const POINT arrow[8] = {{r - 10, t + 3}, {r - 10, t + 7}, {r - 12, t + 7}, {r - 8, t + 11},
                          {r - 8, t + 11}, {r - 4, t + 7},  {r - 6, t + 7},  {r - 6, t + 3}};
  const COLORREF colour = textOf(IsOtherMonth() ? kOtherCellFill : kStrip);
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Polygon(arrow, 8);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}
