// CDetailViewAddrList: the list of Address Book records (report view with chosen columns, or large
// and small icons), with the address view interface and its shared behaviour. Its column layout
// is kept in the profile per table format ("AddressHeadingPt" earlier, "AddressHeadingT" later);
// typing in the list goes to the attached lookup edit.
#pragma once

#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CTuvoUIListViewCtrl.h"
#include "sharekit/CDetailViewAddrCommon.h"
#include "sharekit/CDetailViewAddrInf.h"

// Column ids of the address list.
enum eAddrColumn {
  // Ids are fixed values, not positions. The stored layout records them and cell drawing switches
  // on them, so a saved layout naming a changed id falls back to the default.
  eAddrColName = 0,
  eAddrColJobTitle = 1,
  eAddrColCompany = 2,
  eAddrColCategory = 3,
  eAddrColNote = 4,
  eAddrColPrivate = 5,
  eAddrColPrimaryContact = 7,
  // Custom columns take ids 8–11, and the code maps an id to its custom label number by
  // subtracting 7.
  eAddrColCustom1 = 8,  // 8-11
  // Phone columns take ids 17 plus the table's phone label index, one per label.
  eAddrColPhone0 = 17,  // 17 + phone label index
  eAddrColAddress1 = 40,
  eAddrColAddress2 = 41,
  eAddrColAddress3 = 42,
  eAddrColProfession = 43,
  eAddrColNickname = 45,
  eAddrColAssistantName = 46,
  eAddrColAssistantPhone = 47,
  eAddrColBirthday = 48,
  eAddrColAnniversary = 49,
  // These are defined only when the table has chat labels.
  eAddrColChat1 = 63,
  eAddrColChat2 = 64,
  eAddrColWeb = 67,
};

