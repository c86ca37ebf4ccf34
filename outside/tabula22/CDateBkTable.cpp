/*
 * Builds the date book schema and answers a record's repeat questions through the field at
 * position 14, combining its rule with the record's start time.
 */
#include "outside/tabula22/CDateBkTable.h"

CDateBkTable::CDateBkTable()
    : CClassicTable(TD_KIND_DATEBOOK, 50,
                    {TD_STRING, TD_DATE, TD_DATE, TD_STRING, TD_BOOLEAN, TD_BOOLEAN, TD_INTEGER, TD_INTEGER,
                     TD_STRING, TD_REPEAT}) {}

CRepeateEvtField* CDateBkRecord::GetRepeatEventField() const {
  return dynamic_cast<CRepeateEvtField*>(GetFieldPtr(eDateBkRepeat));
}

BOOL CDateBkRecord::IsRepeatingEvt() const {
  CRepeateEvtField* f = GetRepeatEventField();
  return f && f->IsRepeating();
}

int CDateBkRecord::CalcNextOccurrance(LONG from, LONG& next) const {
  CRepeateEvtField* f = GetRepeatEventField();
  LONG start = 0;
  const CRepeateDayInfo* info = nullptr;
  // A missing repeat field or an unreadable start gives TD_FIELD_UNAVAILABLE, while a rule of
  // brand 0 gives TD_NOT_REPEATING.
  if (!f || GetStartTime(start) != 0) return TD_FIELD_UNAVAILABLE;
  if (f->GetRepeateInfo(info) != 0 || info->GetMyBrand() == 0) return TD_NOT_REPEATING;
  return info->CalcNextOccurrance(start, from, next);
}
