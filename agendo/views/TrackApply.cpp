#include "agendo/views/TrackApply.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/DateViewServices.h"
#include "agendo/data/SeriesClockTimes.h"
#include "agendo/views/CDayColumn.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/CivilDate.h"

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

// The grid shows the desktop's clock: a clock time read there on `day` is an instant, which the
// event keeps in its own zone.
CTimeTz shownToOwn(const CTimeTz& day, ClockTime t, LPCSTR zone) {
  return CTimeTz(compose(day, t, nullptr).GetTime(), zone);
}

struct OwnClock {
  int year = 0, month = 0, day = 0;
  ClockTime time;
};

// Where a moved box was dropped, as a date and clock time of the event's own zone. Dropped at the
// height it showed, the event keeps its own clock time, as many days on as the box went; dropped
// elsewhere, it takes the instant of the clock time the grid shows there.
OwnClock droppedAt(CDateEvent* event, const CTimeTz& day, ClockTime dropped, LPCSTR zone) {
  const CTimeTz shown(event->m_timeStart);
  const bool sameHeight = dropped.hour == shown.GetHour() && dropped.minute == shown.GetMinute();
  const CTimeTz own = sameHeight ? CTimeTz(event->m_timeStart, zone) : shownToOwn(day, dropped, zone);
  const long days = own.DateToDays() + (sameHeight ? day.DateToDays() - shown.DateToDays() : 0);
  OwnClock at;
  skarn::civil::civilFromDays(days, at.year, at.month, at.day);
  at.time = {own.GetHour(), own.GetMinute()};
  return at;
}

int minutes(ClockTime t) {
  return t.hour * 60 + t.minute;
}

int ownClock(const CTimeTz& t, LPCSTR zone) {
  const CTimeTz own(t.GetTime(), zone);
  return own.GetHour() * 60 + own.GetMinute();
}

int gridClock(const CTimeTz& t) {
  return ownClock(t, nullptr);
}

// The meeting (or the meetings from it on) the person chose become an event of their own with the
// new times and the series' categories; its record is stored and the reload shows it.
void applyToSplitPart(CDateEvent* event, int scope, CTimeTz newStart, CTimeTz newEnd, BOOL toUntimed,
                      const std::pair<int, int>* shownClocks) {
  CDateEvent* split = event->SplitRepeating(scope);
  if (!split) return;
  split->SetTimeRange(newStart, newEnd, toUntimed, 0, shownClocks);
  CDbCatMemberField& categories = event->GetRecord()->GetCatMemberField();
  for (int id = categories.GetFirst(); id != 0; id = categories.GetNext())
    split->m_pendingCategories.push_back(DWORD(id));
  split->StoreCategories();
  // The active grid's list owns the object.
  if (!g_pActiveGrid) delete split;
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
  CTimeTz newStart = toUntimed ? compose(day, start, zone) : shownToOwn(day, start, zone);
  CTimeTz newEnd = toUntimed ? compose(day, end, zone) : shownToOwn(day, end, zone);
  // A resize keeps the start the event has: read back from its clock time, a start in the hour the
  // desktop's clocks go back through twice could become the other one.
  if (resized) newStart = CTimeTz(event->m_timeStart, zone);
  // A moved event keeps its own clock length (a series' as its rule composes every meeting), also
  // from a day on which its box shows a longer or shorter one: only a resize changes it.
  const auto [ownStart, ownEnd] = event->seriesClockSource();
  if (!toUntimed && !becomesTimed && !resized && !becomesUntimed) {
    // Moved: the end's clock time moves as far as the start's.
    const OwnClock at = droppedAt(event, day, start, zone);
    const auto [from, to] = SeriesClockTimes::MovedTo(ownStart, ownEnd, zone ? zone : "", at.year, at.month,
                                                      at.day, at.time.hour, at.time.minute);
    newStart = CTimeTz(from, zone);
    newEnd = CTimeTz(to, zone);
  }
  // The clock times of the event's own zone where the box was put. Where that zone reads the
  // grid's clock, at the box and where it was put, the grid's own clock times are taken: on a day
  // the clocks skip one of them the instants cannot read it.
  const auto sameClock = [zone](__int64 t) {
    const CTimeTz at(t, nullptr);
    return ownClock(at, zone) == gridClock(at);
  };
  const bool gridShowsOwnClock = !zone || (sameClock(event->m_timeStart) && sameClock(event->m_timeEnd) &&
                                           sameClock(newStart.GetTime()) && sameClock(newEnd.GetTime()));
  std::pair<int, int> clocks = gridShowsOwnClock
                                   ? std::pair{minutes(start), minutes(end) % 1440}
                                   : std::pair{ownClock(newStart, zone), ownClock(newEnd, zone)};
  if (!toUntimed && !becomesTimed && !resized && !becomesUntimed) {
    const ClockTime from = gridShowsOwnClock ? start : ClockTime{clocks.first / 60, clocks.first % 60};
    clocks = SeriesClockTimes::MovedClocks(ownStart, ownEnd, zone ? zone : "", from.hour, from.minute);
  }
  const std::pair<int, int>* shownClocks = toUntimed || becomesTimed || becomesUntimed ? nullptr : &clocks;

  const BOOL repeats = event->GetRepInfo() != nullptr;
  const int scope = event->QueryRepeatScope(repeats ? event->GetRepeatType() : 0, kScopeQuestion, 0);
  if (scope == eScopeCancel) return finish(kTrackReload);
  if (scope == eScopeThisOccurrence || scope == eScopeThisAndFuture) {
    applyToSplitPart(event, scope, newStart, newEnd, toUntimed, shownClocks);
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
