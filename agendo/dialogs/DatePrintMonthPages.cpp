// The month pages of a month-format print job and the addenda that follow them.
#include <algorithm>
#include <string>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/dialogs/DatePrintJob.h"
#include "agendo/dialogs/DialogResources.h"
#include "outside/tuvoui/CCalendar.h"
#include "outside/tuvoutility/CIntlTime.h"

namespace {

int lineHeight(CDC* pDC, CFont* font) {
  // Selects the font only long enough to read its height, then restores the previous one.
  CFont* old = pDC->SelectObject(font);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  pDC->SelectObject(old);
  return tm.tmHeight;
}

int textWidth(CDC* pDC, const CString& text) {
  SIZE size{};
  ::GetTextExtentPoint32(pDC->GetSafeHdc(), text, text.GetLength(), &size);
  return size.cx;
}

CString trimLeft(const CString& text) {
  std::string s = text.GetString();
  // An all-space text has no non-space character; the min with the size then erases everything.
  s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
  return s.c_str();
}

// "9:00" or "9"; "09:00" or "09" with a 24-hour clock.
std::string clockText(const CTimeTz& t, BOOL dropWholeHours) {
  std::string text;
  if (CIntlTime::Is24HrFormat()) {
    // A 24-hour clock uses the locale's own time format; a 12-hour one is built here with no am/pm
    // mark: hours 0 and 12 show as 12, and 13:05 shows as "1:05".
    text = static_cast<LPCSTR>(CIntlTime(t).FormatTime());
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", t.GetHour() % 12 == 0 ? 12 : t.GetHour() % 12, t.GetMinute());
    text = buf;
  }
  // Only a ":00" ending is dropped: "9:00" becomes "9", "9:30" stays.
  if (dropWholeHours && text.size() > 3 && text.compare(text.size() - 3, 3, ":00") == 0)
    text.resize(text.size() - 3);
  return text;
}

bool sameDay(__int64 time, int day, int month, int year) {
  CTimeTz t(time);
  return t.GetDay() == day && t.GetMonth() == month && t.GetYear() == year;
}

}  // namespace

CString CDatePrintJob::ShortTimeRange(const DatePrintEntry& entry, BOOL dropWholeHours) {
  // An untimed entry shows only the star and no times.
  if (entry.untimed) return "*";
  CTimeTz start(entry.start), end(entry.start + entry.duration);
  std::string text = clockText(start, dropWholeHours) + "-" + clockText(end, dropWholeHours);
  // One suffix for the whole range, taken from the end hour: 11:00 to 13:00 gives "11-1p", 9:00 to
  // 10:30 gives "9-10:30a".
  if (!CIntlTime::Is24HrFormat()) text += end.GetHour() < 12 ? "a" : "p";
  return text.c_str();
}

void CDatePrintJob::PrintCellLine(CTuvoUICompView& view, CDC* pDC, CRect line, CString& text, BOOL first) {
  std::string rest = text.GetString();
  // The first printed line of an entry starts with its time range: text up to and including the
  // first space is drawn in font 4, and the rest starts after its measured width.
  if (first) {
    size_t space = rest.find(' ');
    CString prefix = rest.substr(0, space == std::string::npos ? rest.size() : space + 1).c_str();
    rest.erase(0, space == std::string::npos ? rest.size() : space + 1);
    CFont* old = pDC->SelectObject(view.GetPrintFont(4));
    pDC->DrawText(prefix, line, DT_SINGLELINE | DT_NOPREFIX);
    // line is a copy, so moving its left edge affects only this call.
    line.left += textWidth(pDC, prefix);
    pDC->SelectObject(old);
  }
  CFont* old = pDC->SelectObject(view.GetPrintFont(3));
  rest = trimLeft(rest.c_str()).GetString();
  // Whole words while they fit; the carry-over is the rest.
  std::string shown = rest, carry;
  // Words come off the end one at a time into carry until the rest fits: for a "Team meeting room"
  // that is one word too wide, "Team meeting" is shown and "room" carried.
  while (!shown.empty() && textWidth(pDC, shown.c_str()) > line.Width()) {
    size_t space = shown.find_last_of(' ');
    std::string word = space == std::string::npos ? shown : shown.substr(space + 1);
    carry = word + (carry.empty() ? "" : " " + carry);
    shown = space == std::string::npos ? std::string() : shown.substr(0, space);
    shown.erase(shown.find_last_not_of(' ') + 1);
  }
  if (shown.empty() && !carry.empty()) {
    // A single word wider than the line: its first characters and "...".
    size_t space = carry.find(' ');
    std::string word = carry.substr(0, space);
    carry = space == std::string::npos ? std::string() : carry.substr(space + 1);
    // Characters come off until the word plus "..." fits; if nothing fits, "..." alone is drawn.
    while (!word.empty() && textWidth(pDC, (word + "...").c_str()) > line.Width()) {
      word.pop_back();
      // Keep a double-byte character whole: a lead byte left alone goes too.
      if (!word.empty() && IsDBCSLeadByte(static_cast<BYTE>(word.back()))) word.pop_back();
    }
    shown = word + "...";
  }
  pDC->DrawText(CString(shown.c_str()), line, DT_SINGLELINE | DT_NOPREFIX);
  pDC->SelectObject(old);
  // The caller loops on text: empty means the whole part has been printed.
  text = trimLeft(carry.c_str());
}

