// Whether the Date Book checks its data file after opening it: the verify-data-files flag of the
// option set the desktop main window holds.
#pragma once

#include "platform/base/Base.h"
#include "sharekit/HostMessages.h"

// The flag of the current thread's main window's option set; 0 when there is no main window or
// it gives no option set.
int GetVerifyDatFileOption();
