// The library's report list: a list-view control that owns a set of column descriptors, shows
// some of them, and owner-draws each row by calling DrawColumn for every shown cell. Each item
// carries the caller's data (a record); while private masking is on, the rows whose data
// IsRecordPrivate names are drawn as a grey bar instead of their cells.
//
// Columns are known by id. A shown column has a position in the list (its index, what the list
// messages take) and a place in the header's order (which the user may change by dragging);
// SubItemFromIndex and IndexFromSubItem map between index and id.
//
// View modes: 0 large icons, 1 report (the default), 2 small icons, 3 list. Only the report view
// is owner-drawn; the others show the item text and image the control holds or asks the owner.
//
// Item data is pointer-sized (DWORD_PTR) everywhere, so the records it points to survive.
#pragma once

#include <vector>

#include "outside/tuvoui/CTuvoLVColumn.h"
#include "platform/mfc/MFC.h"

class CTuvoUIListViewCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CTuvoUIListViewCtrl)

 public:
  enum ViewMode { kLargeIcons = 0, kReport = 1, kSmallIcons = 2, kList = 3 };

  CTuvoUIListViewCtrl() = default;
  ~CTuvoUIListViewCtrl() override = default;

  // The header window of the list (the child with id 0); owners subclass it into this object.
  CHeaderCtrl m_HeaderCtrl;

  // CWnd virtuals, in their order.
  void PreSubclassWindow() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // The control's own virtuals, in their order.
  // Whether the item data stands for a private record (masked while masking is on).
  virtual BOOL IsRecordPrivate(DWORD_PTR dwItemData);
  // Switches the view mode (ViewMode); FALSE for an unknown mode.
  virtual BOOL SetViewMode(int nMode);
  // Draws one cell. nColumn is the list column index (SubItemFromIndex gives its id); nItem the
  // item's index; bHighlighted whether the row is drawn in the highlight colours (selected while the
  // list has the focus; a selected row of a list without it has ODS_SELECTED taken from nItemState
  // and is drawn in the window text colour on the inactive band). The cell's background is
  // already painted and the DC holds the list font, the text colour and a transparent mode.
  virtual void DrawColumn(CDC* pDC, int nColumn, DWORD_PTR dwItemData, CRect& rcCell, UINT nItemState,
                          int nItem, BOOL bHighlighted);

  // Columns.
  BOOL InitializeColumn(CTuvoLVColumn& column);  // defines one more column (not shown)
  void DeleteColumns();                          // removes every column and definition
  // Shows a defined column after the shown ones; width -1 takes its remembered width. Answers the
  // column's index, its present index when it was shown already, -1 for an unknown id.
  int ShowColumn(int nID, int nWidth = -1);
  // Hides a column that may be hidden and remembers its width; FALSE otherwise.
  BOOL HideColumn(int nID);
  // Sets a column's caption (and the header's text when it is shown).
  BOOL UpdateColumnText(int nID, LPCTSTR lpszCaption);
  int SubItemFromIndex(int nIndex) const;  // id of the shown column at that index, -1 if none
  int IndexFromSubItem(int nID) const;     // index of the shown column with that id, -1 if none
  int GetColumnDefCount() const { return static_cast<int>(m_columns.size()); }
  CTuvoLVColumn* GetColumnDef(int nDef) {
    return nDef >= 0 && nDef < GetColumnDefCount() ? &m_columns[nDef] : nullptr;
  }
  CTuvoLVColumn* FindColumnDef(int nID);
  // The column choice dialog: shows and hides the columns that may be hidden. TRUE on OK.
  BOOL SelectColumns();
  // While on, the shown columns keep their default widths where the list has the room and are
  // narrowed in proportion to fit its width where it has not (each keeps room for its caption's
  // first letters and an ellipsis). It ends when the user drags a column's width.
  void SetFitDefaultWidths(BOOL bFit);
  BOOL IsFittingDefaultWidths() const { return m_bFitDefaults; }
  // The width to store for the shown column at that index: its default while the defaults are
  // fitted to the list, else its width.
  int GetStoredColumnWidth(int nIndex);

  // Colours and order.
  void SetControlColors();
  // The column (id) the items are ordered by, -1 for none; ascending or not. The owner sorts.
  void SetSortOrder(int nColumnID, BOOL bAscending);
  int GetSortColumn() const { return m_nSortColumn; }
  BOOL IsSortAscending() const { return m_bSortAscending; }

  // Items. bTextCallback makes the control ask the owner for the text (LVN_GETDISPINFO); nImage is
  // the item's image, -1 to ask the owner too. The new item's index, -1 on failure.
  int InsertRecord(int nIndex, DWORD_PTR dwData, BOOL bTextCallback, int nImage);
  BOOL SelectItem(int nIndex, BOOL bSelect);
  void SelectAllItems(BOOL bSelect);
  // Selects the item, gives it the focus and scrolls it into view (other selections stay).
  BOOL SelectAndScroll(int nIndex);
  BOOL IsItemSelected(int nIndex) const;
  int GetFirstSelectedItem() const;
  int GetFocusedItem() const;
  // The rectangle of the item's first shown column in header order, in client coordinates; in the
  // icon views the item's label.
  BOOL GetMainItemRect(int nIndex, CRect& rect) const;
  int FindItemByData(DWORD_PTR dwData) const;

  // Private masking.
  void SetMaskPrivate(BOOL bMask);
  BOOL GetMaskPrivate() const { return m_bMaskPrivate; }

  int GetViewMode() const { return m_nViewMode; }
  // The window that hears from the list (the owner, else the parent).
  CWnd* GetOwnerWindow() const;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  afx_msg void OnSysColorChange();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // In the icon views a masked private record's label is empty: the owner is not asked for it.
  afx_msg BOOL OnGetDispInfo(NMHDR* pHeader, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void applyReportStyle();
  bool isIconView() const { return m_nViewMode == kLargeIcons || m_nViewMode == kSmallIcons; }
  int insertListColumn(CTuvoLVColumn& def, int width);
  void drawRow(CDC& dc, const DRAWITEMSTRUCT& item);
  void drawMaskBar(CDC& dc, const CRect& cell) const;
  std::vector<int> headerOrder();
  void fitDefaultWidths();
  int minimumColumnWidth(const CTuvoLVColumn& def);

  std::vector<CTuvoLVColumn> m_columns;  // in definition order
  std::vector<int> m_shownIds;           // ids of the shown columns, by list column index
  int m_nSortColumn = -1;
  BOOL m_bSortAscending = TRUE;
  BOOL m_bMaskPrivate = FALSE;
  int m_nViewMode = kReport;
  BOOL m_bFitDefaults = FALSE;
};
