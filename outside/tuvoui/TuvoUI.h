// The non-UI part of the UI library TuvoUI_ZEV: profile values, date functions, the month
// calendar, file helpers and the user manager.
#pragma once

#include "outside/tuvoui/CCalendar.h"
#include "outside/tuvoui/CUser.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoui/Profile.h"
