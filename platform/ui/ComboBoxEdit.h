// The edit field of an editable combo box hands the keys that work the list to its combo box: F4
// and Alt+Up or Alt+Down open and close the list, the arrows and Page keys walk it, and while it is
// open Enter chooses and Escape closes it. A dialog is asked for Enter and Escape only then.
#pragma once

#include "platform/ui/WinUser.h"

namespace skarn::controls {

// Called once by the combo box for the edit field it made.
void passListKeysToCombo(HWND edit);

}  // namespace skarn::controls
