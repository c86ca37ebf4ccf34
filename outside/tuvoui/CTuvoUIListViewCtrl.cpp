/*
 * A report-style list control whose columns are defined once by id and can then be shown, hidden,
 * renamed and resized. m_columns holds every definition. m_shownIds lists the ids of the shown
 * columns in list-column order, so a column's index and its id map to each other through it. Rows
 * in report view are owner-drawn: DrawItem calls drawRow, which calls DrawColumn for each cell in
 * the header's display order, and private records are shown as a bar instead. While m_bFitDefaults
 * is set, column widths are fitted to the client width. Dragging a divider clears the flag.
 */
#include "outside/tuvoui/CTuvoUIListViewCtrl.h"

#include <algorithm>

#include "outside/tuvoui/CSelectColumnsDlg.h"
#include "outside/tuvoui/ControlTheme.h"

using skarn::tuvoui::ControlColor;
using skarn::tuvoui::controlColor;

IMPLEMENT_DYNAMIC(CTuvoUIListViewCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CTuvoUIListViewCtrl, CListCtrl)
ON_WM_SYSCOLORCHANGE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SIZE()
ON_NOTIFY_REFLECT_EX(LVN_GETDISPINFO, OnGetDispInfo)
END_MESSAGE_MAP()

namespace {
// Indexed directly by m_nViewMode, so the view-mode values select these styles by position.
constexpr DWORD kViewStyles[] = {LVS_ICON, LVS_REPORT, LVS_SMALLICON, LVS_LIST};
}

BOOL CTuvoUIListViewCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  // The requested view type is replaced: a created window always starts as an owner-drawn report.
  cs.style = (cs.style & ~LVS_TYPEMASK) | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS;
  return CListCtrl::PreCreateWindow(cs);
}

void CTuvoUIListViewCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  // MFC calls this for created and subclassed windows alike, so the stored view mode is applied
  // here.
  applyReportStyle();
}

void CTuvoUIListViewCtrl::applyReportStyle() {
  if (m_nViewMode == kReport) {
    ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
  } else {
    // Views other than report drop owner drawing and let the list draw itself.
    ModifyStyle(LVS_TYPEMASK | LVS_OWNERDRAWFIXED, kViewStyles[m_nViewMode] | LVS_SHOWSELALWAYS);
  }
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
}

BOOL CTuvoUIListViewCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // Returning TRUE from HDN_BEGINTRACK or HDN_ITEMCHANGING cancels the change. HDN_ITEMCHANGING
  // counts as a width change only when HDI_WIDTH is in its mask, so other edits to a fixed
  // column's header pass through.
  if (hdr && (hdr->code == HDN_BEGINTRACK || hdr->code == HDN_ITEMCHANGING)) {
    // Fixed-width columns keep their width: the header asks before a drag changes it.
    const auto* change = reinterpret_cast<const NMHEADER*>(lParam);
    const CTuvoLVColumn* def = FindColumnDef(SubItemFromIndex(change->iItem));
    bool widthChange = hdr->code == HDN_BEGINTRACK || (change->pitem && (change->pitem->mask & HDI_WIDTH));
    if (def && def->m_bFixedWidth && widthChange) {
      if (pResult) *pResult = TRUE;
      return TRUE;
    }
  }
  // A width the user drags (or sizes to its content) is the user's own from then on.
  if (hdr && (hdr->code == HDN_ENDTRACK || hdr->code == HDN_DIVIDERDBLCLICK)) m_bFitDefaults = FALSE;
  return CListCtrl::OnNotify(wParam, lParam, pResult);
}

BOOL CTuvoUIListViewCtrl::PreTranslateMessage(MSG* pMsg) {
  return CListCtrl::PreTranslateMessage(pMsg);
}

BOOL CTuvoUIListViewCtrl::IsRecordPrivate(DWORD_PTR) {
  return FALSE;
}

BOOL CTuvoUIListViewCtrl::SetViewMode(int nMode) {
  if (nMode < kLargeIcons || nMode > kList) return FALSE;
  m_nViewMode = nMode;
  // Without a window the mode is only stored, and PreSubclassWindow applies it later.
  if (m_hWnd) {
    applyReportStyle();
    Invalidate();
  }
  return TRUE;
}

void CTuvoUIListViewCtrl::DrawColumn(CDC*, int, DWORD_PTR, CRect&, UINT, int, BOOL) {}

