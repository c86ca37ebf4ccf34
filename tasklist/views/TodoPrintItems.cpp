/*
 * Builds the printed To Do list. Each record item copies the priority, due date and first category
 * of its record and of the record before it, and from these decides whether a group header opens
 * the item. Lines drives measuring and printing through one order of lines, so Print can measure
 * first and print only what fits. The check line draws its box after the base has printed the
 * text, and field lines add their own indent to the base's.
 */
#include "tasklist/views/TodoPrintItems.h"

#include <algorithm>

#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "tasklist/views/TodoViewResource.h"

// ---- Page header --------------------------------------------------------------------------------

CString CTodoPageHeader::GetTitleText(int flag) {
  // With flag 0 the title is the view's title string followed by the user name; any other flag
  // gives only the name.
  CString title = flag == 0 ? LoadViewString(IDS_TODOVIEW_PRINT_TITLE) : CString();
  return title + GetUserNameString();
}

CString CTodoPageHeader::GetSubtitleText(int brief) {
  CString subtitle = m_strCategory;
  // With brief 0, category "Work" gives "Work Items"; otherwise just "Work".
  if (brief == 0) subtitle += " " + LoadViewString(IDS_TODOVIEW_ITEMS);
  return subtitle;
}

// ---- Check line ---------------------------------------------------------------------------------

LONG CTodoCheckItem::Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) {
  // Kept before the base call, which takes rect by reference, so the box is placed where the line
  // began.
  const CRect line = rect;
  LONG result = CRecHeaderPrintItem::Print(pDC, rect, remaining, measureOnly);
  // The box is drawn only on a real print whose text fitted.
  if (result != kPrintFitted || measureOnly) return result;
  // A square of two thirds of the line's height at the rectangle's left edge, on the first line.
  CFont* oldFont = pDC->SelectObject(GetLabelFont());
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  // For an ascent of 40 units the side is 30, and top is 6 below the line's top, which centres the
  // box in the ascent.
  const int side = std::max(4, static_cast<int>(tm.tmAscent * 3 / 4));
  const int top = line.top + (tm.tmAscent - side) / 2 + 1;
  m_rcBox = CRect(line.left, top, line.left + side, top + side);
  // A side of 30 gives a pen of 3; the tick uses twice that.
  const int pen = std::max(1, side / 10);
  CPen outline(PS_SOLID, pen, RGB(0, 0, 0));
  CPen* oldPen = pDC->SelectObject(&outline);
  CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
  pDC->Rectangle(m_rcBox);
  if (m_bCompleted) {
    // The tick: from the left middle down to the bottom third, then up to the top right.
    CPen tick(PS_SOLID, pen * 2, RGB(0, 0, 0));
    pDC->SelectObject(&tick);
    pDC->MoveTo(m_rcBox.left + side / 5, m_rcBox.top + side / 2);
    pDC->LineTo(m_rcBox.left + side * 2 / 5, m_rcBox.bottom - side / 5);
    pDC->LineTo(m_rcBox.right - side / 6, m_rcBox.top + side / 6);
    // The outline pen goes back in before `tick` is destroyed at the end of the block, so no
    // destroyed pen stays selected.
    pDC->SelectObject(&outline);
  }
  pDC->SelectObject(oldBrush);
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldFont);
  return result;
}

int CTodoCheckItem::GetIndentationInfo(CDC* pDC, int& a, int& b, int& c) {
  CRecHeaderPrintItem::GetIndentationInfo(pDC, a, b, c);
  // A 3/16 inch shift in device pixels, for example 112 at 600 dpi. It is added to a and c but not
  // to b.
  const int growth = pDC->GetDeviceCaps(LOGPIXELSX) * 3 / 16;
  a += growth;
  c += growth;
  return growth;
}

int CTodoFieldItem::GetIndentationInfo(CDC* pDC, int& a, int& b, int& c) {
  CRecFieldPrintItem::GetIndentationInfo(pDC, a, b, c);
  // A 1/8 inch shift: 75 pixels at 600 dpi.
  const int growth = pDC->GetDeviceCaps(LOGPIXELSX) / 8;
  a += growth;
  c += growth;
  return growth;
}

// ---- Record item --------------------------------------------------------------------------------

