// The strings of the Date Book's dialogs (the English table of the language library).
#pragma once

#include "platform/base/Base.h"

// The text of a dialog string; "" for an id the table does not hold.
CString LoadDialogString(UINT id);
