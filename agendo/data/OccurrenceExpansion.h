// Date records turned into occurrences inside a window: the times of one occurrence, every
// occurrence of one record, and every occurrence of a whole date table. Repeat rules are worked
// out by the record library (CalcNextOccurrance, CRepEvtIterator).
#pragma once
#include "outside/tabula50/Tabula50.h"
#include "platform/base/Base.h"

// Start, end and alarm time of one occurrence (seconds since 1970 GMT); alarm 0 without alarm.
struct OccurrenceTimes {
  DWORD start;
  DWORD end;
  DWORD alarm;
};

// Called once per occurrence; the record may be the walk's scratch record, valid only during the
// call.
typedef void (*OccurrenceCallback)(CDateRecord* record, OccurrenceTimes* times, void* context);

// The times of record's occurrence on `occurrenceDate` (the day as the record library gives it).
// Untimed events start and end at local midnight of their date. Returns 1.
int GetOccurrenceTimes(CDateRecord* record, __int64 occurrenceDate, OccurrenceTimes* out);

// Every occurrence of one record in [windowStart, windowEnd]: a plain record by its start, a
// repeating record's occurrences only when they lie wholly inside the window. The record is taken
// as given (the alarm link also walks deleted records to remove their entries). Returns 1.
int ForEachRecordOccurrence(CDateRecord* record, DWORD windowStart, DWORD windowEnd,
                            OccurrenceCallback callback, void* context);

// Every occurrence of every record of the table that IsRecordValid accepts (present, not archived,
// not deleted); with alarmedOnly only records with an alarm. Returns 1.
int ForEachOccurrence(CDateTable* table, DWORD windowStart, DWORD windowEnd, BOOL alarmedOnly,
                      OccurrenceCallback callback, void* context);
