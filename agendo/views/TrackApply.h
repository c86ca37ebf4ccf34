// Applying a dragged or resized event box: the box's place becomes the event's new start and end,
// a move between the untimed band and the hours makes the event untimed or timed, and a repeating
// event asks which occurrences change.
#pragma once
#include "platform/base/Base.h"

class CDateEvent;

// What the apply needs of the grid the box was dragged in.
class ITrackTarget {
 public:
  virtual ~ITrackTarget() = default;
  virtual BOOL AcceptsTrackedRect(const RECT& rect) = 0;
  // The day under the box (a time on that day), or -1.
  virtual __int64 GetDateAt(const RECT& rect) = 0;
  // The y at which the hours begin: header height plus untimed band height.
  virtual int GetUntimedBandBottom() const = 0;
  virtual void ReloadEvents() = 0;
};

// Results of ApplyTrackedRect.
constexpr int kTrackAppliedSingle = 1;
constexpr int kTrackReload = 2;
constexpr int kTrackRefused = 64;

// Applies `rect` on `date` (-1: the event's own box, on the day the target gives for it):
// 1 a single event changed (its column knows its day and was redrawn); 2 a repeating event was
// changed, split or left alone because the question was cancelled (the caller reloads); 64 the
// target refused the box and nothing changed.
int ApplyTrackedRect(CDateEvent* event, RECT rect, __int64 date, ITrackTarget* target);
