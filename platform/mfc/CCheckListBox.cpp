/*
 * Keeps a check state per item in a vector parallel to the list and paints a box for it in a strip
 * at each item's left. WindowProc shifts the vector when the base list adds, inserts, deletes or
 * clears items. OnChildNotify catches the owner-draw message, paints the box and hands DrawItem
 * the rest of the rectangle. Clicks on the strip and the space bar go through boxAt and toggle,
 * which flip the stored state, repaint the item and notify the parent.
 */
#include "platform/mfc/CCheckListBox.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

namespace {
constexpr int kBoxSide = 13;    // the box's side when the item is tall enough
constexpr int kBoxMargin = 2;   // left of the box, and between the box and the item's text
constexpr int kMinBoxSide = 5;  // below this the box shrinks no further
}  // namespace

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Owner-draw is needed so the parent's WM_DRAWITEM reaches OnChildNotify and the box gets
  // painted.
  if (!(dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) dwStyle |= LBS_OWNERDRAWFIXED;
  m_checks.clear();
  return CListBox::Create(dwStyle, rect, pParentWnd, nID);
}

void CCheckListBox::PreSubclassWindow() {
  // Items the list held before it became a check list start unchecked.
  m_checks.assign(static_cast<size_t>(std::max(GetCount(), 0)), BST_UNCHECKED);
}

int CCheckListBox::GetCheck(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return static_cast<int>(LB_ERR);
  return static_cast<size_t>(nIndex) < m_checks.size() ? m_checks[static_cast<size_t>(nIndex)]
                                                       : BST_UNCHECKED;
}

void CCheckListBox::SetCheck(int nIndex, int nCheck) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  // Padding adds zeros, which is BST_UNCHECKED, for items the vector has not caught up with.
  if (m_checks.size() < static_cast<size_t>(GetCount())) m_checks.resize(static_cast<size_t>(GetCount()));
  m_checks[static_cast<size_t>(nIndex)] = nCheck;
  invalidateItem(nIndex);
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CListBox::WindowProc(message, wParam, lParam);
  // Keep one check per item, at the item's place.
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
      if (result >= 0) {
        auto at = static_cast<size_t>(result);
        // A sorted list may return any index; padding first keeps the insert position inside the
        // vector.
        if (m_checks.size() < at) m_checks.resize(at);
        m_checks.insert(m_checks.begin() + static_cast<std::ptrdiff_t>(at), BST_UNCHECKED);
      }
      break;
    case LB_DELETESTRING:
      // A negative result is LB_ERR, so the vector changes only when the list really removed the
      // item.
      if (result >= 0 && wParam < m_checks.size())
        m_checks.erase(m_checks.begin() + static_cast<std::ptrdiff_t>(wParam));
      break;
    case LB_RESETCONTENT:
      m_checks.clear();
      break;
    default:
      break;
  }
  return result;
}

// Example: an item 16 pixels high gives a side of clamp(14, 5, 13) = 13 and a strip of 2 + 13 + 2
// = 17; at 6 pixels the side is 5 and the strip 9.
int CCheckListBox::boxStripWidth(int itemHeight) {
  int side = std::clamp(itemHeight - 2, kMinBoxSide, kBoxSide);
  return kBoxMargin + side + kBoxMargin;
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // kBoxSide + 2 = 15 is the smallest height at which boxStripWidth gives the full 13-pixel box.
  lpMeasureItemStruct->itemHeight = std::max<UINT>(lpMeasureItemStruct->itemHeight, kBoxSide + 2);
}

BOOL CCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CListBox::OnChildNotify(message, wParam, lParam, pResult);
  // A copy, so narrowing rcItem for DrawItem leaves the parent's structure untouched.
  DRAWITEMSTRUCT item = *reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
  // itemID is -1 when an empty list draws only its focus; then there is no box to paint.
  if (static_cast<int>(item.itemID) >= 0) {
    drawBox(item);
    item.rcItem.left += boxStripWidth(item.rcItem.bottom - item.rcItem.top);
  }
  DrawItem(&item);
  if (pResult) *pResult = TRUE;
  return TRUE;
}