namespace {

// Today's local date at 00:00 taken as GMT, as due dates are kept.
__int64 todayAsGmt() {
  CTimeTz now(CIntlTime().GetTime());
  return CTimeTz(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0, "GMT").GetTime();
}

int firstCategoryOf(CTodoRecord* record) {
  return record->GetCatMemberField().GetFirst();
}

}  // namespace

CTodoRecordPrintItem::Values CTodoRecordPrintItem::valuesOf(CTodoRecord* record) {
  return Values{record->GetPriority(), record->GetDueDate(), firstCategoryOf(record)};
}

CTodoRecordPrintItem::CTodoRecordPrintItem(CFont* font, CFont* font2, CFont* groupFont, CTodoRecord* record,
                                           CTodoRecord* previous, BOOL printPriority, BOOL printDueDate,
                                           BOOL printNotes, int sortOrder, const CString& categories)
    : CRecordPrintItem(font, font2, groupFont),
      m_values(valuesOf(record)),
      m_group(groupFont),
      m_check(font, font2),
      m_priority(font, font2, FALSE),
      m_dueDate(font, font2, FALSE),
      m_category(font, font2, FALSE),
      m_note(font, font2, TRUE),
      m_strCategories(categories),
      m_bPrintPriority(printPriority),
      m_bPrintDueDate(printDueDate),
      m_bPrintNotes(printNotes),
      m_nSortOrder(sortOrder) {
  Values before;
  if (previous) before = valuesOf(previous);
  // A null previous marks the first item, which SetGroupHeader compares against zero values.
  SetGroupHeader(previous ? &before : nullptr);

  record->GetField(eTodoDescription, m_strDescription);
  m_check.SetData(m_strDescription);
  m_check.SetCompleted(record->IsTrue(eTodoCompleted));

  CString priority;
  priority.Format("%d", m_values.priority);
  m_priority.SetLabel(MakeTodoLabel(IDS_TODOVIEW_PRIORITY));
  m_priority.SetData(priority);

  m_dueDate.SetLabel(MakeTodoLabel(IDS_TODOVIEW_DUE_DATE));
  // kNoDueDate prints the None string; any other value is a GMT time shown as a short date.
  m_dueDate.SetData(m_values.due == kNoDueDate
                        ? LoadViewString(IDS_TODOVIEW_NONE)
                        : CIntlTime(CTimeTz(m_values.due, "GMT")).FormatDate(CIntlTime::kShortDate));

  if (m_strCategories.IsEmpty()) {
    // An empty category list leaves the category line unprinted; m_bCategoryPresent otherwise
    // stays TRUE.
    m_bCategoryPresent = FALSE;
  } else {
    m_category.SetLabel(MakeTodoLabel(IDS_TODOVIEW_CATEGORY));
    m_category.SetData(m_strCategories);
  }

  record->GetField(eTodoNote, m_strNote);
  m_note.SetLabel(MakeTodoLabel(IDS_TODOVIEW_NOTE));
  m_note.SetData(m_strNote);
}

void CTodoRecordPrintItem::SetGroupHeader(const Values* previous) {
  m_bGroupStart = FALSE;
  CString text;
  // Sort order 0 groups by priority under a header such as "Priority 2". A new group opens
  // whenever the priority differs from the previous item's.
  if (m_nSortOrder == 0 && m_bPrintPriority) {
    if (m_values.priority != (previous ? previous->priority : 0)) {
      text.Format("%s %d", LoadViewString(IDS_TODOVIEW_PRIORITY).GetString(), m_values.priority);
      m_bGroupStart = TRUE;
    }
  } else if (m_nSortOrder == 1 && m_bPrintDueDate) {
    const __int64 today = todayAsGmt();
    const __int64 before = previous ? previous->due : 0;
    // Sort order 1 groups by due date. Undated items open their group unless the previous item was
    // undated too.
    if (m_values.due == kNoDueDate) {
      if (!(previous && previous->due == kNoDueDate)) {
        text = LoadViewString(IDS_TODOVIEW_NOT_DATED);
        m_bGroupStart = TRUE;
      }
    } else if (m_values.due < today) {
      text = LoadViewString(IDS_TODOVIEW_PAST_DUE);
      // Past-due items open their group only on the first item of the list.
      m_bGroupStart = previous == nullptr;
    } else if (m_values.due == today) {
      text = LoadViewString(IDS_TODOVIEW_DUE_TODAY);
      // Due today opens a group when the previous due date was earlier; for the first item the
      // comparison is with 0.
      m_bGroupStart = before < today;
    } else {
      text = LoadViewString(IDS_TODOVIEW_DUE_IN_FUTURE);
      // For example, a previous item due today and this one due tomorrow starts the future group.
      m_bGroupStart = before <= today;
    }
  } else if (m_values.firstCategory != (previous ? previous->firstCategory : 0)) {
    // Every other case groups by first category under this record's category text. That includes
    // sort orders 0 and 1 when their field is not printed.
    text = m_strCategories;
    m_bGroupStart = TRUE;
  }
  m_group.SetHeaderText(text);
}

