// Where a pop-up menu opens: at a point after the tracking's alignment flags, kept on the screen's
// work area.
#pragma once

#include <optional>

#include "platform/ui/WinUser.h"

namespace skarn {

// The top-left corner of a menu of `size` opened at `at` with the TPM_* alignment flags `align`.
// One that would pass the work area's right edge opens leftwards from `leftEdge` (the point itself
// for the root, the left of the menu a submenu comes from), one that would pass its bottom opens
// upwards from the point (a submenu is moved up), and what still does not fit is pushed inside.
POINT placeMenu(POINT at, SIZE size, UINT align, std::optional<LONG> leftEdge, const RECT& area);

}  // namespace skarn
