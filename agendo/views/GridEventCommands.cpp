// The event grid's commands on events: creating one at a point, deleting, and the clipboard
// (copy, cut, paste into the current column or at a point).
#include "agendo/views/CEventGrid.h"

#include <algorithm>
#include <utility>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateClipData.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/data/EventSheetScope.h"
#include "agendo/views/CDatePane.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventEdit.h"
#include "agendo/views/EventLoad.h"
#include "agendo/views/GridMenus.h"
#include "agendo/views/CMonthWnd.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/CPurgeDlg.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/Untimed.h"
#include "platform/ui/PointerMessages.h"
#include "sharekit/CTuvoDesktopOptions.h"

// ---- creating and deleting

CDateEvent* CEventGrid::CreateEventAt(CDayColumn* column, POINT point, BOOL edit) {
  // Returns null when the column takes no events; otherwise it returns the new event, with no
  // record yet, owned by m_events.
  if (!column || !column->AcceptsEvents()) return nullptr;
  const ColumnDate& d = column->GetDateFields();
  // A point in the header or untimed band makes an untimed event at GMT midnight of the column's
  // date; a lower point makes a one-hour event from the start of its hour, e.g. 14:37 gives 14:00
  // to 15:00.
  const BOOL untimed = point.y >= 0 && point.y < m_headerHeight + m_untimedHeight;
  __int64 start = 0, end = 0;
  if (untimed) {
    start = end = CTimeTz(d.year, d.month, d.day, 0, 0, 0, "GMT").GetTime();
  } else {
    int hour = 0, minute = 0;
    column->TimeFromY(point.y, &hour, &minute);
    start = CTimeTz(d.year, d.month, d.day, hour, 0, 0).GetTime();
    // At hour 23 the event ends at 23:55 so it stays on its own date.
    end = hour >= 23 ? CTimeTz(d.year, d.month, d.day, hour, 55, 0).GetTime()
                     : CTimeTz(d.year, d.month, d.day, hour + 1, 0, 0).GetTime();
  }
  auto* event = new CDateEvent(start, m_pane ? m_pane->GetDateTable() : nullptr, nullptr, 0);
  event->SetUntimed(untimed);
  event->m_timeStart = start;
  event->m_timeEnd = end;
  event->m_nLastOffset = m_yOrigin;
  m_events.emplace_back(event);
  column->AddEvent(event);
  column->Invalidate(FALSE);
  SelectEvent(event, edit ? kSelectMark | kSelectRedraw | kSelectEdit : kSelectMark | kSelectRedraw);
  return event;
}

BOOL CEventGrid::TypeIntoClickedSlot(const CString& text) {
  // The remembered slot is used once and cleared, and it is refused if the hours have scrolled
  // since the click, since the point would then mean another time.
  const int index = std::exchange(m_clickedSlotColumn, -1);
  if (index < 0 || size_t(index) >= m_columns.size() || m_clickedSlotScroll != m_scrollPos) return FALSE;
  if (!CreateEventAt(m_columns[size_t(index)].get(), m_clickedSlotPoint, TRUE) || !g_pEventEdit) return FALSE;
  g_pEventEdit->SetText(text);
  g_pEventEdit->Focus();
  if (auto* edit = dynamic_cast<CEventEdit*>(g_pEventEdit)) edit->SetSel(text.GetLength(), text.GetLength());
  return TRUE;
}

BOOL CEventGrid::DeleteEvent(CDateEvent* event, BOOL ask) {
  if (!event) return FALSE;
  // An event with no record has never been saved, so it is removed without asking.
  if (!event->GetRecord()) {
    removeEvent(event);
    if (m_hWnd) Invalidate(TRUE);
    return TRUE;
  }
  const CTuvoDesktopOptions* options = GetDesktopOptions();
  BOOL archive = options && options->IsAutoArchive();
  if (ask && !m_noConfirmDelete && options && options->IsConfirmOnDelete()) {
    CPurgeDlg confirm(LoadViewString(6530), LoadViewString(6531), LoadViewString(6532), archive, FALSE, this);
    if (confirm.DoModal() != IDOK) return FALSE;
    archive = confirm.m_bArchive;
  }
  // The in-place editor is emptied and hidden before the event goes.
  if (g_pEventEdit && g_pEventEdit->IsVisible()) {
    g_pEventEdit->SetText("");
    g_pEventEdit->Show(FALSE);
  }
  if (event->IsRepeating()) {
    // For a series the user picks the scope; Cancel just refreshes.
    const int scope = event->QueryRepeatScope(event->GetRepeatType(), 6547, 0);
    if (scope == eScopeCancel) {
      Refresh();
      return FALSE;
    }
    event->BeginModify(-1);
    if (scope == eScopeThisOccurrence) {
      event->AddException();
    } else if (scope == eScopeThisAndFuture && !event->IsFirstOccurrence()) {
      CTimeTz before(event->m_timeStart);
      before.AdjustDays(-1);
      event->SetEndDate(before.GetDateOnly().GetTime());
    } else if (archive) {
      event->Archive();
    } else {
      event->MarkDeleted();
    }
    event->EndModify(TRUE);
  } else if (archive) {
    event->Archive();
  } else {
    event->MarkDeleted();
  }
  // Every object shown for the record (both halves of an overnight event) is rebuilt, so none
  // keeps painting or hit-testing a deleted record.
  // The pane hears that nothing is selected any more (its Edit Event button).
  if (m_selected == event) {
    // Clearing the selection and notifying the pane happens before the refresh.
    m_selected = nullptr;
    notifySelection();
  }
  Refresh();
  return TRUE;
}

