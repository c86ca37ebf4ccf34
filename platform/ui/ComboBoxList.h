// The state of a combo box and the scrolling of its open list: a list longer than its rows has a
// scroll bar and scrolls with the wheel; the keys move its highlight and keep it in view.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Utf8Assembler.h"
#include "platform/ui/WinUser.h"

namespace skarn::controls {

constexpr int kVisibleItems = 8;

struct ComboItem {
  std::string text;
  ULONG_PTR data = 0;
};

struct ComboState {
  std::vector<ComboItem> items;
  int current = -1;
  int hot = -1;
  int top = 0;
  HWND edit = nullptr;
  HWND popup = nullptr;
  HFONT font = nullptr;
  int itemHeight = 0;
  int fieldHeight = 0;
  int listHeight = 0;
  int droppedWidth = 0;
  int rows = kVisibleItems;  // rows the open list shows
  bool dropped = false;
  bool focused = false;
  bool extendedUi = false;
  bool writingField = false;  // while the combo box itself writes the edit field's text
  Utf8Assembler typed;        // the bytes of a character still being typed into a drop-down list
  int dragFrom = -1;          // while the open list's thumb is dragged: where the press was
  int dragTop = 0;            // and the first row then
};

inline int count(const ComboState& st) {
  return static_cast<int>(st.items.size());
}

// The open list's scroll bar shows its first row among the items.
void syncScrollBar(const ComboState& st);
// Shows the open list from row `top` (kept within the items).
void scrollListTo(ComboState& st, int top);
// Moves the open list's highlight and brings it into view.
void highlight(ComboState& st, int index);
// A scroll-bar request on the open list.
LRESULT onListScroll(ComboState& st, WPARAM wParam);
// The wheel scrolls an open list three rows a notch.
LRESULT onListWheel(ComboState& st, WPARAM wParam);
// A press on the open list's scroll bar, in the list's client coordinates; true when it was one.
bool pressScrollBar(HWND popup, ComboState& st, POINT client);
// The thumb dragged to `y`: the rows follow in proportion to the track.
void dragThumb(HWND popup, ComboState& st, int y);

}  // namespace skarn::controls
