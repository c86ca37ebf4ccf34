// Where the items of a list view's icon views sit. An item's position is the top-left corner of
// its grid cell; the icon sits at the top of the cell, centred, with the label under it (large
// icons), or at the left with the label beside it (small icons). Items that were never placed
// fill the grid in rows, left to right, as many cells to a row as the client area holds.
#pragma once

#include "platform/base/WinTypes.h"

namespace skarn::controls {

class ListViewIconLayout {
 public:
  enum class View { LargeIcons, SmallIcons };

  // `icon` is the image list's image size ({0, 0}: the system's icon size for the view);
  // `lineHeight` the height of one line of the label's font.
  ListViewIconLayout(View view, SIZE icon, int lineHeight, int clientWidth);

  View view() const { return m_view; }
  SIZE cell() const { return m_cell; }
  SIZE icon() const { return m_icon; }
  int columns() const;
  // The top-left corner of grid slot `index`.
  POINT gridPosition(int index) const;

  // Parts of the item at `position` whose label is `textWidth` pixels wide.
  RECT iconRect(POINT position) const;
  RECT labelRect(POINT position, int textWidth) const;
  RECT bounds(POINT position, int textWidth) const;
  // True when a large-icon label wraps to a second line.
  bool labelWraps(int textWidth) const;

  static constexpr int kLargeCellWidth = 76;
  static constexpr int kSmallLabelWidth = 120;
  static constexpr int kMargin = 2;

 private:
  int labelRoom() const;

  View m_view;
  SIZE m_icon;
  int m_lineHeight;
  int m_clientWidth;
  SIZE m_cell{};
};

}  // namespace skarn::controls
