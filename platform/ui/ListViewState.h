// The list view's state and the functions its parts share: the layout, the items and columns,
// the painting and the input each have a source file of their own; ListViewControl.cpp answers
// the messages.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ListViewIconLayout.h"

namespace skarn::controls::listview {

constexpr int kHeaderId = 0;
constexpr int kTextBuffer = 260;
constexpr int kCellPadding = 6;

// The text of an item or sub-item.
struct Cell {
  std::string text;
  bool callback = false;  // the parent supplies the text (LPSTR_TEXTCALLBACK)
};

// An item: its own text is kept in the row, so that an item without sub-items takes no memory of
// its own (a list of many items is filled and emptied without an allocation per item).
struct Row {
  Cell item;
  std::vector<Cell> subItems;  // sub-items 1, 2, ... as far as one was set
  LPARAM data = 0;
  POINT position{};  // icon views: where LVM_SETITEMPOSITION put it (view co-ordinates)
  int image = 0;
  UINT state = 0;
  int indent = 0;
  bool placed = false;  // false: the item sits in the grid slot of its index
};

struct Column {
  int subItem = 0;
  int fmt = LVCFMT_LEFT;
  int image = 0;
};

struct ListViewState {
  std::vector<Row> rows;
  std::vector<Column> columns;
  HWND header = nullptr;
  HIMAGELIST images[3] = {};
  HFONT font = nullptr;
  COLORREF background = 0;
  COLORREF text = 0;
  COLORREF textBackground = 0;
  DWORD exStyle = 0;
  UINT callbackMask = 0;
  int top = 0;
  int left = 0;     // pixels the columns are scrolled to the left
  int originY = 0;  // icon views: pixels the items are scrolled up
  DWORD view = LVS_REPORT;
  int mark = -1;
  int rowHeight = 0;
  int lineHeight = 0;  // of the font, for the labels of icon views
  bool focused = false;
  bool redraw = true;
  bool inLayout = false;
  bool scrollBarStale = false;  // items changed while redrawing was off
  // An item pressed with the left button: a release is a click, a move a drag.
  bool pressed = false;
  int pressedItem = -1;
  POINT pressedAt{};
  // Info tips (LVS_EX_INFOTIP): one tool for the cell under the mouse, text from the parent.
  HWND tips = nullptr;
  int tipItem = -1;
  int tipSubItem = -1;
  UINT_PTR tipTool = 0;
  UINT_PTR tipCounter = 0;
  std::string tipText;
};

// ---- layout: sizes, scrolling, geometry, icon views, hit tests (ListViewLayout.cpp) ----
int iconsPerPage(HWND hwnd, ListViewState& st);
void updateIconScrollBar(HWND hwnd, ListViewState& st);
RECT iconItemRect(HWND hwnd, ListViewState& st, int item, int code);
DWORD styleOf(HWND hwnd);
int count(const ListViewState& st);
bool validItem(const ListViewState& st, int i);
bool iconView(HWND hwnd);
bool ownerDrawn(HWND hwnd);
bool fullRow(HWND hwnd, const ListViewState& st);
void refresh(HWND hwnd, const ListViewState& st);
COLORREF systemOr(COLORREF color, int index);
int columnCount(const ListViewState& st);
RECT columnRect(const ListViewState& st, int column);
int totalWidth(const ListViewState& st);
int rowHeight(HWND hwnd, ListViewState& st);
int perPage(HWND hwnd, ListViewState& st);
void layoutHeader(HWND hwnd, ListViewState& st);
void updateScrollBar(HWND hwnd, ListViewState& st);
std::string textOf(HWND hwnd, const ListViewState& st, int item, int sub);
int imageOf(HWND hwnd, const ListViewState& st, int item);
// The item's (0) or a sub-item's text; null for a sub-item never set.
const Cell* cellOf(const Row& row, int sub);
void setText(Row& row, int sub, LPCSTR text);
size_t copyText(const std::string& text, LPSTR out, int capacity);
int iconWidth(const ListViewState& st);
RECT itemRect(HWND hwnd, ListViewState& st, int item, int code);
RECT subItemRect(HWND hwnd, ListViewState& st, int item, int sub, int code);
int lineHeight(HWND hwnd, ListViewState& st);
HIMAGELIST viewImages(HWND hwnd, const ListViewState& st);
ListViewIconLayout iconLayout(HWND hwnd, ListViewState& st);
POINT clientPosition(HWND hwnd, const ListViewState& st, const ListViewIconLayout& layout, int item);
void iconVscroll(HWND hwnd, ListViewState& st, WPARAM wParam);
void iconScrollTo(HWND hwnd, ListViewState& st, int originY);
int iconNeighbour(HWND hwnd, ListViewState& st, int from, WPARAM key);
void viewChanged(HWND hwnd, ListViewState& st);
LVHITTESTINFO hitTest(HWND hwnd, ListViewState& st, POINT pt, bool anyColumn);
void ensureVisible(HWND hwnd, ListViewState& st, int item);

// ---- states, items and columns (ListViewItems.cpp) ----
void setState(HWND hwnd, ListViewState& st, int item, UINT state, UINT mask);
void deselectAllBut(HWND hwnd, ListViewState& st, int keep);
void select(HWND hwnd, ListViewState& st, int item, bool shift, bool control);
int focusedItem(const ListViewState& st);
void fillItem(HWND hwnd, const ListViewState& st, int item, LVITEMA& out);
bool applyItem(HWND hwnd, ListViewState& st, const LVITEMA& in);
LRESULT insertItem(HWND hwnd, ListViewState& st, const LVITEMA* in);
bool deleteItem(HWND hwnd, ListViewState& st, int item);
void deleteAll(HWND hwnd, ListViewState& st);
int nextItem(const ListViewState& st, int start, UINT flags);
int findItem(const ListViewState& st, int start, const LVFINDINFOA* find);
void sortItems(HWND hwnd, ListViewState& st, LPARAM sortData, PFNLVCOMPARE compare);
LRESULT insertColumn(HWND hwnd, ListViewState& st, int at, const LVCOLUMNA* in);
bool deleteColumn(HWND hwnd, ListViewState& st, int column);
bool getColumn(const ListViewState& st, int column, LVCOLUMNA* out);
bool setColumn(HWND hwnd, ListViewState& st, int column, const LVCOLUMNA* in);
int stringWidth(HWND hwnd, const ListViewState& st, const std::string& text);
int columnWidth(const ListViewState& st, int column);
bool setColumnWidth(HWND hwnd, ListViewState& st, int column, int width);

// ---- painting (ListViewPaint.cpp) ----
void paint(HWND hwnd, ListViewState& st);

// ---- the mouse, the keys and the scroll bars (ListViewInput.cpp) ----
LRESULT notifyActivate(HWND hwnd, ListViewState& st, UINT code, POINT pt);
void buttonDown(HWND hwnd, ListViewState& st, POINT pt, WPARAM keys, bool right);
void mouseMove(HWND hwnd, ListViewState& st, POINT pt);
void buttonUp(HWND hwnd, ListViewState& st, POINT pt);
void keyDown(HWND hwnd, ListViewState& st, WPARAM key);
void scrollTo(HWND hwnd, ListViewState& st, int top);
void scrollLeftTo(HWND hwnd, ListViewState& st, int left);
void hscroll(HWND hwnd, ListViewState& st, WPARAM wParam);
void vscroll(HWND hwnd, ListViewState& st, WPARAM wParam);

}  // namespace skarn::controls::listview
