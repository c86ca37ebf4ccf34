/*
 * Implements the two owner-drawn lists of the import and export dialogs. Each field-list row
 * carries an ImportFlds pointer as item data. A press on the check box flips that field's m_skip,
 * mouse moves show the flip only while over the same box, and the release keeps whatever is shown.
 * A press on a label starts a drag: moves select the row under the cursor, and a release on
 * another row swaps the two rows. Each list, when it draws a row, scrolls its linked partner to
 * the same top row.
 */
#include "xferkit/CFieldList.h"

#include <algorithm>

#include "platform/mfc/ResourceChain.h"
#include "xferkit/XferKitResource.h"

BEGIN_MESSAGE_MAP(CFieldList, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

HCURSOR chainCursor(UINT id) {
  LPCTSTR name = MAKEINTRESOURCE(id);
  // AfxFindResourceHandle finds the module in the resource chain that holds the cursor group, so
  // LoadCursor reads it from the right module.
  return ::LoadCursor(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}

}  // namespace

// The pictures come from the resource chain (this library holds them).
CFieldList::CFieldList()
    : m_checkCursor(chainCursor(IDC_FIELD_CHECK_CURSOR)), m_labelCursor(chainCursor(IDC_FIELD_LABEL_CURSOR)) {
  // The bitmap is cut into 16-pixel images, and red pixels become transparent when drawn.
  m_checkImages.Create(IDB_FIELD_CHECK_BOXES, kCheckImageWidth, 8, RGB(255, 0, 0));
}

ImportFlds* CFieldList::fieldAt(int row) const {
  if (row < 0 || row >= GetCount()) return nullptr;
  return reinterpret_cast<ImportFlds*>(GetItemData(row));
}

int CFieldList::CalcItemIndexFromPoint(CPoint point) const {
  const int count = GetCount();
  CRect client;
  GetClientRect(&client);
  // Rows above the top index are scrolled out of view. The loop stops at the first row whose top
  // lies below the client area, so only visible rows can match.
  for (int row = std::max(GetTopIndex(), 0); row < count; ++row) {
    CRect rect;
    if (GetItemRect(row, &rect) == LB_ERR || rect.top >= client.bottom) break;
    if (rect.PtInRect(point)) return row;
  }
  return -1;
}

int CFieldList::CalcColumnFromPoint(CPoint point) const {
  if (point.x < 0) return -1;
  // The boundary is kCheckColumnWidth: x = 17 gives 0 and x = 18 gives 1.
  return point.x < kCheckColumnWidth ? 0 : 1;
}

ImportFlds* CFieldList::GetItemDataFromPoint(CPoint point, int& row, int& column, CRect& rect) const {
  row = CalcItemIndexFromPoint(point);
  column = CalcColumnFromPoint(point);
  rect.SetRectEmpty();
  if (row < 0) return nullptr;
  GetItemRect(row, &rect);
  return fieldAt(row);
}

void CFieldList::CalcColumnWidths() {
  CRect client;
  GetClientRect(&client);
  m_labelWidth = client.Width() - kCheckColumnWidth;
}

void CFieldList::AlignDataList() {
  // The data list follows the field list's scrolling, never the other way round here.
  if (m_dataList && m_dataList->GetSafeHwnd() && m_dataList->GetTopIndex() != GetTopIndex()) {
    m_dataList->SetTopIndex(GetTopIndex());
  }
}

void CFieldList::drawCheckBox(HDC dc, const RECT& cell, bool ticked) {
  // Centres the 16-pixel image vertically: in a 20-pixel row, y is top + 2.
  const int y = cell.top + (cell.bottom - cell.top - kCheckImageWidth) / 2;
  ::ImageList_Draw(m_checkImages, ticked ? 1 : 0, dc, cell.left + 1, y, ILD_TRANSPARENT);
}

void CFieldList::DrawItem(LPDRAWITEMSTRUCT item) {
  AlignDataList();
  CalcColumnWidths();
  // An empty list still gets focus draws, with item id -1; there is no row to paint.
  if (static_cast<int>(item->itemID) < 0) return;
  const RECT& r = item->rcItem;
  RECT checkCell{r.left, r.top, r.left + kCheckColumnWidth, r.bottom};
  RECT labelCell{r.left + kCheckColumnWidth, r.top, r.right, r.bottom};
  HDC dc = item->hDC;
  auto* field = reinterpret_cast<ImportFlds*>(item->itemData);
  // Only a full draw or a selection change repaints the background. A focus-only action leaves the
  // row as it is and just toggles the rectangle below.
  if (item->itemAction & ODA_DRAWENTIRE || item->itemAction & ODA_SELECT) {
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOW));
    if (field) {
      // The box shows ticked for any skip value other than 1.
      drawCheckBox(dc, checkCell, field->m_skip != 1);
      RECT text{r.left + kCheckColumnWidth, r.top, r.left + m_labelWidth + 13, r.bottom};
      const int oldMode = ::SetBkMode(dc, TRANSPARENT);
      const COLORREF oldColor = ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      ::DrawText(dc, field->m_label.GetString(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      ::SetTextColor(dc, oldColor);
      ::SetBkMode(dc, oldMode);
    }
  }
  // A focus rectangle is drawn by inverting, so drawing it again removes it.
  if (field && (item->itemState & ODS_FOCUS) && (item->itemAction & (ODA_FOCUS | ODA_DRAWENTIRE))) {
    ::DrawFocusRect(dc, &labelCell);
  } else if (field && !(item->itemState & ODS_FOCUS) && (item->itemAction & ODA_FOCUS)) {
    ::DrawFocusRect(dc, &labelCell);
  }
}

void CFieldList::redrawRow(int row) {
  CRect rect;
  if (row >= 0 && GetItemRect(row, &rect) != LB_ERR) {
    InvalidateRect(&rect, FALSE);
    // Paints at once, so the flipped box shows while the button is still held.
    UpdateWindow();
  }
}

// Each row is deleted and reinserted at the same index, so no other row moves. The item data moves
// with its text, so the two fields trade rows; their sort positions change only when the rows are
// read back.
void CFieldList::exchangeRows(int a, int b) {
  CString textA, textB;
  GetText(a, textA);
  GetText(b, textB);
  const DWORD_PTR dataA = GetItemData(a);
  const DWORD_PTR dataB = GetItemData(b);
  DeleteString(static_cast<UINT>(a));
  InsertString(a, textB.GetString());
  SetItemData(a, dataB);
  DeleteString(static_cast<UINT>(b));
  InsertString(b, textA.GetString());
  SetItemData(b, dataA);
}

void CFieldList::OnLButtonDown(UINT, CPoint point) {
  int row = -1, column = -1;
  CRect rect;
  ImportFlds* field = GetItemDataFromPoint(point, row, column, rect);
  SetFocus();
  if (row >= 0) SetCurSel(row);
  m_pressedRow = row;
  m_pressedColumn = column;
  m_buttonDown = row >= 0;
  if (column == 0 && field) {
    // The flag from before the press is kept so that mouse moves can restore it.
    m_savedFlag = field->m_skip;
    field->m_skip = m_savedFlag == 1 ? 0 : 1;
    redrawRow(row);
    // Capture keeps moves and the release arriving even outside the list.
    SetCapture();
  } else if (column == 1 && row >= 0) {
    m_labelDrag = TRUE;
    GetText(row, m_draggedLabel);
    SetCapture();
  }
}

void CFieldList::OnMouseMove(UINT, CPoint point) {
  if (!m_buttonDown) return;
  const int row = CalcItemIndexFromPoint(point);
  if (m_pressedColumn == 0) {
    ImportFlds* field = fieldAt(m_pressedRow);
    if (!field) return;
    const bool overBox = row == m_pressedRow && CalcColumnFromPoint(point) == 0;
    // With a saved flag of 1, the box shows 0 over the box and 1 anywhere else.
    const int shown = overBox ? (m_savedFlag == 1 ? 0 : 1) : m_savedFlag;
    if (field->m_skip != shown) {
      field->m_skip = shown;
      redrawRow(m_pressedRow);
    }
  } else if (m_labelDrag && row >= 0 && row != GetCurSel()) {
    SetCurSel(row);
  }
}

void CFieldList::OnLButtonUp(UINT, CPoint point) {
  int row = CalcItemIndexFromPoint(point);
  int column = CalcColumnFromPoint(point);
  // A release outside any row falls back to the last row selected while dragging.
  if (m_labelDrag && row < 0) {
    row = GetCurSel();
    column = 1;
  }
  if (m_buttonDown && m_pressedRow >= 0 && row >= 0 && row != m_pressedRow && column == 1 &&
      row < GetCount()) {
    exchangeRows(m_pressedRow, row);
  }
  m_buttonDown = FALSE;
  m_labelDrag = FALSE;
  m_pressedRow = -1;
  m_draggedLabel.Empty();
  ::ReleaseCapture();
  // Every release clears the selection and hands focus back to the dialog.
  SetCurSel(-1);
  if (CWnd* parent = GetParent()) parent->SetFocus();
}

BOOL CFieldList::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  POINT screen;
  ::GetCursorPos(&screen);
  CPoint point(screen);
  ScreenToClient(&point);
  // Over a row the cursor depends on the column; elsewhere the list's default cursor is used.
  if (CalcItemIndexFromPoint(point) >= 0) {
    ::SetCursor(CalcColumnFromPoint(point) == 0 ? m_checkCursor : m_labelCursor);
    return TRUE;
  }
  return CListBox::OnSetCursor(pWnd, nHitTest, message);
}

void CDataList::AlignFieldList() {
  // Mirrors AlignDataList, so scrolling either list keeps the two level.
  if (m_fieldList && m_fieldList->GetSafeHwnd() && m_fieldList->GetTopIndex() != GetTopIndex()) {
    m_fieldList->SetTopIndex(GetTopIndex());
  }
}

void CDataList::DrawItem(LPDRAWITEMSTRUCT item) {
  AlignFieldList();
  if (static_cast<int>(item->itemID) < 0) return;
  ::FillRect(item->hDC, &item->rcItem, ::GetSysColorBrush(COLOR_WINDOW));
  CString text;
  GetText(static_cast<int>(item->itemID), text);
  RECT r = item->rcItem;
  // Text starts 2 pixels in from the row's left edge.
  r.left += 2;
  const int oldMode = ::SetBkMode(item->hDC, TRANSPARENT);
  const COLORREF oldColor = ::SetTextColor(item->hDC, ::GetSysColor(COLOR_WINDOWTEXT));
  ::DrawText(item->hDC, text.GetString(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  ::SetTextColor(item->hDC, oldColor);
  ::SetBkMode(item->hDC, oldMode);
}
