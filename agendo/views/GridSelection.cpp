// The grid's selection of a named record (find and go-to) and its Edit Event commands.
#include "agendo/data/CDateEvent.h"
#include "agendo/views/CEventGrid.h"

BOOL CEventGrid::SelectRecord(CDbRecord* record, __int64 time) {
  if (!record) return FALSE;
  const DWORD id = record->GetRecordID();
  for (const auto& owned : m_events) {
    CDateEvent* event = owned.get();
    CDateRecord* own = event->GetRecord();
    if (!own || own->GetRecordID() != id) continue;
    if (own->IsRepeatingEvt() && own->IsException(CTimeTz(time, nullptr).GetDateOnly().GetTime())) continue;
    SelectEvent(nullptr, kSelectRedraw);
    if (!event->IsUntimed()) ScrollTo(event->GetStartHour() * kSlotHeight);
    SelectEvent(event, kSelectMark | kSelectRedraw);
    return TRUE;
  }
  return FALSE;
}

void CEventGrid::EditSelectedEvent(int startPage) {
  CDateEvent* event = m_selected;
  if (!event) return;
  int category = -3;
  if (m_pane) m_pane->GetCurrentCategory(&category);
  if (event->EditProperties(DWORD(category), startPage) != 0) Refresh();
}
