/*
 * Draws the Date Book's printed pages. The page header shows either the base header's title and
 * range labels or, on month pages, only the month name, and the footer adds the user's name on
 * month pages. Each entry is a record item made of a date group header, a time-and-description
 * line and a note. A record item fills its three parts in its constructor, then prints in two
 * passes, measuring all its lines before drawing any, so an entry that does not fit prints none of
 * its lines.
 */
#include "agendo/dialogs/DatePrintItems.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "agendo/dialogs/DialogResources.h"
#include "outside/tuvocmn/LanguageLibrary.h"

namespace {

CIntlTime localTime(__int64 time) {
  return CIntlTime(CTimeTz(time));
}

// "9:00 AM" -> "9:00a"; "14:00" stays.
std::string shortClock(__int64 time) {
  // Steps: every space goes, the text is lowercased, then everything from the first 'm' on is cut,
  // which drops the "m" of "am"/"pm" and keeps the a or p.
  std::string text = static_cast<LPCSTR>(localTime(time).FormatTime());
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  size_t m = text.find('m');
  if (m != std::string::npos) text.erase(m);
  return text;
}

}  // namespace

// ---- Page header --------------------------------------------------------------------------------

CDatePageHeader::CDatePageHeader(CFont* font1, CFont* font2, int monthMode, int addendum, int month, int year)
    : CPageHeader(font1, font2),
      m_monthMode(monthMode),
      m_addendum(addendum),
      m_monthStart(year, month, 1, 0, 0, 0) {}

CString CDatePageHeader::GetTitleText(int flag) {
  // An addendum page carries only the addendum title; otherwise flag 0 gives the print title
  // followed by the user's name, and any other flag gives the user's name alone.
  if (m_addendum) return LoadDialogString(IDS_PRINT_ADDENDUM);
  CString text = flag == 0 ? LoadDialogString(IDS_PRINT_TITLE) : CString();
  return text + GetUserNameString();
}

CString CDatePageHeader::GetSubtitleText(int brief) {
  // Month mode is checked before addendum, so a header with both flags set returns this fixed
  // text.
  if (m_monthMode) return "Month Year";
  // The full subtitle of an addendum page is the month picture applied to the first of its month;
  // the brief form falls through to the range labels.
  if (m_addendum && brief != 1) return m_monthStart.FormatDate(LoadDialogString(IDS_PRINT_MONTH_PICTURE));
  CString text = brief == 1 ? m_strFirstLabelBrief : m_strFirstLabel;
  const CString& last = brief == 1 ? m_strLastLabelBrief : m_strLastLabel;
  // The last label is joined only when the full last label is set and the chosen last label
  // differs from the first, so a one-day range shows a single date.
  if (!m_strLastLabel.IsEmpty() && last != text) text += " - " + last;
  return text;
}

LONG CDatePageHeader::Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) {
  // List pages and addendum pages keep the base header; only a month page draws the single centred
  // month line below.
  if (!m_monthMode || m_addendum) return CPageHeader::Print(pDC, rect, remaining, measureOnly);
  CString title = m_monthStart.FormatDate(LoadDialogString(IDS_PRINT_MONTH_PICTURE));
  CFont* oldFont = pDC->SelectObject(m_pFont1);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  LONG result = kPrintFitted;
  // The band is one line of the title font; if that is the whole rect or more, nothing is drawn
  // and the header reports it did not fit.
  if (tm.tmHeight >= rect.Height()) {
    result = kPrintDidNotFit;
  } else {
    CRect band(rect.left, rect.top, rect.right, rect.top + tm.tmHeight);
    // The rect shrinks past the band plus one unit even when only measuring, so a measuring pass
    // reports the same space left as a drawing pass.
    rect.top = band.bottom + 1;
    if (!measureOnly) pDC->DrawText(title, band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(oldFont);
  remaining = rect;
  return result;
}

// ---- Page footer --------------------------------------------------------------------------------

LONG CDatePageFooter::Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) {
  // The base footer may move rect; the user's name is drawn against the footer area as it was
  // before that.
  CRect before = rect;
  LONG result = CPageFooter::Print(pDC, rect, remaining, measureOnly);
  if (result == kPrintFitted && !measureOnly && m_monthMode) {
    CFont* oldFont = pDC->SelectObject(m_pFont);
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(CPageHeader::GetUserNameString(), before,
                  DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
  }
  return result;
}

// ---- Time and description line ------------------------------------------------------------------

LONG CDateHeaderItem::Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) {
  LONG result = CRecHeaderPrintItem::Print(pDC, rect, remaining, measureOnly);
  // Only a fitted, drawn, untimed line gets the marker; timed lines show their time label instead.
  if (result != kPrintFitted || measureOnly || !m_untimed) return result;
  CFont* oldFont = pDC->SelectObject(GetLabelFont());
  CGdiObject* oldPen = pDC->SelectStockObject(BLACK_PEN);
  CGdiObject* oldBrush = pDC->SelectStockObject(BLACK_BRUSH);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  const CRect& label = GetLabelRect();
  int cx = label.left + (label.right - label.left) / 2;
  // c is a third of the label height, so the diamond spans the label's upper two thirds: a 30-unit
  // label gives c = 10 and a diamond from top to top + 20, half an average character wide on each
  // side of the centre.
  int c = (2 * (label.bottom - label.top)) / 6;
  int w = tm.tmAveCharWidth / 2;
  POINT diamond[] = {
      {cx, label.top}, {cx + w, label.top + c}, {cx, label.top + 2 * c}, {cx - w, label.top + c}};
  pDC->Polygon(diamond, 4);
  pDC->SelectObject(oldBrush);
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldFont);
  return result;
}

