/*
 * Drives the list view through a recording subclass that logs each cell handed to DrawColumn, so
 * tests can see which rows and columns are drawn, in what order, at what size, and whether
 * highlighted. The fixture defines columns with ids 0, 5 and 2 but shows none of them; each test
 * shows the columns it needs, repaints, and inspects the log. Item data is the address of a Row in
 * the fixture's vector, which the subclass, the sort callback and a labelling host all cast back.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "outside/tuvoui/CTuvoUIListViewCtrl.h"
#include "outside/tuvoui/ControlTheme.h"
#include "outside/tuvoui/tests/ControlTestSupport.h"
#include "platform/ui/Dialogs.h"

using namespace tuvoui_test;

namespace {

// key orders the rows in the sort test and names them in the label test; isPrivate marks the
// records that masking hides.
struct Row {
  int key;
  bool isPrivate;
};

// Records every cell the control asks it to draw.
class CRecordingList : public CTuvoUIListViewCtrl {
 public:
  // One DrawColumn call: the column's id (not its position), the row data, the cell rectangle, and
  // whether the cell was drawn highlighted.
  struct Cell {
    int columnId;
    const Row* row;
    CRect rect;
    BOOL highlighted;
  };
  std::vector<Cell> m_cells;

  // A null data value counts as not private.
  BOOL IsRecordPrivate(DWORD_PTR data) override {
    return data && reinterpret_cast<const Row*>(static_cast<uintptr_t>(data))->isPrivate;
  }
  // Logs the cell instead of painting it; SubItemFromIndex turns the header position into the
  // column id.
  void DrawColumn(CDC*, int column, DWORD_PTR data, CRect& cell, UINT, int, BOOL highlighted) override {
    m_cells.push_back({SubItemFromIndex(column), reinterpret_cast<const Row*>(static_cast<uintptr_t>(data)),
                       cell, highlighted});
  }
  // The cells drawn by a full repaint, row by row.
  std::vector<Cell> repaint() {
    // Clearing the log first and forcing a synchronous paint with UpdateWindow make the returned
    // log hold exactly one repaint.
    m_cells.clear();
    Invalidate();
    UpdateWindow();
    return m_cells;
  }
};

class ListViewCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateHost());
    // Row data lives in a vector sized up front, so the pointers the list holds stay put.
    m_rows = {{30, false}, {10, true}, {20, false}};
    ASSERT_TRUE(m_list.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(10, 10, 410, 210), &m_host, 6152));
    CTuvoLVColumn column(0, 150, FALSE, FALSE, FALSE, -1, "Description", "Description");
    ASSERT_TRUE(m_list.InitializeColumn(column));
    // Column id 5 is the one whose 29-pixel width survives later width requests and divider drags.
    column = CTuvoLVColumn(5, 29, TRUE, TRUE, TRUE, 0, "", "Private");
    ASSERT_TRUE(m_list.InitializeColumn(column));
    column = CTuvoLVColumn(2, 65, FALSE, TRUE, FALSE, -1, "Due Date", "Due Date");
    ASSERT_TRUE(m_list.InitializeColumn(column));
    m_list.SetControlColors();
    // InsertRecord returns the new item's index, so the three inserts return 0, 1 and 2 in turn.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(m_list.InsertRecord(i, data(i), FALSE, 0), i);
  }
  // Valid only for 0..2, the size of m_rows.
  DWORD_PTR data(int i) { return reinterpret_cast<DWORD_PTR>(&m_rows[static_cast<size_t>(i)]); }
  // A point 20 pixels in from the row's left edge at mid-height, inside the first shown column.
  CPoint rowPoint(int item) {
    CRect r;
    m_list.GetItemRect(item, &r, LVIR_BOUNDS);
    return {r.left + 20, r.CenterPoint().y};
  }

  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
  CRecordingList m_list;
  std::vector<Row> m_rows;
};

TEST_F(ListViewCtrlTest, EveryShownCellReachesDrawColumnInHeaderOrderWithItsColumnId) {
  // ShowColumn returns the header position the column lands at: showing ids 2, 0 and 5 in turn
  // puts them at positions 0, 1 and 2, and width -1 keeps the defined 65.
  EXPECT_EQ(m_list.ShowColumn(2, -1), 0);
  EXPECT_EQ(m_list.ShowColumn(0, 200), 1);
  EXPECT_EQ(m_list.ShowColumn(5, 80), 2);  // fixed width: keeps its 29
  EXPECT_EQ(m_list.GetColumnWidth(2), 29);
  // Positions and ids map both ways; position 3 does not exist, so it gives -1.
  EXPECT_EQ(m_list.SubItemFromIndex(1), 0);
  EXPECT_EQ(m_list.IndexFromSubItem(5), 2);
  EXPECT_EQ(m_list.SubItemFromIndex(3), -1);

  // Three rows times three shown columns give nine cells, logged row by row and left to right,
  // each cell starting where the previous one ends.
  std::vector<CRecordingList::Cell> cells = m_list.repaint();
  ASSERT_EQ(cells.size(), 9u);
  for (int row = 0; row < 3; ++row) {
    const auto* c = &cells[static_cast<size_t>(row) * 3];
    EXPECT_EQ(c[0].row, &m_rows[static_cast<size_t>(row)]);
    EXPECT_EQ((std::vector<int>{c[0].columnId, c[1].columnId, c[2].columnId}), (std::vector<int>{2, 0, 5}));
    EXPECT_EQ((std::vector<int>{c[0].rect.Width(), c[1].rect.Width(), c[2].rect.Width()}),
              (std::vector<int>{65, 200, 29}));
    EXPECT_EQ(c[1].rect.left, c[0].rect.right);
    EXPECT_EQ(c[1].rect.top, c[0].rect.top);
  }
  EXPECT_LT(cells[0].rect.top, cells[3].rect.top);

  // The user's order of the header is the drawing order; indexes and ids stay with the columns.
  int order[] = {2, 0, 1};
  ASSERT_TRUE(m_list.SetColumnOrderArray(3, order));
  cells = m_list.repaint();
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_EQ((std::vector<int>{cells[0].columnId, cells[1].columnId, cells[2].columnId}),
            (std::vector<int>{5, 2, 0}));
  EXPECT_EQ(cells[0].rect.Width(), 29);
  EXPECT_EQ(cells[1].rect.left, cells[0].rect.right);
  CRect main;
  // Row 1's main rectangle starts at the left of that row's first drawn cell, cells[3], and has
  // the fixed 29 width, so it follows the leftmost displayed column.
  ASSERT_TRUE(m_list.GetMainItemRect(1, main));
  EXPECT_EQ(main.left, cells[3].rect.left);
  EXPECT_EQ(main.Width(), 29);
}

TEST_F(ListViewCtrlTest, ColumnsRememberTheirWidthAndOnlyHideableOnesHide) {
  m_list.ShowColumn(0, -1);
  m_list.ShowColumn(2, 90);
  EXPECT_EQ(m_list.ShowColumn(2, 40), 1) << "a shown column keeps its place";
  EXPECT_EQ(m_list.ShowColumn(77, -1), -1);
  EXPECT_FALSE(m_list.HideColumn(0)) << "the description may not be hidden";
  EXPECT_FALSE(m_list.HideColumn(5)) << "not shown";
  // Widths are set by position: position 1 is id 2, now 120 wide. Hiding id 2 saves 120 in its
  // definition, and showing it again with -1 restores the 120.
  ASSERT_TRUE(m_list.SetColumnWidth(1, 120));
  EXPECT_TRUE(m_list.HideColumn(2));
  EXPECT_EQ(m_list.IndexFromSubItem(2), -1);
  EXPECT_FALSE(m_list.FindColumnDef(2)->m_bShown);
  EXPECT_EQ(m_list.FindColumnDef(2)->m_nSavedWidth, 120);
  EXPECT_EQ(m_list.ShowColumn(2, -1), 1);
  EXPECT_EQ(m_list.GetColumnWidth(1), 120);

  // The user drags column dividers: a fixed-width column keeps its width.
  m_list.ShowColumn(5, -1);
  // Drags from one pixel inside the right edge of a header item to 40 pixels past that edge, in
  // screen coordinates, then pumps so the header handles the drag.
  auto dragDivider = [&](int index) {
    CHeaderCtrl* header = m_list.GetHeaderCtrl();
    CRect item;
    header->GetItemRect(index, &item);
    CPoint from(item.right - 1, item.CenterPoint().y), to(item.right + 40, item.CenterPoint().y);
    header->ClientToScreen(&from);
    header->ClientToScreen(&to);
    skarn::Headless::drag(from, to);
    pump();
  };
  // Position 2 is id 5, which stays 29 wide; position 1 then grows from 120 to more than 140.
  dragDivider(2);
  EXPECT_EQ(m_list.GetColumnWidth(2), 29);
  dragDivider(1);
  EXPECT_GT(m_list.GetColumnWidth(1), 140) << "a drag does change an ordinary column";
  ASSERT_TRUE(m_list.SetColumnWidth(1, 120));

  // Redefining id 2 fails even with different settings; UpdateColumnText changes the caption at
  // the column's current position 1.
  CTuvoLVColumn again(2, 10, FALSE, TRUE, FALSE, -1, "x", "x");
  EXPECT_FALSE(m_list.InitializeColumn(again)) << "ids are unique";
  EXPECT_TRUE(m_list.UpdateColumnText(2, "Due"));
  HDITEM item{};
  char text[32] = {};
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  m_list.GetHeaderCtrl()->GetItem(1, &item);
  EXPECT_STREQ(text, "Due");

  // DeleteColumns clears both the header items and the column definitions, so no position maps to
  // an id afterwards.
  m_list.DeleteColumns();
  EXPECT_EQ(m_list.GetHeaderCtrl()->GetItemCount(), 0);
  EXPECT_EQ(m_list.GetColumnDefCount(), 0);
  EXPECT_EQ(m_list.SubItemFromIndex(0), -1);
}

TEST_F(ListViewCtrlTest, MaskedPrivateRowsDrawAGreyBarInsteadOfTheirCells) {
  m_list.ShowColumn(0, -1);
  m_list.ShowColumn(2, -1);
  CRect privateRow;
  m_list.GetItemRect(1, &privateRow, LVIR_BOUNDS);
  // Cutting the row at 215, the 150 + 65 pixels of the two shown columns, keeps the search for
  // mask pixels to where the cells would be.
  privateRow.right = 215;
  const COLORREF mask = skarn::tuvoui::controlColor(skarn::tuvoui::ControlColor::Mask);

  // Unmasked, three rows times two columns give six cells and no pixels in the mask colour.
  EXPECT_EQ(m_list.repaint().size(), 6u);
  EXPECT_EQ(countPixels(m_list, privateRow, mask), 0);

  m_list.SetMaskPrivate(TRUE);
  EXPECT_TRUE(m_list.GetMaskPrivate());
  std::vector<CRecordingList::Cell> cells = m_list.repaint();
  // Masked, the private row's two cells are not drawn at all, which leaves four cells, and more
  // than 200 pixels of that row take the mask colour.
  ASSERT_EQ(cells.size(), 4u);
  for (const auto& c : cells) EXPECT_FALSE(c.row->isPrivate);
  EXPECT_GT(countPixels(m_list, privateRow, mask), 200);

  m_list.SetMaskPrivate(FALSE);
  EXPECT_EQ(m_list.repaint().size(), 6u);
}

TEST_F(ListViewCtrlTest, SelectionByMouseKeysAndCallsIsDrawnHighlighted) {
  m_list.ShowColumn(0, -1);
  // The click selects and focuses row 1, and only that row's cell is drawn highlighted.
  clickClient(m_list, rowPoint(1));
  EXPECT_TRUE(m_list.IsItemSelected(1));
  EXPECT_EQ(m_list.GetFirstSelectedItem(), 1);
  EXPECT_EQ(m_list.GetFocusedItem(), 1);
  std::vector<CRecordingList::Cell> cells = m_list.repaint();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ((std::vector<BOOL>{cells[0].highlighted, cells[1].highlighted, cells[2].highlighted}),
            (std::vector<BOOL>{FALSE, TRUE, FALSE}));

  // Shift+Down extends the selection to row 2 and moves the focus there, while row 1 stays
  // selected.
  skarn::Headless::chord({VK_SHIFT}, VK_DOWN);
  pump();
  EXPECT_TRUE(m_list.IsItemSelected(1));
  EXPECT_TRUE(m_list.IsItemSelected(2));
  EXPECT_EQ(m_list.GetFocusedItem(), 2);

  m_list.SelectAllItems(FALSE);
  EXPECT_EQ(m_list.GetFirstSelectedItem(), -1);
  EXPECT_TRUE(m_list.SelectItem(0, TRUE));
  // Out-of-range items are refused: 3, with three rows present, and -1.
  EXPECT_FALSE(m_list.SelectItem(3, TRUE));
  EXPECT_FALSE(m_list.IsItemSelected(-1));
  m_list.SelectAllItems(TRUE);
  EXPECT_EQ(m_list.GetSelectedCount(), 3u);

  // FindItemByData matches the stored data value; a value not in the list returns -1.
  EXPECT_EQ(m_list.FindItemByData(data(2)), 2);
  EXPECT_EQ(m_list.FindItemByData(12345), -1);
}

// Compares rows by key through the item data pointers; a zero third argument flips the sign for
// descending order.
int CALLBACK byKey(LPARAM a, LPARAM b, LPARAM ascending) {
  int d = reinterpret_cast<const Row*>(a)->key - reinterpret_cast<const Row*>(b)->key;
  return ascending ? d : -d;
}

TEST_F(ListViewCtrlTest, SortingMovesRowsWithTheirDataAndSelectionAndScrollingReachesAnyRow) {
  m_list.ShowColumn(0, -1);
  m_list.SetSortOrder(0, FALSE);
  EXPECT_EQ(m_list.GetSortColumn(), 0);
  EXPECT_FALSE(m_list.IsSortAscending());
  // Sorting runs descending on column 0 while row 0, which has key 30, is selected.
  m_list.SelectItem(0, TRUE);  // key 30
  ASSERT_TRUE(m_list.SortItems(byKey, m_list.IsSortAscending()));
  std::vector<int> keys;
  for (const auto& c : m_list.repaint()) keys.push_back(c.row->key);
  EXPECT_EQ(keys, (std::vector<int>{30, 20, 10}));
  // The descending sort gave 30, 20, 10; sorting ascending then moves the selected key-30 row,
  // together with its data, to the last index, 2.
  ASSERT_TRUE(m_list.SortItems(byKey, TRUE));
  EXPECT_EQ(m_list.GetFirstSelectedItem(), 2);
  EXPECT_EQ(m_list.FindItemByData(data(0)), 2);

  // Thirty-seven more records reuse the three rows' data in turn, making 40 rows; selecting row 39
  // scrolls the top index away from 0, and index 40 lies past the end.
  for (int i = 3; i < 40; ++i) m_list.InsertRecord(i, data(i % 3), FALSE, 0);
  m_list.SelectAllItems(FALSE);
  EXPECT_TRUE(m_list.SelectAndScroll(39));
  EXPECT_TRUE(m_list.IsItemSelected(39));
  EXPECT_EQ(m_list.GetFocusedItem(), 39);
  EXPECT_GT(m_list.GetTopIndex(), 0);
  EXPECT_FALSE(m_list.SelectAndScroll(40));
}

TEST_F(ListViewCtrlTest, TheColumnChoiceShowsAndHidesButKeepsTheColumnsThatMustStay) {
  m_list.ShowColumn(0, -1);
  m_list.ShowColumn(2, -1);
  // Items in definition order: Description (must stay), Private, Due Date.
  skarn::DialogScript::expect({"Show Columns",
                               [](HWND dialog) {
                                 HWND list = ::GetDlgItem(dialog, 100);
                                 ::SetFocus(list);
                                 skarn::Headless::pressKey(VK_SPACE);  // Description: stays on
                                 skarn::Headless::pressKey(VK_DOWN);
                                 skarn::Headless::pressKey(VK_SPACE);  // Private: on
                                 skarn::Headless::pressKey(VK_DOWN);
                                 skarn::Headless::pressKey(VK_SPACE);  // Due Date: off
                                 pump();
                               },
                               IDOK});
  // After OK, Description stays at position 0, Private is shown at 1 and Due Date is hidden, so a
  // column that must stay remains even when unticked.
  EXPECT_TRUE(m_list.SelectColumns());
  EXPECT_EQ(m_list.IndexFromSubItem(0), 0);
  EXPECT_EQ(m_list.IndexFromSubItem(2), -1);
  EXPECT_EQ(m_list.IndexFromSubItem(5), 1);

  // Cancel returns false and leaves the two shown columns in the header.
  skarn::DialogScript::expect({"Show Columns", nullptr, IDCANCEL});
  EXPECT_FALSE(m_list.SelectColumns());
  EXPECT_EQ(m_list.GetHeaderCtrl()->GetItemCount(), 2);
}

}  // namespace

namespace {

// An image list of coloured squares on a magenta mask, one pixel of mask all round.
void fillImages(CImageList& list, int size, std::initializer_list<COLORREF> colours) {
  // Each image is drawn on a fresh bitmap in a screen-compatible memory DC and added with magenta
  // as the mask colour, so the one-pixel border is masked out and only a (size-2) square of colour
  // remains.
  ASSERT_TRUE(list.Create(size, size, ILC_COLOR24 | ILC_MASK, 3, 1));
  for (COLORREF colour : colours) {
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, size, size);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, size, size, RGB(255, 0, 255));
    dc.FillSolidRect(1, 1, size - 2, size - 2, colour);
    dc.SelectObject(old);
    list.Add(&bitmap, RGB(255, 0, 255));
  }
}

}  // namespace

TEST_F(ListViewCtrlTest, IconViewsShowTheImagesOfTheirListsInAGridAndHitTestByIcon) {
  constexpr COLORREF kColours[] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 200)};
  CImageList large, small;
  fillImages(large, 32, {kColours[0], kColours[1], kColours[2]});
  fillImages(small, 16, {kColours[0], kColours[1], kColours[2]});
  m_list.SetImageList(&large, LVSIL_NORMAL);
  m_list.SetImageList(&small, LVSIL_SMALL);
  // Item i gets image i, so the colour of each square identifies which item is drawn where.
  for (int i = 0; i < 3; ++i) m_list.SetItem(i, 0, LVIF_IMAGE, nullptr, i, 0, 0, 0);

  struct Case {
    int mode;
    int iconSize;
    int perRow;  // cells of 76 (large) or 16 + 124 (small) pixels in the 396-pixel client width
  } cases[] = {{CTuvoUIListViewCtrl::kLargeIcons, 32, 5}, {CTuvoUIListViewCtrl::kSmallIcons, 16, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(m_list.SetViewMode(c.mode));
    EXPECT_EQ(m_list.GetViewMode(), c.mode);
    EXPECT_TRUE(m_list.repaint().empty()) << "the icon views are the list's own drawing";
    CRect icons[3];
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(m_list.GetItemRect(i, &icons[i], LVIR_ICON));
      // The item's image shows in its icon rectangle, and a point on it hits that item's icon.
      EXPECT_GE(countPixels(m_list, icons[i], kColours[i]), (c.iconSize - 2) * (c.iconSize - 2)) << i;
      UINT flags = 0;
      EXPECT_EQ(m_list.HitTest(icons[i].CenterPoint(), &flags), i);
      EXPECT_TRUE(flags & LVHT_ONITEMICON) << flags;
    }
    // The items fill the grid's rows left to right.
    EXPECT_EQ(icons[0].top, icons[1].top);
    EXPECT_LT(icons[0].right, icons[1].left);
    // Large icons fit five to a row, so all three items share a row; small icons fit two, so item
    // 2 wraps under item 0.
    if (c.perRow > 2) {
      EXPECT_EQ(icons[2].top, icons[0].top);
      EXPECT_LT(icons[1].right, icons[2].left);
    } else {
      EXPECT_GT(icons[2].top, icons[0].bottom);
      EXPECT_EQ(icons[2].left, icons[0].left);
    }
    // A click on an icon selects that record.
    clickClient(m_list, icons[2].CenterPoint());
    // Read with the standard LVNI_SELECTED query, so the selection made by the click is checked
    // against the underlying control.
    EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), 2);
  }

  // Back in the report view the rows are drawn through DrawColumn again, under their header.
  ASSERT_TRUE(m_list.SetViewMode(CTuvoUIListViewCtrl::kReport));
  m_list.ShowColumn(0, 200);
  EXPECT_EQ(m_list.repaint().size(), 3u);
  // Mode 4 is refused.
  EXPECT_FALSE(m_list.SetViewMode(4));
  // The image lists are locals of the test, while the list belongs to the fixture, so they are
  // detached before the image lists are destroyed.
  m_list.SetImageList(nullptr, LVSIL_NORMAL);
  m_list.SetImageList(nullptr, LVSIL_SMALL);
}

namespace {

// A host that names each record by its key when the list asks for a label.
class CLabellingHost : public CHostWnd {
 protected:
  // Lets the base host handle the notification first; otherwise answers LVN_GETDISPINFO text
  // requests with "Record <key>", reading the Row from the item's lParam, and snprintf cuts the
  // label to cchTextMax.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (CHostWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
    if (info->hdr.code != LVN_GETDISPINFO || !(info->item.mask & LVIF_TEXT)) return FALSE;
    const auto* row = reinterpret_cast<const Row*>(static_cast<uintptr_t>(info->item.lParam));
    const std::string label = "Record " + std::to_string(row->key);
    std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", label.c_str());
    return TRUE;
  }
};

}  // namespace

// In the icon views the labels come from the owner, except a masked private record's, which stays
// empty; the main item rectangle is the label.
TEST_F(ListViewCtrlTest, IconViewsHideTheLabelsOfMaskedPrivateRecords) {
  // A separate host and list are built here, so that the labelling host receives this list's
  // notifications.
  CLabellingHost host;
  ASSERT_TRUE(host.CreateHost());
  CRecordingList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 400, 200), &host, 6153));
  CTuvoLVColumn column(0, 150, FALSE, FALSE, FALSE, -1, "Description", "Description");
  ASSERT_TRUE(list.InitializeColumn(column));
  list.ShowColumn(0, -1);
  list.SetControlColors();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(list.InsertRecord(i, data(i), TRUE, 0), i);  // row 1 is private
  ASSERT_TRUE(list.SetViewMode(CTuvoUIListViewCtrl::kLargeIcons));

  const COLORREF text = skarn::tuvoui::controlColor(skarn::tuvoui::ControlColor::WindowText);
  // Counts pixels of the window-text colour inside the item's main rectangle, after checking that
  // the rectangle is not empty.
  auto labelInk = [&](int item) {
    CRect label;
    EXPECT_TRUE(list.GetMainItemRect(item, label));
    EXPECT_FALSE(label.IsRectEmpty());
    return countPixels(list, label, text);
  };
  // Unmasked, row 1, whose key is 10, is labelled "Record 10", and ink shows in its label.
  EXPECT_EQ(list.GetItemText(1, 0), "Record 10");
  EXPECT_GT(labelInk(1), 10);
  list.SetMaskPrivate(TRUE);
  EXPECT_EQ(list.GetItemText(1, 0), "");
  EXPECT_EQ(labelInk(1), 0);
  EXPECT_GT(labelInk(0), 10) << "other records keep their labels";
  EXPECT_EQ(list.GetItemText(2, 0), "Record 20");
  // The report view masks by its grey bar, not through the label.
  ASSERT_TRUE(list.SetViewMode(CTuvoUIListViewCtrl::kReport));
  EXPECT_EQ(list.GetItemText(1, 0), "Record 10");
}
