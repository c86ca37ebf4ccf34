/*
 * Computes where the parts of a list-view icon-view item sit, from the view kind, the icon size,
 * the label's line height and the client width. The constructor settles the icon size, using the
 * system's icon metrics when either side is not positive. It then derives a single cell size, and
 * every other method reads only these stored values. gridPosition turns an index into a cell
 * corner, and iconRect, labelRect and bounds place an item's parts relative to that corner;
 * labelRoom and labelWraps set a large-icon label's width and its line count.
 */
#include "platform/ui/ListViewIconLayout.h"

#include <algorithm>

#include "platform/ui/WinUser.h"

namespace skarn::controls {

ListViewIconLayout::ListViewIconLayout(View view, SIZE icon, int lineHeight, int clientWidth)
    : m_view(view), m_icon(icon), m_lineHeight(std::max(1, lineHeight)), m_clientWidth(clientWidth) {
  bool large = view == View::LargeIcons;
  if (m_icon.cx <= 0 || m_icon.cy <= 0)
    m_icon = {GetSystemMetrics(large ? SM_CXICON : SM_CXSMICON),
              GetSystemMetrics(large ? SM_CYICON : SM_CYSMICON)};
  // Large cells are at least kLargeCellWidth wide and hold the icon, margins and two label lines:
  // a 32×32 icon with 13-pixel lines gives max(76, 40) = 76 by 32 + 6 + 26 + 4 = 68. Small cells
  // put a 120-pixel label beside the icon: a 16×16 icon gives 140 by max(16, 13) + 2 = 18.
  if (large)
    m_cell = {std::max<LONG>(kLargeCellWidth, m_icon.cx + 4 * kMargin),
              m_icon.cy + 3 * kMargin + 2 * m_lineHeight + 2 * kMargin};
  else
    m_cell = {m_icon.cx + 2 * kMargin + kSmallLabelWidth, std::max<LONG>(m_icon.cy, m_lineHeight) + kMargin};
}

int ListViewIconLayout::columns() const {
  return std::max(1, m_clientWidth / static_cast<int>(m_cell.cx));
}

POINT ListViewIconLayout::gridPosition(int index) const {
  int c = columns();
  // Cells fill row-major: with 3 columns of 76×68 cells, index 7 is in column 1, row 2, at (76,
  // 136).
  return {(index % c) * m_cell.cx, (index / c) * m_cell.cy};
}

RECT ListViewIconLayout::iconRect(POINT p) const {
  if (m_view == View::LargeIcons) {
    LONG left = p.x + (m_cell.cx - m_icon.cx) / 2;
    return {left, p.y + kMargin, left + m_icon.cx, p.y + kMargin + m_icon.cy};
  }
  LONG top = p.y + (m_cell.cy - m_icon.cy) / 2;
  return {p.x + kMargin, top, p.x + kMargin + m_icon.cx, top + m_icon.cy};
}

int ListViewIconLayout::labelRoom() const {
  return m_view == View::LargeIcons ? static_cast<int>(m_cell.cx) - 2 * kMargin : kSmallLabelWidth;
}

bool ListViewIconLayout::labelWraps(int textWidth) const {
  return m_view == View::LargeIcons && textWidth + 2 * kMargin > labelRoom();
}

RECT ListViewIconLayout::labelRect(POINT p, int textWidth) const {
  // Text plus margins is capped at the room: a 90-pixel label in a 76-pixel large cell gets
  // min(94, 72) = 72 pixels and two lines.
  int width = std::min(textWidth + 2 * kMargin, labelRoom());
  if (m_view == View::LargeIcons) {
    LONG left = p.x + (m_cell.cx - width) / 2;
    LONG top = iconRect(p).bottom + kMargin;
    int lines = labelWraps(textWidth) ? 2 : 1;
    return {left, top, left + width, top + lines * m_lineHeight};
  }
  LONG left = iconRect(p).right + kMargin;
  return {left, p.y, left + width, p.y + m_cell.cy};
}

RECT ListViewIconLayout::bounds(POINT p, int textWidth) const {
  RECT icon = iconRect(p);
  RECT label = labelRect(p, textWidth);
  RECT all;
  UnionRect(&all, &icon, &label);
  return all;
}

}  // namespace skarn::controls
