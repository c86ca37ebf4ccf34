// The grid's selection of a named record (find and go-to) and of the next and previous event, its
// Edit Event and Change Category commands and the privacy flags the view hands down.
#include <cstdlib>
#include <utility>

#include "agendo/data/CDateEvent.h"
#include "agendo/data/EventSheetEdit.h"
#include "agendo/views/CDatePane.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "sharekit/HostMessages.h"

namespace {

// A flag of the sheet's changes (CDateEvent::ApplySheet): the event moved to another day.
constexpr int kChangedDate = 0x04;
// Posted to the pane after it moves to another date.
constexpr UINT kPaneRefresh = 0x1D74;

// An untimed start is stored at GMT midnight: its day is taken at local midnight.
__int64 shownStart(CDateEvent* event) {
  // A timed start is returned unchanged.
  if (!event->IsUntimed()) return event->m_timeStart;
  const CTimeTz gmt(event->m_timeStart, "GMT");
  // The date read in GMT is rebuilt at 0:00 on the same date, so the event falls on the day it was
  // stored for.
  return CTimeTz(gmt.GetYear(), gmt.GetMonth(), gmt.GetDay(), 0, 0, 0).GetTime();
}

}  // namespace

// Selects the first loaded event of the record, skipping a repeating record whose exceptions
// include the date of time. A timed event is scrolled to its start hour first; the result is FALSE
// when no event matches.
BOOL CEventGrid::SelectRecord(CDbRecord* record, __int64 time) {
  if (!record) return FALSE;
  const DWORD id = record->GetRecordID();
  for (const auto& owned : m_events) {
    CDateEvent* event = owned.get();
    CDateRecord* own = event->GetRecord();
    if (!own || own->GetRecordID() != id) continue;
    if (own->IsRepeatingEvt() && own->IsException(CTimeTz(time, nullptr).GetDateOnly().GetTime())) continue;
    // The old selection is cleared before scrolling, so it is repainted unselected.
    SelectEvent(nullptr, kSelectRedraw);
    if (!event->IsUntimed()) ScrollTo(event->GetStartHour() * m_slotHeight);
    SelectEvent(event, kSelectMark | kSelectRedraw);
    return TRUE;
  }
  return FALSE;
}

// The password is asked for only when private events are masked and this event is private.
BOOL CEventGrid::passesPrivacy(CDateEvent* event) {
  if (!m_maskPrivate || !event->IsPrivate()) return TRUE;
  return PromptForPassword(this, 2);
}

// For a non-repeating record, the first match in column order is returned. For a repeating one, a
// match in the current column wins, and otherwise the first match found is returned.
CDateEvent* CEventGrid::findRecordEvent(DWORD recordId, BOOL repeating) const {
  CDateEvent* first = nullptr;
  for (const auto& column : m_columns)
    for (CDateEvent* event : column->GetEvents()) {
      CDateRecord* record = event->GetRecord();
      if (!record || record->GetRecordID() != recordId) continue;
      if (!repeating || column.get() == m_currentColumn) return event;
      if (!first) first = event;
    }
  return first;
}