BOOL CTuvoUIListViewCtrl::OnGetDispInfo(NMHDR* pHeader, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(pHeader);
  // Only text requests in icon views with masking on are answered here. Returning FALSE lets the
  // notification go on to the parent.
  if (!isIconView() || !m_bMaskPrivate || !(info->item.mask & LVIF_TEXT)) return FALSE;
  if (!IsRecordPrivate(GetItemData(info->item.iItem))) return FALSE;
  // A private record gets an empty label.
  if (info->item.pszText && info->item.cchTextMax > 0) info->item.pszText[0] = '\0';
  if (pResult) *pResult = 0;
  return TRUE;
}

// Columns

BOOL CTuvoUIListViewCtrl::InitializeColumn(CTuvoLVColumn& column) {
  if (FindColumnDef(column.m_nID)) return FALSE;  // ids are unique
  CTuvoLVColumn def = column;
  // A new definition starts hidden, and its saved width starts at its default width.
  def.m_bShown = FALSE;
  def.m_nSavedWidth = column.m_nWidth;
  m_columns.push_back(def);
  return TRUE;
}

void CTuvoUIListViewCtrl::DeleteColumns() {
  if (m_hWnd)
    while (!m_shownIds.empty()) {
      // Deleting from the last column keeps the remaining indices valid during the loop.
      DeleteColumn(static_cast<int>(m_shownIds.size()) - 1);
      m_shownIds.pop_back();
    }
  m_shownIds.clear();
  m_columns.clear();
}

CTuvoLVColumn* CTuvoUIListViewCtrl::FindColumnDef(int nID) {
  auto it = std::find_if(m_columns.begin(), m_columns.end(),
                         [&](const CTuvoLVColumn& c) { return c.m_nID == nID; });
  return it == m_columns.end() ? nullptr : &*it;
}

int CTuvoUIListViewCtrl::insertListColumn(CTuvoLVColumn& def, int width) {
  LVCOLUMN col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  col.fmt = def.m_bCentered ? LVCFMT_CENTER : LVCFMT_LEFT;
  col.cx = width;
  col.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(def.m_strCaption));
  // The column is appended, so its subitem and position equal the count of columns already shown.
  col.iSubItem = static_cast<int>(m_shownIds.size());
  if (def.m_nHeaderImage >= 0) {
    col.mask |= LVCF_IMAGE;
    col.fmt |= LVCFMT_IMAGE;
    col.iImage = def.m_nHeaderImage;
  }
  return InsertColumn(static_cast<int>(m_shownIds.size()), &col);
}

int CTuvoUIListViewCtrl::ShowColumn(int nID, int nWidth) {
  CTuvoLVColumn* def = FindColumnDef(nID);
  if (!def) return -1;
  // A column already shown is not inserted twice; its present index is returned.
  if (def->m_bShown) return IndexFromSubItem(nID);
  int width = nWidth < 0 ? def->m_nSavedWidth : nWidth;
  // A fixed-width column always uses its default width, whatever width is asked for.
  if (def->m_bFixedWidth) width = def->m_nWidth;
  // Without a window nothing is shown and the definition is left as it was.
  if (!m_hWnd || insertListColumn(*def, width) < 0) return -1;
  m_shownIds.push_back(nID);
  def->m_bShown = TRUE;
  def->m_nSavedWidth = width;
  return static_cast<int>(m_shownIds.size()) - 1;
}

BOOL CTuvoUIListViewCtrl::HideColumn(int nID) {
  CTuvoLVColumn* def = FindColumnDef(nID);
  int index = IndexFromSubItem(nID);
  if (!def || index < 0 || !def->m_bCanHide) return FALSE;
  // The width is saved before the column goes so ShowColumn(id, -1) can restore it. While widths
  // are fitted, the saved width is the default width.
  def->m_nSavedWidth = GetStoredColumnWidth(index);
  if (!DeleteColumn(index)) return FALSE;
  // Erasing the entry keeps m_shownIds aligned with the list's column indices.
  m_shownIds.erase(m_shownIds.begin() + index);
  def->m_bShown = FALSE;
  if (m_nSortColumn == nID) m_nSortColumn = -1;
  Invalidate();
  return TRUE;
}

BOOL CTuvoUIListViewCtrl::UpdateColumnText(int nID, LPCTSTR lpszCaption) {
  CTuvoLVColumn* def = FindColumnDef(nID);
  if (!def) return FALSE;
  def->m_strCaption = lpszCaption ? lpszCaption : "";
  int index = IndexFromSubItem(nID);
  // A hidden column gets only its definition updated, and shows the new caption when it is shown
  // again.
  if (index < 0) return TRUE;
  LVCOLUMN col{};
  col.mask = LVCF_TEXT;
  col.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(def->m_strCaption));
  return SetColumn(index, &col);
}