int CDateHeaderItem::GetIndentationInfo(CDC* pDC, int& a, int& b, int& c) {
  int dpi = pDC->GetDeviceCaps(LOGPIXELSX);
  a = 0;
  // Device units from the horizontal resolution: at 600 dpi b = 637 and c = 675, i.e. 17/16 and
  // 9/8 inch rounded down.
  b = dpi * 17 / 16;
  c = dpi * 9 / 8;
  return 0;
}

// ---- Record item --------------------------------------------------------------------------------

CDateRecordPrintItem::CDateRecordPrintItem(CFont* font, CFont* font2, CFont* groupFont,
                                           const DatePrintEntry& entry, const DatePrintEntry* previous,
                                           int printNotes)
    : CRecordPrintItem(font, font2, groupFont),
      m_entry(entry),
      m_group(groupFont),
      m_header(font, font2),
      m_note(font, font2, 1, FALSE, TRUE),
      m_printNotes(printNotes) {
  // Order matters: SetHeaderItem may clear m_printNotes, which the initializer list has already
  // set from printNotes.
  SetGroupHeader(previous);
  SetHeaderItem();
  SetNoteItem();
}

CString CDateRecordPrintItem::TimeLabel(__int64 start, __int64 end) {
  return CString((shortClock(start) + " - " + shortClock(end) + ":").c_str());
}

void CDateRecordPrintItem::SetGroupHeader(const DatePrintEntry* previous) {
  CTimeTz day(m_entry.start);
  // With no previous entry the day is compared with that of time 0, so the first entry gets a date
  // header unless it falls on that same day.
  CTimeTz before(previous ? previous->start : 0);
  m_groupStart = day.GetYear() != before.GetYear() || day.GetMonth() != before.GetMonth() ||
                 day.GetDay() != before.GetDay();
  if (!m_groupStart) return;
  CString brief = localTime(m_entry.start).FormatDate(CIntlTime::kShortDate);
  CString weekday = CIntlTime::GetDayName(day.GetDayOfWeek(), 0);
  // Japanese puts the date before the weekday; the brief header text is the short date alone.
  m_group.SetHeaderText(IsLanguageJapanese() ? brief + " " + weekday : weekday + " " + brief);
  m_group.SetHeaderTextBrief(brief);
}

void CDateRecordPrintItem::SetHeaderItem() {
  CString label;
  if (m_entry.untimed)
    m_header.SetUntimed(TRUE);
  else
    label = TimeLabel(m_entry.start, m_entry.start + m_entry.duration);
  CString data;
  if (m_entry.description.IsEmpty()) {
    // The note stands in for the description and is not printed a second time.
    if (!m_entry.note.IsEmpty()) data = m_entry.note;
    // Cleared whether or not a note exists, so Lines never adds a note line for an entry without a
    // description.
    m_printNotes = FALSE;
  } else {
    data = m_entry.description;
    // The location follows in parentheses, and a timed entry's zone name goes on a second line;
    // untimed entries never show a zone.
    if (!m_entry.location.IsEmpty()) data += " (" + m_entry.location + ") ";
    if (!m_entry.untimed && !m_entry.zone.IsEmpty()) data += "\r\n" + m_entry.zone;
  }
  m_header.SetLabel(label);
  m_header.SetData(data);
}

void CDateRecordPrintItem::SetNoteItem() {
  m_note.SetLabel(LoadDialogString(IDS_NOTE_HEADER));
  m_note.SetData(m_entry.note);
}

LONG CDateRecordPrintItem::Lines(CDC* pDC, CRect& rect, bool measure) {
  auto line = [&](CPrintItem& item) {
    CRect remaining;
    // One helper serves both passes, so measuring and drawing walk exactly the same sequence of
    // parts.
    return measure ? item.Measure(pDC, rect, remaining) : item.Print(pDC, rect, remaining, 0);
  };
  // A note that broke over a page continues alone on the next one, without repeating the group
  // header or the time line.
  if (m_note.IsContinued()) return line(m_note);
  if (m_groupStart) {
    // A new day begins with a blank line and its date header; if either does not fit, the whole
    // item reports it did not fit.
    if (AddBlankLine(pDC, rect) == kPrintDidNotFit) return kPrintDidNotFit;
    if (line(m_group) == kPrintDidNotFit) return kPrintDidNotFit;
  }
  LONG result = line(m_header);
  // An event without a note prints no empty note line.
  if (result == kPrintDidNotFit || !m_printNotes || m_entry.note.IsEmpty()) return result;
  return line(m_note);
}

LONG CDateRecordPrintItem::Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) {
  // A zero-height rect has no room for even one line.
  if (rect.top == rect.bottom) return kPrintDidNotFit;
  CRecordPrintItem::Print(pDC, rect, remaining, measureOnly);
  // The result of the base call is ignored; the measuring pass decides, and when it fits, rect is
  // taken back from m_rcItem before the drawing pass.
  LONG result = Lines(pDC, rect, true);
  if (result != kPrintDidNotFit && !measureOnly) {
    rect = m_rcItem;
    result = Lines(pDC, rect, false);
  }
  remaining = rect;
  return result;
}

LONG CDateRecordPrintItem::PrintItem(CDC* pDC, CRect& rect) {
  // Draws without checking the result and always reports a fit.
  Lines(pDC, rect, false);
  return kPrintFitted;
}