// The list control does the display, CDetailViewAddrInf declares the DV_ interface its callers
// use, and CDetailViewAddrCommon supplies the DVC_ functions that many DV_ methods forward to.
class CDetailViewAddrList : public CTuvoUIListViewCtrl,
                            public CDetailViewAddrInf,
                            public CDetailViewAddrCommon<CDetailViewAddrList> {
 public:
  CDetailViewAddrList();
  ~CDetailViewAddrList() override;

  // Call this once the window exists and before any other use. It stores the table and combo,
  // builds the image lists and defines the columns.
  BOOL Initialize(CAddrTable* table, CCategoryCombo* combo);
  BOOL InitializeColumns();
  // Both return FALSE for a null section. Writing also fails without a header or when no columns
  // are shown.
  BOOL ReadHeaderColumnInfo(const char* section, BOOL alternativeDefault);
  BOOL WriteHeaderColumnInfo(const char* section);
  // The layout as stored, and its reading (FALSE for a shown count of 0).
  CString BuildHeaderState();
  BOOL ApplyHeaderState(const CString& value, BOOL alternativeDefault);
  // Re-reads the four custom column headings from the table after their labels change.
  void RefreshCustomLabels();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // TRUE only for a real record that is flagged private.
  BOOL IsRecordPrivate(DWORD_PTR dwItemData) override;
  BOOL SetViewMode(int nMode) override;
  void DrawColumn(CDC* pDC, int nColumn, DWORD_PTR dwItemData, CRect& rcCell, UINT nItemState, int nItem,
                  BOOL bLast) override;

  // Cell texts (what DrawColumn draws) and the text functions of the list.
  CString GetCellText(CAddrRecord* record, int columnId);
  // Builds "number (ABBR)" from a phone and its label. It returns FALSE and leaves out empty when
  // the number or the label abbreviation is empty.
  BOOL FormatPhone(CAddrRecord* record, LONG phone, LONG label, CString& out);
  // A which of 1, 0 or 2 selects the first, second or third address field group.
  BOOL FormatAddress(CAddrRecord* record, CString& out, int which);
  static void TrimToSingleLine(CString& text);
  // Shortens a name to a pixel width by cutting its two display parts.
  void TruncateName(CString& text, CAddrRecord* record, CDC* pDC, int width);
  static CString GetNoteTitle(CAddrRecord* record);
  // The icon views' item text (at most 29 bytes, never half a character) and tooltip.
  CString GetIconText(CAddrRecord* record);
  CString GetTipText(CAddrRecord* record);

  // The UINT form handles a category command from the menu. The other form runs the category
  // change without one and is what OnCategoryDialog calls.
  afx_msg void OnCategoryChange(UINT nID);
  afx_msg void OnCategoryChange();

  // ---- CDetailViewAddrInf ----
  void DV_SetEdit(CLookupEdit* edit) override { m_pLookupEdit = edit; }
  void DV_SetAddressTable(CAddrTable* table) override { m_pAddrTable = table; }
  int DV_GetListBy() override { return m_nListBy; }
  void DV_SetListBy(int listBy) override;
  BOOL DV_SetSortOrder(int column, int ascending) override {
    SetSortOrder(column, ascending);
    return TRUE;
  }
  // A value of 1 or more makes the Category column show that category's name.
  void DV_SetCategory(int category) override { m_nCategory = category; }
  int DV_InsertRecord(int index, CAddrRecord* record, BOOL sorted) override;
  void DV_FillFromTable(CAddrTable* table, DWORD category, BOOL hidePrivate, int listBy) override {
    if (table) SetItemCount(static_cast<int>(table->GetRecordCount()));  // room for the items at once
    DVC_FillFromTable(table, category, hidePrivate, listBy);
  }
  BOOL DV_DeleteItem(int index) override;
  void DV_DeleteAll() override;
  int DV_GetItemCount() override { return GetItemCount(); }
  DWORD_PTR DV_GetItemData(int index) override { return GetItemData(index); }
  UINT DV_GetSelectedCount() override { return GetSelectedCount(); }
  void DV_SelectAllItems(BOOL select) override { SelectAllItems(select); }
  BOOL DV_SelectItem(int index, BOOL select) override { return SelectItem(index, select); }
  void DV_SelectAndScroll(int index) override { SelectAndScroll(index); }
  BOOL DV_IsItemSelected(int index) override { return IsItemSelected(index); }
  int DV_GetFirstSelectedItem() override { return GetFirstSelectedItem(); }
  int DV_GetFocusedItem() override { return GetFocusedItem(); }
  POSITION DV_GetFirstSelectedItemPosition() override;
  int DV_GetNextSelectedItem(POSITION& pos) override;
  BOOL DV_Update(int index) override { return Update(index); }
  void DV_SetRedraw(BOOL redraw) override { SetRedraw(redraw); }
  BOOL DV_EnsureVisible(int index, BOOL partialOk) override { return EnsureVisible(index, partialOk); }
  HWND DV_GetHwnd() override { return GetSafeHwnd(); }
  int DV_Lookup(CString key) override { return DVC_Lookup(key); }
  int DV_FindItemByData(DWORD_PTR data) override { return FindItemByData(data); }
  int DV_ReSort(int index, int category, BOOL hidePrivate) override {
    return DVC_ReSort(index, category, hidePrivate);
  }
  void DV_SetMaskPrivate(BOOL mask) override { SetMaskPrivate(mask); }
  int DV_Resort() override;
  BOOL DV_IsPrivateRecordSelected() override { return DVC_IsPrivateRecordSelected(); }
  DWORD DV_GetIndexToInsert(CAddrRecord* record) override { return dvcGetIndexToInsert(record); }
  BOOL DV_VerifyCategoryAndPrivate(CAddrRecord* record, int category, BOOL hidePrivate) override {
    return DVC_VerifyCategoryAndPrivate(record, category, hidePrivate);
  }
  BOOL DV_VerifyCategoryAndPrivate(int index, int category, BOOL hidePrivate) override {
    return DVC_VerifyCategoryAndPrivate(index, category, hidePrivate);
  }
  BOOL DV_RedrawWindow() override {
    return RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDeleteAllItems(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnCategoryDialog() { OnCategoryChange(); }
  afx_msg void OnSysColorChange();
  DECLARE_MESSAGE_MAP()

 private:
  void showDefaultColumns(BOOL alternativeDefault);
  void buildIconLists();
  void clearLookupEdit();
  const char* headingKey() const;

  // Set by Initialize. The category menu is filled from the manager only when this is non-null.
  CCategoryCombo* m_pCategoryCombo = nullptr;
  CBitmap m_bmpPrivate;
  CBitmap m_bmpNote;
  // The height of the private bitmap, used to centre the bitmaps of the icon columns.
  int m_nIconHeight = 0;
  // Header images: 0 is private and 1 is note.
  CImageList m_headerImages;
  // Both icon lists hold the person, company and private images in that order, and both are
  // rebuilt when system colours change.
  CImageList m_smallIcons;
  CImageList m_largeIcons;
  // Shown over clickable category cells. When it is null the base class cursor is used.
  HCURSOR m_hHandCursor = nullptr;
  // The item whose category menu was last opened, or -1 before any menu has opened.
  int m_nClickedCategoryItem = -1;
};