// ---- the clipboard

void CEventGrid::CopyEvent() {
  // While the editor is shown, Copy works on its text instead of the event.
  if (g_pEventEdit && g_pEventEdit->IsVisible()) {
    m_edit->SendMessage(WM_COPY);
    return;
  }
  if (!m_selected) return;
  CDateClipData clip;
  clip.FromEvent(m_selected);
  HGLOBAL block = clip.ToGlobal();
  // The block is freed here whenever the clipboard did not take it, since ownership passes only
  // when SetClipboardData succeeds.
  if (!block || !::OpenClipboard(m_hWnd)) {
    if (block) GlobalFree(block);
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  EmptyClipboard();
  const BOOL stored = SetClipboardData(CDateClipData::RegisterFormat(), block) != nullptr;
  CloseClipboard();
  if (!stored) GlobalFree(block);
  m_lastCopyOk = stored;
}

void CEventGrid::CutEvent() {
  if (g_pEventEdit && g_pEventEdit->IsVisible()) {
    m_edit->SendMessage(WM_CUT);
    return;
  }
  if (!m_selected) return;
  // The flag is reset before CopyEvent, so an earlier success cannot let this cut delete.
  m_lastCopyOk = FALSE;
  CopyEvent();
  // The event goes only once its copy is on the clipboard.
  if (!m_lastCopyOk) return;
  // A cut never asks for confirmation.
  if (DeleteEvent(m_selected, FALSE)) deselectAll();
}

void CEventGrid::PasteEvent() {
  if (g_pEventEdit && g_pEventEdit->IsVisible()) {
    m_edit->Paste();
    return;
  }
  CDateClipData clip;
  // Pasting needs a readable clip and a current column; otherwise it only beeps.
  if (!readClip(&clip) || !m_currentColumn) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  int startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
  clip.GetStartTime(startHour, startMinute);
  clip.GetEndTime(endHour, endMinute);
  const ColumnDate& d = m_currentColumn->GetDateFields();
  // A negative start hour in the clip marks an untimed event.
  const BOOL untimed = startHour < 0;
  auto* event = new CDateEvent(0, m_pane ? m_pane->GetDateTable() : nullptr, nullptr, 0);
  event->SetUntimed(untimed);
  // The clip's clock times are placed on the current column's date; an untimed event goes to GMT
  // midnight, as CreateEventAt does.
  event->m_timeStart = untimed ? CTimeTz(d.year, d.month, d.day, 0, 0, 0, "GMT").GetTime()
                               : CTimeTz(d.year, d.month, d.day, startHour, startMinute, 0).GetTime();
  event->m_timeEnd =
      untimed ? event->m_timeStart : CTimeTz(d.year, d.month, d.day, endHour, endMinute, 0).GetTime();
  event->m_nLastOffset = m_yOrigin;
  m_events.emplace_back(event);
  m_currentColumn->AddEvent(event);
  fillFromClip(event, clip);
  // If the clip did not produce a saved record, the half-made event is removed and the failure
  // reported.
  if (!event->GetRecord()) {
    removeEvent(event);
    reportSaveFailed();
    return;
  }
  m_currentColumn->Invalidate(TRUE);
  SelectEvent(event, kSelectMark | kSelectRedraw);
}

void CEventGrid::fillFromClip(CDateEvent* event, const CDateClipData& clip) {
  // Inside a modify bracket: a pasted alarm reaches the alarm application.
  event->BeginModify(-1);
  clip.ToEvent(event);
  event->EndModify(FALSE);
}

// Returns FALSE when the clipboard cannot be opened, holds no data in this format or fails to
// decode.
BOOL CEventGrid::readClip(CDateClipData* clip) {
  BOOL read = FALSE;
  if (::OpenClipboard(m_hWnd)) {
    if (HANDLE data = GetClipboardData(CDateClipData::RegisterFormat())) read = clip->FromGlobal(data);
    CloseClipboard();
  }
  return read;
}

// The slot under the point gives the date and hour through CreateEventAt before the clip is
// applied; a point outside every column does nothing and does not beep.
void CEventGrid::PasteEventAt(POINT point) {
  CDateClipData clip;
  if (!readClip(&clip)) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  CDayColumn* column = ColumnAt(point);
  if (!column) return;
  CDateEvent* event = CreateEventAt(column, point, FALSE);
  if (!event) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  fillFromClip(event, clip);
  if (!event->GetRecord()) {
    removeEvent(event);
    reportSaveFailed();
    return;
  }
  column->Invalidate(TRUE);
  SelectEvent(event, kSelectMark | kSelectRedraw);
}
