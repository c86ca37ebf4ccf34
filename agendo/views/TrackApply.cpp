#include "agendo/views/TrackApply.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/DateViewServices.h"
#include "agendo/data/SeriesClockTimes.h"
#include "agendo/views/CDayColumn.h"
#include "outside/tuvoutility/CTimeTz.h"

namespace {

constexpr UINT kScopeQuestion = 6547;

struct ClockTime {
  int hour = 0;
  int minute = 0;
};

ClockTime timeAt(IDayColumn* column, int y) {
  ClockTime t;
  if (column) column->TimeFromY(y, &t.hour, &t.minute);
  return t;
}

CTimeTz compose(const CTimeTz& day, ClockTime t, LPCSTR zone) {
  return CTimeTz(day.GetYear(), day.GetMonth(), day.GetDay(), t.hour, t.minute, 0, zone);
}

}  // namespace

int ApplyTrackedRect(CDateEvent* event, RECT rect, __int64 date, ITrackTarget* target) {
  BOOL editWasShown = FALSE;
  if (g_pEventEdit && g_pEventEdit->IsVisible()) {
    editWasShown = TRUE;
    g_pEventEdit->Show(FALSE);
  }
  auto finish = [&](int result) {
    if (editWasShown) {
      event->MoveEditControl();
      if (g_pEventEdit) g_pEventEdit->Show(TRUE);
    }
    event->m_rectDragStart = rect;
    return result;
  };
  if (date == -1) {
    rect = event->m_rect;
    if (!target->AcceptsTrackedRect(rect)) return finish(kTrackRefused);
    date = target->GetDateAt(rect);
  }

  const CTimeTz day(date);
  IDayColumn* column = event->GetOwner();
  const BOOL wasUntimed = event->IsUntimed();
  const BOOL toUntimed = rect.bottom <= target->GetUntimedBandBottom();
  ClockTime start, end;
  BOOL becomesUntimed = FALSE, resized = FALSE, becomesTimed = FALSE;
  // A resize drags only the bottom edge; a box whose top moved was moved, whatever its height
  // (the tracker may stretch a moved box to the event's exact length).
  const int savedHeight = event->m_rectDragStart.bottom - event->m_rectDragStart.top;
  if (rect.top == event->m_rectDragStart.top && rect.bottom - rect.top != savedHeight) {
    if (toUntimed) {
      becomesUntimed = !wasUntimed;
    } else {
      end = timeAt(column, rect.bottom);
      start = {event->GetStartHour(), event->GetStartMinute()};
      resized = TRUE;
    }
  } else {
    start = timeAt(column, rect.top);
    if (wasUntimed) {
      if (!toUntimed) {
        end = {start.hour, start.minute + 30};
        becomesTimed = TRUE;
      } else {
        start = {};
      }
    } else if (toUntimed) {
      becomesUntimed = TRUE;
    } else {
      const int shiftHours = start.hour - event->GetStartHour();
      const int shiftMinutes = start.minute - event->GetStartMinute();
      end = {event->GetEndHour() + shiftHours, event->GetEndMinute() + shiftMinutes};
      if (end.minute < 0) end.minute += 60, end.hour -= 1;
    }
  }

  const CString ownZone = event->GetTimeZone();
  // An untimed event's stored zone is "GMT"; one that becomes timed takes the desktop's zone.
  LPCSTR zone = toUntimed ? "GMT" : (wasUntimed || ownZone.IsEmpty() ? nullptr : ownZone.GetString());
  if (toUntimed) start = {}, end = {};
  CTimeTz newStart = compose(day, start, zone);
  CTimeTz newEnd = compose(day, end, zone);
  // The clock times the grid showed where the box was put: a day the clocks change may not read
  // them in the instants.
  std::pair<int, int> clocks{start.hour * 60 + start.minute, (end.hour * 60 + end.minute) % 1440};
  if (!toUntimed && !becomesTimed && !resized && !becomesUntimed) {
    // Moved: the end's clock time moves as far as the start's.
    const auto [from, to] =
        SeriesClockTimes::MovedTo(event->m_timeStart, event->m_timeEnd, zone ? zone : "", day.GetYear(),
                                  day.GetMonth(), day.GetDay(), start.hour, start.minute);
    newStart = CTimeTz(from, zone);
    newEnd = CTimeTz(to, zone);
    clocks = SeriesClockTimes::MovedClocks(event->m_timeStart, event->m_timeEnd, zone ? zone : "", start.hour,
                                           start.minute);
  }
  const std::pair<int, int>* shownClocks = toUntimed || becomesTimed || becomesUntimed ? nullptr : &clocks;

  const BOOL repeats = event->GetRepInfo() != nullptr;
  const int scope = event->QueryRepeatScope(repeats ? event->GetRepeatType() : 0, kScopeQuestion, 0);
  if (scope == eScopeCancel) return finish(kTrackReload);
  if (scope == eScopeThisOccurrence || scope == eScopeThisAndFuture) {
    CDateEvent* split = event->SplitRepeating(scope);
    if (!split) return finish(kTrackReload);
    split->SetTimeRange(newStart, newEnd, toUntimed, 0, shownClocks);
    CDbCatMemberField& categories = event->GetRecord()->GetCatMemberField();
    for (int id = categories.GetFirst(); id != 0; id = categories.GetNext())
      split->m_pendingCategories.push_back(DWORD(id));
    split->StoreCategories();
    // Its record is stored and the reload shows it; the active grid's list owns the object.
    if (!g_pActiveGrid) delete split;
    return finish(kTrackReload);
  }
  event->SetTimeRange(newStart, newEnd, toUntimed, 0, shownClocks);
  if (becomesUntimed)
    if (auto* dayColumn = dynamic_cast<CDayColumn*>(column)) dayColumn->OnUntimedEventAdded();
  if (repeats) {
    target->ReloadEvents();
    return finish(kTrackReload);
  }
  const CTimeTz shown(event->m_timeStart, toUntimed ? "GMT" : zone);
  if (column) column->ForwardDateChange(event, shown.GetYear(), shown.GetMonth(), shown.GetDay());
  if (auto* dayColumn = dynamic_cast<CDayColumn*>(event->GetOwner())) dayColumn->Invalidate(TRUE);
  return finish(kTrackAppliedSingle);
}
