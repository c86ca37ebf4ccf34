// CDetailViewAddrInf: what the owners of an address view and the lookup edit ask of either view
// (the list, CDetailViewAddrList, and the cards, CDetailViewAddrCard). Every item of a view owns
// a CAddrRecord over the view's table, carried as its item data; item data 0 or -1 stands for an
// item without a record.
#pragma once

#include "outside/tabula50/CAddrTable.h"
#include "platform/mfc/MFC.h"
#include "sharekit/HostMessages.h"

class CLookupEdit;

// Item data that carries no record.
inline bool IsNoAddrRecord(DWORD_PTR data) {
  return data == 0 || data == static_cast<DWORD_PTR>(-1);
}

class CDetailViewAddrInf {
 public:
  virtual void DV_SetEdit(CLookupEdit* edit) = 0;
  virtual void DV_SetAddressTable(CAddrTable* table) = 0;
  virtual int DV_GetListBy() = 0;
  virtual void DV_SetListBy(int listBy) = 0;
  virtual BOOL DV_SetSortOrder(int column, int ascending) = 0;
  virtual void DV_SetCategory(int category) = 0;
  virtual int DV_InsertRecord(int index, CAddrRecord* record, BOOL sorted) = 0;
  virtual void DV_FillFromTable(CAddrTable* table, DWORD category, BOOL hidePrivate, int listBy) = 0;
  virtual BOOL DV_DeleteItem(int index) = 0;
  virtual void DV_DeleteAll() = 0;
  virtual int DV_GetItemCount() = 0;
  virtual DWORD_PTR DV_GetItemData(int index) = 0;
  virtual UINT DV_GetSelectedCount() = 0;
  virtual void DV_SelectAllItems(BOOL select) = 0;
  virtual BOOL DV_SelectItem(int index, BOOL select) = 0;
  virtual void DV_SelectAndScroll(int index) = 0;
  virtual BOOL DV_IsItemSelected(int index) = 0;
  virtual int DV_GetFirstSelectedItem() = 0;
  virtual int DV_GetFocusedItem() = 0;
  virtual POSITION DV_GetFirstSelectedItemPosition() = 0;
  virtual int DV_GetNextSelectedItem(POSITION& pos) = 0;
  virtual BOOL DV_Update(int index) = 0;
  virtual void DV_SetRedraw(BOOL redraw) = 0;
  virtual BOOL DV_EnsureVisible(int index, BOOL partialOk) = 0;
  virtual HWND DV_GetHwnd() = 0;
  virtual int DV_Lookup(CString key) = 0;
  virtual int DV_FindItemByData(DWORD_PTR data) = 0;
  virtual int DV_ReSort(int index, int category, BOOL hidePrivate) = 0;
  virtual void DV_SetMaskPrivate(BOOL mask) = 0;
  virtual int DV_Resort() = 0;
  virtual BOOL DV_IsPrivateRecordSelected() = 0;
  virtual DWORD DV_GetIndexToInsert(CAddrRecord* record) = 0;
  virtual BOOL DV_VerifyCategoryAndPrivate(CAddrRecord* record, int category, BOOL hidePrivate) = 0;
  virtual BOOL DV_VerifyCategoryAndPrivate(int index, int category, BOOL hidePrivate) = 0;
  virtual BOOL DV_RedrawWindow() { return TRUE; }

  CAddrTable* GetAddressTable() const { return m_pAddrTable; }
  int GetCategoryFilter() const { return m_nCategory; }
  CLookupEdit* GetLookupEdit() const { return m_pLookupEdit; }

 protected:
  ~CDetailViewAddrInf() = default;

  CAddrTable* m_pAddrTable = nullptr;
  int m_nCategory = -3;
  int m_nListBy = -1;
  CLookupEdit* m_pLookupEdit = nullptr;
};
