// The two stored forms of an untimed event's time: the newer form is GMT midnight of its date,
// the classic form local midnight (the system zone) of the same date.
#pragma once

#include "platform/base/WinTypes.h"

__int64 v6ToClassicUntimed(__int64 time);
__int64 ClassicTov6Untimed(__int64 time);
