/*
 * Fills the details card for one To Do record. ShowRecord clears the card, then stops if there is
 * no record, or shows the masked card for a private record while masking is on. Otherwise it sets
 * the heading, the "n of m" title and the first category, adds labelled rows in display order
 * (empty-label calls act as spacer rows) and the note, then calls FormatCard.
 */
#include "tasklist/views/CTodoCard.h"

#include <vector>

#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "tasklist/views/TodoViewResource.h"

namespace {

// The overdue colour of the list's theme (element 28); 0, the normal colour, when there is none.
COLORREF overdueColour() {
  COLORREF fill = 0, line = 0, text = 0, accent = 0;
  return GetUiColor(28, &fill, &line, &text, &accent) == 0 ? text : 0;
}

// Each category name is followed by CRLF, so categories A and B give "A\r\nB\r\n", and a record
// with none gives an empty string.
CString categoryNames(CTodoRecord& record) {
  CString names;
  const std::vector<int> ids = record.GetCatMemberField().ids();
  for (int id : ids) {
    CString name;
    record.GetCatNameByID(id, name);
    names += name + "\r\n";
  }
  return names;
}

}  // namespace

BOOL CTodoCard::CreateCard(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CTuvoUICard::Create(nullptr, "", style, rect, parent, id, nullptr, 0);
}

int CTodoCard::ShowRecord(CTodoRecord* record, CTodoTable* /*table*/, int itemIndex, int itemCount,
                          BOOL masked) {
  // Clearing first means each early return below leaves an empty card rather than the previous
  // record's fields.
  ClearCardData();
  if (!record) return 1;
  if (masked && record->IsTrue(eTodoPrivate)) {
    MaskCard();
    return 1;
  }
  CString description;
  record->GetField(eTodoDescription, description);
  SetCardHeading(description);
  m_bRecordShown = TRUE;
  CString title;
  // itemIndex is zero-based, so the first list item of 12 shows as 1 of 12.
  title.Format(LoadViewString(IDS_TODOVIEW_CARD_TITLE), itemIndex + 1, itemCount);
  SetCardTitle(title);
  CString category;
  record->GetFirstCatName(category);
  SetCardCategory(category);

  const BOOL completed = record->IsTrue(eTodoCompleted);
  if (completed) {
    SetCardLabeledField(LoadViewString(IDS_TODOVIEW_COMPLETED), "", kLabelOnly, 0);
    SetCardLabeledField("", "", kNormal, 0);
  }
  const __int64 due = record->GetDueDate();
  CString dueText = LoadViewString(IDS_TODOVIEW_NONE);
  int dueStyle = kNormal;
  COLORREF dueColour = 0;
  if (due != kNoDueDate) {
    dueText = CIntlTime(CTimeTz(due, "GMT")).FormatDate(CIntlTime::kLongDate);
    // Only an open record gets the overdue colour; a completed record keeps normal text even after
    // its due date.
    if (IsOverdue(due) && !completed) {
      dueStyle = kColoured;
      dueColour = overdueColour();
    }
  }
  SetCardLabeledField(MakeTodoLabel(IDS_TODOVIEW_DUE_DATE), dueText, dueStyle, dueColour);
  CString priority;
  priority.Format("%d", record->GetPriority());
  SetCardLabeledField(MakeTodoLabel(IDS_TODOVIEW_PRIORITY), priority, kNormal, 0);
  SetCardLabeledField("", "", kNormal, 0);

  CString label, names;
  // The category row is always added; when the first member lookup returns 0, its label and names
  // stay empty.
  if (record->GetCatMemberField().GetFirst() != 0) {
    label = skarn::tuvoui::loadString(IDS_TUVOUI_CATEGORY_LABEL);
    names = categoryNames(*record);
  }
  SetCardLabeledField(label, names, kNormal, 0);

  CString note;
  record->GetField(eTodoNote, note);
  if (!note.IsEmpty()) SetCardNote(note);
  m_bPrivateMarker = record->IsTrue(eTodoPrivate);
  FormatCard();
  if (m_hWnd) InvalidateRect(nullptr, TRUE);
  return 1;
}
