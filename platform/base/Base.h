// Umbrella header of the platform base layer: what system code includes.
#pragma once

#include "platform/base/Export.h"
#include "platform/base/LastError.h"
#include "platform/base/WinTypes.h"