BOOL CDatePrintJob::IsMark(const CTuvoUICompView& view, int position) const {
  // Checked against both the index list and the marks list before indexing.
  return position >= 0 && position < static_cast<int>(view.m_printIndex.size()) &&
         static_cast<size_t>(position) < m_marks.size() && m_marks[static_cast<size_t>(position)];
}

BOOL CDatePrintJob::IsEntryAt(const CTuvoUICompView& view, int position) const {
  // Marks and kNoEntry slots stop the month cells' walk, so a cell never draws an overflow entry
  // or runs past the last real entry.
  return position < static_cast<int>(view.m_printIndex.size()) && !IsMark(view, position) &&
         view.m_printIndex[static_cast<size_t>(position)] != kNoEntry;
}

void CDatePrintJob::DrawMonthDayCell(CTuvoUICompView& view, CDC* pDC, const CRect& cell, int day, int month,
                                     int year, BOOL inMonth) {
  // Days of the neighbouring months are filled grey and print no entries.
  CBrush fill(inMonth ? RGB(255, 255, 255) : RGB(220, 220, 220));
  CBrush* oldBrush = pDC->SelectObject(&fill);
  // The +1 on right and bottom takes the cell's last row and column into the outline.
  pDC->Rectangle(cell.left, cell.top, cell.right + 1, cell.bottom + 1);
  pDC->SelectObject(oldBrush);

  CRect inner(cell.left + 12, cell.top + 4, cell.right - 12, cell.bottom - 4);
  CTimeTz now(CIntlTime().GetTime());
  // Today is decided by the clock at print time, not by the printed range, and switches the day
  // number to font 7.
  BOOL today = now.GetDay() == day && now.GetMonth() == month && now.GetYear() == year;
  CFont* oldFont = pDC->SelectObject(view.GetPrintFont(today ? 7 : 6));
  CString number;
  number.Format("%d", day);
  pDC->DrawText(number, inner, DT_RIGHT | DT_NOPREFIX);
  int top = inner.top + lineHeight(pDC, view.GetPrintFont(today ? 7 : 6));
  pDC->SelectObject(oldFont);
  if (!inMonth) return;

  const int t = lineHeight(pDC, view.GetPrintFont(4));
  BOOL ranOut = FALSE;
  // The cursor walks the sorted list in step with the cells, which are drawn in date order; it
  // stops at the first entry of another day, a mark or kNoEntry.
  while (IsEntryAt(view, view.m_nPrintPos)) {
    const DatePrintEntry& e = m_entries.at(view.m_printIndex[static_cast<size_t>(view.m_nPrintPos)]);
    if (!sameDay(e.start, day, month, year)) break;
    CString text = ShortTimeRange(e, TRUE) + " " + e.description;
    BOOL first = TRUE;
    // The entry's lines, one printed line at a time, while a line is left after the one printed.
    std::string all = text.GetString();
    size_t from = 0;
    // Each pass prints one CR/LF-separated part of the entry, line by line, while another full
    // line fits above the cell's bottom.
    while (from <= all.size() && top + t < inner.bottom) {
      size_t br = all.find_first_of("\r\n", from);
      CString part = all.substr(from, br == std::string::npos ? std::string::npos : br - from).c_str();
      while (top + t < inner.bottom) {
        PrintCellLine(view, pDC, CRect(inner.left, top, inner.right, top + t), part, first);
        first = FALSE;
        top += t;
        // An emptied part is done; a part still holding text when space ran out is cut.
        if (part.IsEmpty()) break;
      }
      if (!part.IsEmpty()) break;
      if (br == std::string::npos) {
        // from past the end is the signal that every part was printed.
        from = all.size() + 1;
        break;
      }
      // A run of CR and LF characters counts as one break, so a blank line inside the text prints
      // nothing.
      from = all.find_first_not_of("\r\n", br);
      if (from == std::string::npos) from = all.size() + 1;
    }
    BOOL printedAll = from > all.size();
    // The cursor moves on only past entries printed whole with room for another line; any other
    // entry stays at the cursor.
    if (!printedAll || top + t >= inner.bottom) {
      ranOut = TRUE;  // this entry, cut or exactly filling the cell, is listed again in the addendum
      break;
    }
    ++view.m_nPrintPos;
  }
  if (!ranOut) return;

  CString more = LoadDialogString(IDS_PRINT_MORE);
  oldFont = pDC->SelectObject(view.GetPrintFont(4));
  CRect measure(0, 0, 0, 0);
  // DT_CALCRECT only sizes the "more" text; the box is that wide and one small-font line high, in
  // the cell's lower right corner.
  pDC->DrawText(more, measure, DT_CALCRECT | DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  CRect box(cell.right - measure.Width(), cell.bottom - t, cell.right, cell.bottom);
  pDC->Rectangle(box.left, box.top, box.right + 1, box.bottom + 1);
  pDC->DrawText(more, box, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  pDC->SelectObject(oldFont);
  // The rest of the day goes to the addendum: marks after the end of the list.
  while (IsEntryAt(view, view.m_nPrintPos)) {
    UINT index = view.m_printIndex[static_cast<size_t>(view.m_nPrintPos)];
    if (!sameDay(m_entries.at(index).start, day, month, year)) break;
    view.m_printIndex.push_back(index);
    m_marks.push_back(true);
    ++view.m_nPrintPos;
  }
}

void CDatePrintJob::PrintMonthPage(CTuvoUICompView& view, CDC* pDC, CRect& body) {
  // The calendar gives a six-week grid for the job's current month and week start; its row 0
  // supplies the weekday names.
  CCalendar calendar(m_month, m_year, g_nWeekStart);
  CFont* oldFont = pDC->SelectObject(view.GetPrintFont(3));
  int h = lineHeight(pDC, view.GetPrintFont(3));
  // The weekday row is one and a half lines of font 3: a 40-unit line gives 60.
  h += h / 2;
  int w = body.Width() / 7;
  for (int i = 0; i < 7; ++i) {
    int y = 0, m = 0, d = 0;
    calendar.GetDayAt(i, y, m, d);
    CString name = CIntlTime(y, m, d, 0, 0, 0).FormatDate("dddd");
    CRect rect(body.left + i * w, body.top, body.left + i * w + w - 1, body.top + h);
    pDC->DrawText(name, rect, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  int g = body.top + h + 1;
  // Rows share the body below the weekday row; the last row runs to the bottom to take the
  // rounding left over, and each cell stops one unit short of the next.
  int r = (body.bottom - g) / 6;
  CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
  CPen* oldPen = pDC->SelectObject(&pen);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->SelectObject(view.GetPrintFont(7));
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 7; ++i) {
      CRect cell(body.left + i * w, g + j * r, body.left + i * w + w - 1,
                 j == 5 ? body.bottom : g + (j + 1) * r - 1);
      int y = 0, m = 0, d = 0;
      calendar.GetDayAt(7 * j + i, y, m, d);
      // Cells are drawn left to right, top to bottom, so the entry cursor meets days in date
      // order.
      DrawMonthDayCell(view, pDC, cell, d, m, y, m == m_month);
    }
  }
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldFont);
  // The month page takes the whole body, leaving no room on it for anything else.
  body.top = body.bottom;

  // Entries of the month left in the list (past its last cell) go on with the next month; the
  // marks made by full cells are listed next, on addendum pages.
  m_resumePosition = view.m_nPrintPos;
  // Marks are searched from the saved count, where appended marks begin; the min keeps the start
  // inside m_marks.
  auto firstMark =
      std::find(m_marks.begin() + std::min<size_t>(m_savedCount, m_marks.size()), m_marks.end(), true);
  BOOL lastMonth = m_settings.months < 2;
  if (firstMark != m_marks.end()) {
    // The addendum lists from the first mark as a plain list, under a header naming this month.
    view.m_nPrintPos = static_cast<int>(firstMark - m_marks.begin());
    std::fill(firstMark, m_marks.end(), false);  // listed now as plain entries
    m_settings.addendum = 1;
    m_settings.monthFormat = 0;
    m_addendumMonth = m_month;
    m_addendumYear = m_year;
  } else if (lastMonth) {
    view.m_nPrintPos = static_cast<int>(view.m_printIndex.size());  // the job ends with this page
  }
  if (lastMonth) {
    // The job's last month sets m_restart, which stops PrintRecords from returning to month format
    // and makes the next header reload the month from the range start.
    m_restart = TRUE;
    m_settings.months = std::max(m_settings.months - 1, 0);
  } else {
    m_settings.months -= 1;
    // Month 12 rolls over to month 1 of the next year.
    if (++m_month > 12) {
      m_month = 1;
      ++m_year;
    }
  }
}

void CDatePrintJob::PrintRecords(CTuvoUICompView& view, CDC* pDC, CRect& body) {
  // A month page prints its grid and returns at once; the base list printing runs only for list
  // and addendum pages.
  if (m_settings.monthFormat) {
    PrintMonthPage(view, pDC, body);
    return;
  }
  // The qualified call runs CTuvoUICompView's own list printing.
  view.CTuvoUICompView::PrintRecords(pDC, body);
  // An addendum that is done hands over to the next month, on the next page.
  if (m_settings.addendum && view.m_nPrintPos >= static_cast<int>(view.m_printIndex.size()) &&
      m_settings.months > 0 && !m_restart) {
    view.m_nPrintPos = m_resumePosition;
    view.m_printIndex.resize(m_savedCount);
    m_marks.assign(m_savedCount, false);
    m_settings.addendum = 0;
    m_settings.monthFormat = 1;
  }
}
