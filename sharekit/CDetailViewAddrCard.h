// CDetailViewAddrCard: Address Book records as business cards, with the address view interface
// and its shared behaviour. Each card's description (title, labelled body lines with separator
// marks, categories, privacy) is built from its record; card events become commands for the
// parent window (1628 Enter, 1629 selection, 1630 double click, 1631/1632 right click on or off a
// card). The card size is kept in the profile ("BusCardWidth", "BusCardHeight").
#pragma once

#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CTuvoUICardView.h"
#include "sharekit/CDetailViewAddrCommon.h"
#include "sharekit/CDetailViewAddrInf.h"

class CDetailViewAddrCard : public CTuvoUICardView,
                            public CDetailViewAddrInf,
                            public CDetailViewAddrCommon<CDetailViewAddrCard> {
 public:
  CDetailViewAddrCard() = default;
  ~CDetailViewAddrCard() override;

  BOOL Initialize(CAddrTable* table);
  int ComputeTabPosition();
  BOOL ReadCardSize(const char* section);
  BOOL WriteCardSize(const char* section);
  // The combo the category commands take their ids from; without one, the combo of the owner
  // window (or parent) when that window is a component view.
  void SetCategoryCombo(CCategoryCombo* combo) { m_pCategoryCombo = combo; }

  void GetCardDescription(int nCard, CCardDesc& desc) override;
  void OnCardLButtonDblClk(int nCard, CPoint point) override;
  void OnCardOnRButtonDown(int nCard, CPoint point) override;
  void OnCardSelected(int nCard, int bSelected) override;
  void OnCardReturnKey() override;

  void OnCategoryChange(UINT nID);
  void OnCategoryChange();

  // ---- CDetailViewAddrInf ----
  void DV_SetEdit(CLookupEdit* edit) override { m_pLookupEdit = edit; }
  void DV_SetAddressTable(CAddrTable* table) override { m_pAddrTable = table; }
  int DV_GetListBy() override { return m_nListBy; }
  void DV_SetListBy(int listBy) override { m_nListBy = listBy; }
  BOOL DV_SetSortOrder(int, int) override { return FALSE; }
  void DV_SetCategory(int category) override { m_nCategory = category; }
  int DV_InsertRecord(int index, CAddrRecord* record, BOOL sorted) override;
  void DV_FillFromTable(CAddrTable* table, DWORD category, BOOL hidePrivate, int listBy) override {
    DVC_FillFromTable(table, category, hidePrivate, listBy);
  }
  BOOL DV_DeleteItem(int index) override {
    DeleteCard(index, TRUE);
    return TRUE;
  }
  void DV_DeleteAll() override;
  int DV_GetItemCount() override { return GetCardCount(); }
  DWORD_PTR DV_GetItemData(int index) override { return GetCardData(index); }
  UINT DV_GetSelectedCount() override { return static_cast<UINT>(GetSelectedCount()); }
  void DV_SelectAllItems(BOOL select) override { SelectAllCards(select, TRUE); }
  BOOL DV_SelectItem(int index, BOOL select) override {
    SelectCard(index, select, TRUE);
    return TRUE;
  }
  void DV_SelectAndScroll(int index) override { SelectAndScrollCard(index, TRUE); }
  BOOL DV_IsItemSelected(int index) override { return IsCardSelected(index); }
  int DV_GetFirstSelectedItem() override { return GetFirstSelectedCardIndex(); }
  int DV_GetFocusedItem() override { return GetFocusedCard(); }
  POSITION DV_GetFirstSelectedItemPosition() override { return GetFirstSelectedCardPosition(); }
  int DV_GetNextSelectedItem(POSITION& pos) override { return GetNextSelectedCardIndex(pos); }
  BOOL DV_Update(int index) override {
    Update(index);
    return TRUE;
  }
  void DV_SetRedraw(BOOL redraw) override { SetRedraw(redraw); }
  BOOL DV_EnsureVisible(int index, BOOL) override {
    EnsureVisible(index);
    return TRUE;
  }
  HWND DV_GetHwnd() override { return GetSafeHwnd(); }
  int DV_Lookup(CString key) override { return DVC_Lookup(key); }
  int DV_FindItemByData(DWORD_PTR data) override { return FindCardIndexByData(data); }
  int DV_ReSort(int index, int category, BOOL hidePrivate) override {
    return DVC_ReSort(index, category, hidePrivate);
  }
  void DV_SetMaskPrivate(BOOL mask) override;
  int DV_Resort() override;
  BOOL DV_IsPrivateRecordSelected() override { return DVC_IsPrivateRecordSelected(); }
  DWORD DV_GetIndexToInsert(CAddrRecord* record) override { return dvcGetIndexToInsert(record); }
  BOOL DV_VerifyCategoryAndPrivate(CAddrRecord* record, int category, BOOL hidePrivate) override {
    return DVC_VerifyCategoryAndPrivate(record, category, hidePrivate);
  }
  BOOL DV_VerifyCategoryAndPrivate(int index, int category, BOOL hidePrivate) override {
    return DVC_VerifyCategoryAndPrivate(index, category, hidePrivate);
  }
  BOOL GetMaskPrivate() const { return m_bMaskPrivate; }

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CCategoryCombo* ownerCategoryCombo();
  void clearLookupEdit();

  BOOL m_bMaskPrivate = FALSE;
  CCategoryCombo* m_pCategoryCombo = nullptr;
};
