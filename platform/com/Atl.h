// Umbrella header for server code built from the class templates (it names the module object
// _Module, which such code defines).
#pragma once

#include "platform/com/COM.h"
#include "platform/com/AtlCom.h"
#include "platform/com/ConnectionPointImpl.h"
#include "platform/com/DispEventImpl.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/SupportErrorInfo.h"