BOOL CEventGrid::OpenSheetOnSecondClick(POINT point, DWORD time) {
  // std::exchange clears the flag on every call, so only the click right after the one that opened
  // the edit can count. That click must come within the double-click time and within half the
  // double-click rectangle of the press.
  if (!std::exchange(m_editOpenedByClick, FALSE) || !m_selected ||
      time - m_pressTime > GetDoubleClickTime() ||
      std::abs(point.x - m_pressPoint.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2 ||
      std::abs(point.y - m_pressPoint.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2)
    return FALSE;
  EditSelectedEvent(-1);
  return TRUE;
}

void CEventGrid::EditSelectedEvent(int startPage) {
  if (!m_selected) {
    MessageBox(LoadViewString(6642), nullptr, MB_ICONEXCLAMATION);
    return;
  }
  if (!passesPrivacy(m_selected)) return;
  // The password prompt is a modal step too: the selection is read after it.
  CDateEvent* event = m_selected;
  if (!event) return;
  // -3 stays when there is no pane, and reaches the sheet cast to DWORD.
  int category = -3;
  if (m_pane) m_pane->GetCurrentCategory(&category);
  const BOOL untimed = event->IsUntimed();
  // Saved before the sheet runs, to be used if the event cannot be found again afterwards.
  const RECT box = event->m_rect;
  // The sheet shows a copy: the grid may load its events again while it is open (a reload held
  // for it runs as it closes), and the document may read its table anew.
  EventSheetEdit edit(*event, DWORD(category));
  // The grid's event may be reloaded while the sheet is open, so this pointer is not used again.
  event = nullptr;
  CDatePane* pane = dynamic_cast<CDatePane*>(m_pane);
  const BOOL accepted = edit.Run(startPage, [this] { return m_pane ? m_pane->GetDateTable() : nullptr; });
  // The pane's categories are refreshed when they were edited, even if the sheet was cancelled.
  if (edit.CategoriesEdited() && m_pane) m_pane->RefreshCategories(category);
  // Without a change nothing more happens.
  const int changes = accepted ? edit.Apply(m_pane ? m_pane->GetDateTable() : nullptr) : 0;
  if (changes == 0) return;
  CDateEvent* applied = edit.Applied();
  applied->ShowEditControl(FALSE);

  // After a date change, a start outside the displayed range (its ends count as outside) makes the
  // pane go to that day and refresh, and nothing is selected here.
  if (changes & kChangedDate) {
    __int64 first = 0, last = 0;
    if (pane) pane->GetDisplayedRange(&first, &last);
    const __int64 start = shownStart(applied);
    if (pane && !(start > first && start < last)) {
      const CTimeTz day(start);
      pane->GoToDate(day.GetYear(), day.GetMonth(), day.GetDay(), 0, TRUE);
      pane->PostMessage(kPaneRefresh, 1, 0);
      return;
    }
  }
  // The id and the repeat flag are read before Refresh rebuilds the events.
  const DWORD id = edit.StoredRecordId();
  CDateRecord* record = applied->GetRecord();
  const BOOL repeating = record && record->IsRepeatingEvt();
  Refresh();
  if (pane) pane->SyncSideListCategories();
  // The event is found again among the rebuilt events; otherwise the old box of a timed event is
  // kept in view.
  if (CDateEvent* again = findRecordEvent(id, repeating)) {
    if (!again->IsUntimed()) EnsureVisible(again->m_rect, FALSE);
    SelectEvent(again, kSelectMark | kSelectRedraw);
  } else if (!untimed) {
    EnsureVisible(box, FALSE);
  }
}

// Opens the category dialog with the record's current categories checked, and on OK replaces them
// with the checked ones.
void CEventGrid::ChangeCategory() {
  CDateEvent* event = m_selected;
  if (!event) {
    MessageBox(LoadViewString(6642), nullptr, MB_ICONEXCLAMATION);
    return;
  }
  CDateRecord* record = event->GetRecord();
  CDateTable* table = m_pane ? m_pane->GetDateTable() : nullptr;
  if (!record || !table || !table->GetCategoryManager()) return;
  if (!passesPrivacy(event)) return;
  CString user;
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME, reinterpret_cast<LPARAM>(&user));
  auto* pane = dynamic_cast<CDatePane*>(m_pane);
  CTuvoUICatMgrDlg dialog(table->GetCategoryManager(), table, LoadViewString(6501), user, 0, TRUE,
                          pane ? pane->GetView() : nullptr);
  CDbCatMemberField& categories = record->GetCatMemberField();
  // Category ids are read until GetFirst or GetNext returns 0.
  for (int id = categories.GetFirst(); id != 0; id = categories.GetNext()) dialog.SetCatCheck(id);
  if (dialog.DoModal() != IDOK) return;
  // The record is changed only between BeginModify and EndModify: its categories are cleared
  // first, then each checked id is added.
  event->BeginModify(-1);
  record->ResetField(eDateCategories);
  for (int i = 0; i < dialog.GetCheckedCount(); ++i) record->ReplaceCatID(0, dialog.GetCheckedID(i), 1);
  event->EndModify(FALSE);
  Refresh();
}

LRESULT CEventGrid::OnPanePrivacy(WPARAM wParam, LPARAM) {
  // The low word of wParam sets hiding and the high word sets masking of private events.
  m_hidePrivate = LOWORD(wParam);
  m_maskPrivate = HIWORD(wParam);
  return 0;
}

// ---- a new event through the event sheet

BOOL CEventGrid::NewEventWithSheet(const CString& first, DWORD* record, __int64* shown) {
  *record = 0;
  *shown = 0;
  // Without a current column or a pane, there is no day to create the event on.
  if (!m_currentColumn || !m_pane) {
    MessageBeep(static_cast<UINT>(-1));
    return FALSE;
  }
  // An open in-place edit is committed before the sheet opens.
  CommitEdit(TRUE);
  *record = m_pane->NewEventThroughSheet(first, shown);
  // A record id of 0 means no event was stored.
  if (*record == 0) return FALSE;
  const CTimeTz firstDay = firstDayShown(m_year, m_month, m_day);
  CTimeTz end = firstDay;
  end.AdjustDays(m_columnCount);
  // TRUE tells the caller that the new event lies outside the grid's days. With 7 columns starting
  // on the 1st, a start on the 8th is outside; a start inside the days is selected, and FALSE is
  // returned.
  if (*shown < firstDay.GetTime() || *shown >= end.GetTime()) return TRUE;
  Refresh();
  SelectNewEvent(*record, *shown);
  return FALSE;
}

// Prefers the first event of the record in the column of the shown start's date, and otherwise any
// event of the record.
void CEventGrid::SelectNewEvent(DWORD record, __int64 shown) {
  const CTimeTz day = CTimeTz(shown).GetDateOnly();
  CDateEvent* found = nullptr;
  for (const auto& column : m_columns) {
    if (column->GetDate().GetTime() != day.GetTime()) continue;
    for (CDateEvent* event : column->GetEvents())
      if (CDateRecord* own = event->GetRecord(); own && own->GetRecordID() == record)
        found = found ? found : event;
  }
  if (!found) found = findRecordEvent(record, FALSE);
  if (!found) return;
  SelectEvent(nullptr, kSelectRedraw);
  if (!found->IsUntimed()) EnsureVisible(found->m_rect, FALSE);
  SelectEvent(found, kSelectMark | kSelectRedraw);
}

void CEventGrid::SelectNextEvent() {
  // Commits without the argument NewEventWithSheet passes, before moving the selection.
  CommitEdit(FALSE);
  if (!m_currentColumn) return;
  CDateEvent* next = m_currentColumn->GetNextEvent();
  if (!next) {
    // With no event after the current one, the parent is sent message 0x4AA to handle the move.
    if (CWnd* parent = GetParent()) parent->SendMessage(0x4AA, 0, 0);
    return;
  }
  BringIntoView(next);
  // A masked private event is selected without opening its in-place edit.
  SelectEvent(next, m_maskPrivate && next->IsPrivate() ? kSelectMark | kSelectRedraw
                                                       : kSelectMark | kSelectRedraw | kSelectEdit);
}

void CEventGrid::SelectPrevEvent() {
  CommitEdit(FALSE);
  if (!m_currentColumn) return;
  CDateEvent* prev = m_currentColumn->GetPrevEvent();
  if (!prev) {
    // With no earlier event, the parent is sent message 0x4AB.
    if (CWnd* parent = GetParent()) parent->SendMessage(0x4AB, 0, 0);
    return;
  }
  BringIntoView(prev);
  SelectEvent(prev, m_maskPrivate && prev->IsPrivate() ? kSelectMark | kSelectRedraw
                                                       : kSelectMark | kSelectRedraw | kSelectEdit);
}
