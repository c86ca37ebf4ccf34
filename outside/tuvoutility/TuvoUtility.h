// The utility library TuvoUtility (with the time-zone library ZEVTzLib).
#pragma once

#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/DataFormat.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "outside/tuvoutility/TextMeasure.h"
#include "outside/tuvoutility/Untimed.h"
#include "outside/tuvoutility/ZoneTime.h"