int CTuvoUIListViewCtrl::SubItemFromIndex(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_shownIds.size()) ? m_shownIds[nIndex] : -1;
}

int CTuvoUIListViewCtrl::IndexFromSubItem(int nID) const {
  auto it = std::find(m_shownIds.begin(), m_shownIds.end(), nID);
  return it == m_shownIds.end() ? -1 : static_cast<int>(it - m_shownIds.begin());
}

BOOL CTuvoUIListViewCtrl::SelectColumns() {
  CSelectColumnsDlg dlg(this);
  if (dlg.DoModal() != IDOK) return FALSE;
  // The dialog's choices are (id, shown) pairs. ShowColumn and HideColumn ignore ids already in
  // the requested state.
  for (const auto& [id, shown] : dlg.choices()) {
    if (shown)
      ShowColumn(id, -1);
    else
      HideColumn(id);
  }
  if (m_bFitDefaults) fitDefaultWidths();
  return TRUE;
}

void CTuvoUIListViewCtrl::SetFitDefaultWidths(BOOL bFit) {
  m_bFitDefaults = bFit;
  if (m_bFitDefaults) fitDefaultWidths();
}

int CTuvoUIListViewCtrl::GetStoredColumnWidth(int nIndex) {
  const CTuvoLVColumn* def = FindColumnDef(SubItemFromIndex(nIndex));
  // While widths are fitted, the default width counts as the stored width instead of the fitted
  // one.
  if (m_bFitDefaults && def) return def->m_nWidth;
  return GetColumnWidth(nIndex);
}

void CTuvoUIListViewCtrl::OnSize(UINT nType, int cx, int cy) {
  CListCtrl::OnSize(nType, cx, cy);
  if (m_bFitDefaults) fitDefaultWidths();
}

// The caption's first letters and an ellipsis, within the header's margins; the whole caption
// when it is shorter.
int CTuvoUIListViewCtrl::minimumColumnWidth(const CTuvoLVColumn& def) {
  // The minimum width is at most the caption's full width, or three letters plus "..." when the
  // caption is longer. Room for a header image and margins is added on top.
  constexpr int kLetters = 3;
  constexpr int kMargins = 10;
  CClientDC dc(this);
  CFont* font = GetHeaderCtrl() ? GetHeaderCtrl()->GetFont() : GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  const CString& caption = def.m_strCaption;
  int text = dc.GetTextExtent(caption).cx;
  if (caption.GetLength() > kLetters)
    text = std::min(text, dc.GetTextExtent(caption.Left(kLetters) + "...").cx);
  if (old) dc.SelectObject(old);
  int image = 0;
  if (def.m_nHeaderImage >= 0) image = 18;
  return text + image + kMargins;
}

// The defaults where they fit; else the columns that may change narrowed in proportion to the
// room left by the fixed ones, none below its minimum. The room leaves space for a vertical
// scroll bar, so a list that fills up does not need a horizontal one.
void CTuvoUIListViewCtrl::fitDefaultWidths() {
  if (!m_hWnd || m_shownIds.empty()) return;
  CRect client;
  GetClientRect(&client);
  int room = client.Width();
  // A vertical bar's width is held back while the list has none, so it can appear without the
  // columns overflowing.
  if (!(GetStyle() & WS_VSCROLL)) room -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (room <= 0) return;
  struct Fit {
    int index;
    int natural;
    int minimum;
    int width = 0;
    bool atMinimum = false;
  };
  std::vector<Fit> fits;
  int wanted = 0;
  for (int index = 0; index < static_cast<int>(m_shownIds.size()); ++index) {
    const CTuvoLVColumn* def = FindColumnDef(m_shownIds[static_cast<size_t>(index)]);
    // Fixed columns keep their width and take it out of the room left for the others.
    if (def->m_bFixedWidth) {
      room -= def->m_nWidth;
      continue;
    }
    // Each minimum is capped at the natural width, so a column never has to grow to reach its
    // minimum.
    fits.push_back({index, def->m_nWidth, std::min(def->m_nWidth, minimumColumnWidth(*def))});
    wanted += def->m_nWidth;
  }
  if (wanted <= room) {
    for (Fit& f : fits) f.width = f.natural;
  } else {
    // Columns whose share falls below their minimum take the minimum; the rest share what is left.
    for (bool settled = false; !settled;) {
      settled = true;
      int free = room, natural = 0;
      for (const Fit& f : fits) {
        if (f.atMinimum)
          free -= f.minimum;
        else
          natural += f.natural;
      }
      for (Fit& f : fits) {
        if (f.atMinimum) continue;
        // Negative room is treated as 0, so the shares fall below their minima and those columns
        // take their minima.
        f.width = natural > 0 ? std::max(0, free) * f.natural / natural : f.minimum;
        if (f.width < f.minimum) {
          f.atMinimum = true;
          f.width = f.minimum;
          settled = false;
        }
      }
    }
  }
  for (const Fit& f : fits)
    if (GetColumnWidth(f.index) != f.width) SetColumnWidth(f.index, f.width);
}

