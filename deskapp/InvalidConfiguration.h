// The message a start ends with when the desktop's configuration cannot be used.
#pragma once

#include "platform/base/Base.h"

// "Error: Invalid configuration ..." and, after it, why each settings store (a registry hive) that
// failed could not be read or written, naming its file.
CString InvalidConfigurationText();
