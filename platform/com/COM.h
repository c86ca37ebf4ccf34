// Umbrella header of the component object layer: what system code includes.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/Guid.h"
#include "platform/com/Unknown.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ErrorInfo.h"
