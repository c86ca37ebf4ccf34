/*
 * Computes a menu's top-left corner from its point and alignment flags, then flips it left or up
 * and clamps it inside the work area.
 */
#include "platform/ui/MenuPlacement.h"

#include <algorithm>

#include "platform/ui/Menus.h"

namespace skarn {

POINT placeMenu(POINT at, SIZE size, UINT align, std::optional<LONG> leftEdge, const RECT& area) {
  if (align & TPM_CENTERALIGN) at.x -= size.cx / 2;
  if (align & TPM_RIGHTALIGN) at.x -= size.cx;
  if (align & TPM_VCENTERALIGN) at.y -= size.cy / 2;
  if (align & TPM_BOTTOMALIGN) at.y -= size.cy;
  if (at.x + size.cx > area.right) at.x = leftEdge.value_or(at.x) - size.cx;
  if (at.y + size.cy > area.bottom && !leftEdge) at.y -= size.cy;
  // The max keeps clamp's bounds in order when the menu is wider than the area. Such a menu then
  // starts at the area's left edge.
  at.x = std::clamp<LONG>(at.x, area.left, std::max<LONG>(area.left, area.right - size.cx));
  at.y = std::clamp<LONG>(at.y, area.top, std::max<LONG>(area.top, area.bottom - size.cy));
  return at;
}

}  // namespace skarn
