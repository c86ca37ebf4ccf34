// Painting, hit testing and tracking of CDateEvent in the active grid.
#include "agendo/data/CDateEvent.h"

int CDateEvent::Draw(CDC*, int) {
  return 0;
}
void CDateEvent::AdjustRect(int handle, LPRECT box) {
  CRectTracker::AdjustRect(handle, box);
}
void CDateEvent::DrawTrackerRect(LPCRECT rect, CWnd* clipWindow, CDC* dc, CWnd* grid) {
  CRectTracker::DrawTrackerRect(rect, clipWindow, dc, grid);
}