// Colours and order

void CTuvoUIListViewCtrl::SetControlColors() {
  if (!m_hWnd) return;
  SetBkColor(controlColor(ControlColor::Window));
  SetTextBkColor(controlColor(ControlColor::Window));
  SetTextColor(controlColor(ControlColor::WindowText));
  Invalidate();
}

// The sort column and direction are only stored; nothing is sorted here.
void CTuvoUIListViewCtrl::SetSortOrder(int nColumnID, BOOL bAscending) {
  m_nSortColumn = nColumnID;
  m_bSortAscending = bAscending;
}

// Items

int CTuvoUIListViewCtrl::InsertRecord(int nIndex, DWORD_PTR dwData, BOOL bTextCallback, int nImage) {
  if (!m_hWnd) return -1;
  LVITEM item{};
  item.mask = LVIF_PARAM | LVIF_TEXT | LVIF_IMAGE;
  item.iItem = std::max(nIndex, 0);  // past the end: appended
  item.lParam = static_cast<LPARAM>(dwData);
  // With the callback, the text comes from LVN_GETDISPINFO; otherwise the item starts with an
  // empty label.
  item.pszText = bTextCallback ? LPSTR_TEXTCALLBACK : const_cast<LPSTR>("");
  // A negative image also asks for the image by callback.
  item.iImage = nImage < 0 ? I_IMAGECALLBACK : nImage;
  return InsertItem(&item);
}

