// One day's events as the views list them in tool tips, and the marks of event days in date
// pickers. Records are taken from the pane's date table with its category filter and private
// masking; deleted and archived records never take part.
#pragma once
#include "outside/tabula50/Tabula50.h"
#include "outside/tuvoui/CTuvoUIDate.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Base.h"
#include "platform/base/CList.h"

class IDatePane;
class IEventDayPicker;

// Inserts a record into a list of record copies; sorted by start clock (untimed first, those by
// record id), equal keys in their order of arrival.
void InsertRecordSorted(CPtrList* list, CDateRecord* record, BOOL sorted);
// Copies of the records with a part on day (plain events, occurrences starting on the day and
// tails of occurrences that began the day before), sorted. The caller frees them (FreeDayRecords).
void CollectDayRecords(IDatePane* pane, const CTimeTz* day, CPtrList* out);
void FreeDayRecords(CPtrList* list);
// A record's tool-tip text: description, time range, duration and note (cut at 512 characters).
CString GetEventTipText(CDateRecord* record, BOOL maskPrivate);
// The long date followed by at most 16 records, one a line, and "(more)".
CString GetDayListText(const CTimeTz* day, CPtrList* records, BOOL maskPrivate);
// The list text of a day; empty for a day without events.
CString GetDayEventsText(IDatePane* pane, const CTimeTz* day, BOOL maskPrivate);
// Marks the days with events in the picker's range, or only oneDay when it is given.
void MarkEventDays(IDatePane* pane, IEventDayPicker* picker, const CTimeTz* oneDay, BOOL redraw);
// Adds the marks of the days with events from first to last; the picker's other marks stay.
void MarkEventDaysBetween(IDatePane* pane, IEventDayPicker* picker, const CTuvoUIDate& first,
                          const CTuvoUIDate& last);
