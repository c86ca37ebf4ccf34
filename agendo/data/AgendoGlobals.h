// Module-wide state of the Date Book: the calendar options, the active grid and the shared
// in-place edit (set by the views), the dialogs and the alarm link, and the reports every part of
// the data side uses. UI thread only.
#pragma once
#include <functional>
#include "platform/base/Base.h"

class IEventGrid;
class IEventEdit;
class IDateDialogs;
class IDateAlarmLink;
class CTuvoDesktopOptions;

// Week start (0 Sunday, 1 Monday) and the hour the work day begins (GetHostCalendarOptions).
extern short g_nWeekStart;
extern int g_nWorkDayBegins;
// Both back to their defaults (Sunday, 8 o'clock): each load of the module starts from them, never
// from what an earlier load in the same process was told.
void ResetCalendarOptions();

extern IEventGrid* g_pActiveGrid;
extern IEventEdit* g_pEventEdit;
extern IDateDialogs* g_pDateDialogs;
extern IDateAlarmLink* g_pAlarmLink;

// The desktop option set borrowed from the host main window (WM_DESKTOP_GET_OPTIONS); null without
// a host. Tests replace the source.
CTuvoDesktopOptions* GetDesktopOptions();
void SetDesktopOptionsSource(std::function<CTuvoDesktopOptions*()> source);

// The "Setting an invalid date" report of a start, end or repeat end whose low 32 bits are -1.
// The report goes to the sink (default: the trace); the caller stores the value anyway.
constexpr __int64 kNoEndDate = 0x749EAFFF;
void ReportIfInvalidDate(__int64 value, const char* tag, int line);
void SetInvalidDateSink(std::function<void(const CString& text)> sink);

// The alarm trace of the Date Book ("Agendo: ..." lines).
void DateAlarmTrace(const char* text);

// The module's strings (the English table of the language library).
CString LoadDateString(UINT id);