void CCheckListBox::drawBox(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  int height = r.bottom - r.top;
  // The strip keeps the window colour even on a selected item, so the highlight DrawItem paints
  // starts after the box.
  RECT strip{r.left, r.top, r.left + boxStripWidth(height), r.bottom};
  ::FillRect(dc, &strip, ::GetSysColorBrush(COLOR_WINDOW));
  int side = std::clamp(height - 2, kMinBoxSide, kBoxSide);
  int x = r.left + kBoxMargin, y = r.top + (height - side) / 2;
  bool enabled = !(item.itemState & ODS_DISABLED);
  RECT box{x, y, x + side, y + side};
  ::FrameRect(dc, &box, ::GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  int check = GetCheck(static_cast<int>(item.itemID));
  if (check != BST_CHECKED && check != BST_INDETERMINATE) return;
  // A tick two pixels thick: down from the left to the lower middle, then up to the right.
  COLORREF ink =
      enabled && check == BST_CHECKED ? ::GetSysColor(COLOR_WINDOWTEXT) : ::GetSysColor(COLOR_GRAYTEXT);
  // Indeterminate and disabled checks are drawn in the grey ink.
  HPEN pen = ::CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  int left = x + 2, right = x + side - 3, bottom = y + side - 4, middle = x + side / 2 - 1;
  // Each pass draws the same tick one pixel lower; LineTo stops short of its end point, hence
  // right + 1.
  for (int t = 0; t < 2; ++t) {
    ::MoveToEx(dc, left, y + side / 2 - 1 + t, nullptr);
    ::LineTo(dc, middle, bottom + t);
    ::LineTo(dc, right + 1, y + 2 + t);
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // Without LBS_HASSTRINGS there is no text to fetch, so such lists need a derived DrawItem.
  if (!(GetStyle() & LBS_HASSTRINGS)) return;
  const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
  HDC dc = item.hDC;
  bool selected = item.itemState & ODS_SELECTED;
  ::FillRect(dc, &item.rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  CString text;
  GetText(static_cast<int>(item.itemID), text);
  COLORREF oldText = ::SetTextColor(dc, ::GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                      : selected                      ? COLOR_HIGHLIGHTTEXT
                                                                                      : COLOR_WINDOWTEXT));
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  RECT textRect = item.rcItem;
  textRect.left += kBoxMargin;
  ::DrawText(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldText);
  if (item.itemState & ODS_FOCUS) ::DrawFocusRect(dc, &item.rcItem);
}

int CCheckListBox::boxAt(CPoint point) const {
  LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  // A nonzero high word means the point lies outside the client area; inside it the low word is
  // the nearest item, so PtInRect rejects points below the last item.
  if (HIWORD(hit)) return -1;
  int index = LOWORD(hit);
  CRect r;
  if (GetItemRect(index, &r) == LB_ERR || !r.PtInRect(point)) return -1;
  return point.x < r.left + boxStripWidth(r.Height()) ? index : -1;
}

void CCheckListBox::OnLButtonDown(UINT, CPoint point) {
  // Hit-tested before Default so the test uses the list as it stood at the click.
  int index = boxAt(point);
  Default();  // selects the item and takes the focus
  if (index >= 0) toggle(index);
}

void CCheckListBox::OnLButtonDblClk(UINT, CPoint point) {
  // The second click of a quick pair on a box turns it again.
  int index = boxAt(point);
  Default();
  if (index >= 0) toggle(index);
}

void CCheckListBox::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar != VK_SPACE) {
    Default();
    return;
  }
  int index = GetCaretIndex();
  // The caret index serves lists with several selections; the current selection is the fallback.
  if (index < 0 || index >= GetCount()) index = GetCurSel();
  if (index >= 0) toggle(index);
}

void CCheckListBox::toggle(int index) {
  // SetCheck runs before the notification, so the parent's handler already reads the new state
  // with GetCheck.
  SetCheck(index, GetCheck(index) == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
  HWND parent = ::GetParent(m_hWnd);
  if (parent)
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE),
                  reinterpret_cast<LPARAM>(m_hWnd));
}

void CCheckListBox::invalidateItem(int index) {
  CRect r;
  // FALSE skips erasing, since the strip and, in the default DrawItem, the text area are filled
  // when the item is drawn.
  if (m_hWnd && GetItemRect(index, &r) != LB_ERR) InvalidateRect(&r, FALSE);
}