LONG CTodoRecordPrintItem::Lines(CDC* pDC, CRect& rect, bool measure) {
  auto line = [&](CPrintItem& item) {
    CRect remaining;
    return measure ? item.Measure(pDC, rect, remaining) : item.Print(pDC, rect, remaining, 0);
  };
  // When the note is continued, only the note line is measured or printed.
  if (m_note.IsContinued()) return line(m_note);
  LONG result = kPrintFitted;
  // A group begins with a blank line and its header. Each step stops at the first line that does
  // not fit and returns kPrintDidNotFit.
  if (m_bGroupStart) {
    result = AddBlankLine(pDC, rect);
    if (result == kPrintDidNotFit) return result;
    result = line(m_group);
    if (result == kPrintDidNotFit) return result;
  }
  result = line(m_check);
  if (result == kPrintDidNotFit) return result;
  // Under sort order 0 the priority appears in the group headers instead.
  if (m_bPrintPriority && m_nSortOrder != 0) {
    result = line(m_priority);
    if (result == kPrintDidNotFit) return result;
  }
  if (m_bPrintDueDate) {
    result = line(m_dueDate);
    if (result == kPrintDidNotFit) return result;
  }
  // The category line appears only in sort orders 0 and 1, and only when categories were given.
  if ((m_nSortOrder == 0 || m_nSortOrder == 1) && m_bCategoryPresent) {
    result = line(m_category);
    if (result == kPrintDidNotFit) return result;
  }
  if (m_bPrintNotes && !m_strNote.IsEmpty()) result = line(m_note);
  return result;
}

LONG CTodoRecordPrintItem::MeasureLines(CDC* pDC, CRect& rect) {
  return Lines(pDC, rect, true);
}

LONG CTodoRecordPrintItem::PrintLines(CDC* pDC, CRect& rect) {
  return Lines(pDC, rect, false);
}

LONG CTodoRecordPrintItem::Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) {
  if (rect.top >= rect.bottom) return kPrintDidNotFit;
  CRecordPrintItem::Print(pDC, rect, remaining, measureOnly);
  // The lines are measured first. They are printed, starting again from m_rcItem, only when they
  // fit and this is not a measuring pass.
  LONG result = MeasureLines(pDC, rect);
  if (result != kPrintDidNotFit && !measureOnly) {
    rect = m_rcItem;
    result = PrintLines(pDC, rect);
  }
  // remaining is m_rcItem minus the rect the lines left.
  remaining.SubtractRect(m_rcItem, rect);
  return result;
}

LONG CTodoRecordPrintItem::PrintItem(CDC* pDC, CRect& rect) {
  // The print result is dropped and 0 is always returned.
  PrintLines(pDC, rect);
  return 0;
}

// Follows the same conditions and order as Lines, so the two must change together.
std::vector<CString> CTodoRecordPrintItem::LineNames() const {
  std::vector<CString> names;
  if (m_bGroupStart) names.push_back("group " + m_group.GetHeaderText());
  names.push_back("check");
  if (m_bPrintPriority && m_nSortOrder != 0) names.push_back(m_priority.GetLabel());
  if (m_bPrintDueDate) names.push_back(m_dueDate.GetLabel());
  if ((m_nSortOrder == 0 || m_nSortOrder == 1) && m_bCategoryPresent) names.push_back(m_category.GetLabel());
  if (m_bPrintNotes && !m_strNote.IsEmpty()) names.push_back(m_note.GetLabel());
  return names;
}
