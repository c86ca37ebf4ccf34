// Umbrella header of the platform base layer: what system code includes.
#pragma once

#include "platform/base/Export.h"
#include "platform/base/LastError.h"
#include "platform/base/WinTypes.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/PathMap.h"
#include "platform/base/Roots.h"