BOOL CTuvoUIListViewCtrl::SelectItem(int nIndex, BOOL bSelect) {
  if (nIndex < 0 || nIndex >= GetItemCount()) return FALSE;
  return SetItemState(nIndex, bSelect ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void CTuvoUIListViewCtrl::SelectAllItems(BOOL bSelect) {
  // Item -1 applies the state to every item.
  SetItemState(-1, bSelect ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

BOOL CTuvoUIListViewCtrl::SelectAndScroll(int nIndex) {
  if (nIndex < 0 || nIndex >= GetItemCount()) return FALSE;
  // The item gets both selection and focus, becomes the selection mark, and is scrolled fully into
  // view.
  SetItemState(nIndex, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SetSelectionMark(nIndex);
  return EnsureVisible(nIndex, FALSE);
}

BOOL CTuvoUIListViewCtrl::IsItemSelected(int nIndex) const {
  return nIndex >= 0 && nIndex < GetItemCount() && (GetItemState(nIndex, LVIS_SELECTED) & LVIS_SELECTED);
}

int CTuvoUIListViewCtrl::GetFirstSelectedItem() const {
  return GetNextItem(-1, LVNI_SELECTED);
}

int CTuvoUIListViewCtrl::GetFocusedItem() const {
  return GetNextItem(-1, LVNI_FOCUSED);
}

// In report view this returns the cell of whichever column the header shows first after any drag
// reordering. The cell is placed by the header's offset from the row's left edge.
BOOL CTuvoUIListViewCtrl::GetMainItemRect(int nIndex, CRect& rect) const {
  if (nIndex < 0 || nIndex >= GetItemCount()) return FALSE;
  if (isIconView()) return GetItemRect(nIndex, &rect, LVIR_LABEL);
  if (m_shownIds.empty()) return FALSE;
  if (!GetItemRect(nIndex, &rect, LVIR_BOUNDS)) return FALSE;
  std::vector<int> order = const_cast<CTuvoUIListViewCtrl*>(this)->headerOrder();
  CHeaderCtrl* header = GetHeaderCtrl();
  CRect cell;
  if (!header || order.empty() || !header->GetItemRect(order.front(), &cell)) return FALSE;
  int origin = rect.left;
  rect.left = origin + cell.left;
  rect.right = origin + cell.right;
  return TRUE;
}

int CTuvoUIListViewCtrl::FindItemByData(DWORD_PTR dwData) const {
  for (int i = 0, n = GetItemCount(); i < n; ++i)
    if (GetItemData(i) == dwData) return i;
  return -1;
}

void CTuvoUIListViewCtrl::SetMaskPrivate(BOOL bMask) {
  // Nothing is repainted when the setting stays the same.
  if ((bMask != FALSE) == (m_bMaskPrivate != FALSE)) return;
  m_bMaskPrivate = bMask != FALSE;
  if (m_hWnd) Invalidate();
}

CWnd* CTuvoUIListViewCtrl::GetOwnerWindow() const {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  // With no owner, the parent stands in for it.
  if (!owner) owner = ::GetParent(m_hWnd);
  return CWnd::FromHandle(owner);
}

// Drawing

std::vector<int> CTuvoUIListViewCtrl::headerOrder() {
  std::vector<int> order(m_shownIds.size());
  if (order.empty() || !GetColumnOrderArray(order.data(), static_cast<int>(order.size())))
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  return order;
}

void CTuvoUIListViewCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // An item id of -1 has no row to draw.
  if (!lpDrawItemStruct || lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  // Restoring the saved DC undoes the font, colours and background mode set in drawRow.
  int saved = dc->SaveDC();
  drawRow(*dc, *lpDrawItemStruct);
  dc->RestoreDC(saved);
}

void CTuvoUIListViewCtrl::drawRow(CDC& dc, const DRAWITEMSTRUCT& item) {
  const int index = static_cast<int>(item.itemID);
  const BOOL highlighted = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = ::GetFocus() == m_hWnd;
  const DWORD_PTR data = item.itemData;
  const bool masked = m_bMaskPrivate && IsRecordPrivate(data);
  CRect row(item.rcItem);
  COLORREF back = controlColor(ControlColor::Window);
  COLORREF text = controlColor(ControlColor::WindowText);
  if (highlighted) {
    // A selected row is shown in the highlight colours only when the list has the focus, and in
    // the inactive band otherwise.
    back = controlColor(focused ? ControlColor::Highlight : ControlColor::InactiveHighlight);
    text = controlColor(focused ? ControlColor::HighlightText : ControlColor::WindowText);
  }
  CRect client;
  GetClientRect(&client);
  // The fill reaches the client's right edge so the area past the last column matches the row.
  CRect fill(row.left, row.top, std::max<int>(row.right, client.right), row.bottom);
  dc.FillSolidRect(&fill, back);
  dc.SelectObject(skarn::tuvoui::controlFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(text);

  // A selected row of a list without the focus lies on the inactive band: its cells keep the
  // window text colour, so they are drawn as unselected.
  const UINT cellState = focused ? item.itemState : (item.itemState & ~ODS_SELECTED);
  CHeaderCtrl* header = GetHeaderCtrl();
  for (int column : headerOrder()) {
    CRect bounds;
    if (!header || !header->GetItemRect(column, &bounds)) continue;
    CRect cell(row.left + bounds.left, row.top, row.left + bounds.right, row.bottom);
    // Columns dragged to zero width are skipped.
    if (cell.IsRectEmpty()) continue;
    if (masked) {
      drawMaskBar(dc, cell);
      continue;
    }
    int saved = dc.SaveDC();
    // Each cell is clipped so DrawColumn cannot paint into its neighbours.
    dc.IntersectClipRect(&cell);
    DrawColumn(&dc, column, data, cell, cellState, index, highlighted && focused);
    dc.RestoreDC(saved);
  }
  if ((item.itemState & ODS_FOCUS) && focused) dc.DrawFocusRect(&row);
}

void CTuvoUIListViewCtrl::drawMaskBar(CDC& dc, const CRect& cell) const {
  CRect bar = cell;
  // The bar keeps a margin of at least 2 pixels above and below. For a 20-pixel cell it deflates
  // by 7 and leaves a bar 6 pixels tall.
  bar.DeflateRect(3, std::max(2, cell.Height() / 2 - 3));
  if (!bar.IsRectEmpty()) dc.FillSolidRect(&bar, controlColor(ControlColor::Mask));
}

void CTuvoUIListViewCtrl::OnSysColorChange() {
  CListCtrl::OnSysColorChange();
  // The list's colours come from controlColor, so they are set again when the system colours
  // change.
  SetControlColors();
}

void CTuvoUIListViewCtrl::OnSetFocus(CWnd* pOldWnd) {
  CListCtrl::OnSetFocus(pOldWnd);
  // Row colours depend on the focus, so gaining and losing it repaints the list.
  Invalidate(FALSE);
}

void CTuvoUIListViewCtrl::OnKillFocus(CWnd* pNewWnd) {
  CListCtrl::OnKillFocus(pNewWnd);
  Invalidate(FALSE);
}
