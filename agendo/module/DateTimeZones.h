// Look-ups between the Date Book's zone names, their display strings and the string ids 7000-7100.
#pragma once

#include "platform/base/Base.h"

// 7000 + the index of the first entry named `zoneName` (exact); else the system zone's id; else 7000.
int GetTimeZoneStringId(const CString& zoneName);
// The zone name of string id `id`; empty for an id outside 7000..7100.
CString GetTimeZoneName(int id);
// The display string of id `id` (7000..7100) in the user's language; empty for another id.
CString GetTimeZoneDisplayName(int id);
// The zone name of the first entry whose display string begins `text`; empty when none does.
CString GetTimeZoneByDisplayName(const CString& text);
