// What InitDLL, TermDLL and GetPimDispatch start in the rest of the module: the alarm link (when the
// "Alarms"/"Startup" option is on) and the object model's root object.
#pragma once

#include "platform/com/COM.h"

// Connects the alarm link and registers the Date Book's alarm source when the start option is not 0.
void StartDateAlarms();
// When connected: the shut-down user change, revoking the source, releasing the application.
void StopDateAlarms();
// A new AgendoPim object (one reference for the caller), null when it cannot be made.
IDispatch* CreateAgendoPim();
