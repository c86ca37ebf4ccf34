// CDetailViewAddrCommon<T>: the behaviour both address views share, written once for the view
// class T (which derives from a window base and CDetailViewAddrInf): the fill from the table with
// the category and privacy filter, re-placing a changed record, moving records to categories, the
// display text, the order check and the type-ahead search.
#pragma once

#include <vector>

#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/tuvocmn/LanguageLibrary.h"
#include "sharekit/AddrOrder.h"
#include "sharekit/CDetailViewAddrInf.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "sharekit/ShareKitModule.h"
#include "sharekit/ShareKitResource.h"

template <class T>
class CDetailViewAddrCommon {
 public:
  // Whether a typed character goes on to the lookup edit: a backspace, a printable ASCII
  // character, or any byte of a character beyond ASCII (its bytes arrive one WM_CHAR each, and the
  // edit puts them together into the whole character).
  static bool DVC_IsLookupChar(UINT nChar) {
    return nChar == 8 || (nChar >= 0x20 && nChar != 0x7F && nChar < 0x100);
  }

  // ---- Filter and fill ----
  BOOL DVC_VerifyCategoryAndPrivate(CAddrRecord* record, int category, BOOL hidePrivate) {
    if (!record) return FALSE;
    // "Unfiled" (0) holds the records in no category.
    if (!record->IsInCategory(category)) return FALSE;
    return !(hidePrivate && record->IsTrue(eAddrPrivate));
  }
  BOOL DVC_VerifyCategoryAndPrivate(int index, int category, BOOL hidePrivate) {
    DWORD_PTR data = view().DV_GetItemData(index);
    if (IsNoAddrRecord(data)) return FALSE;
    return DVC_VerifyCategoryAndPrivate(reinterpret_cast<CAddrRecord*>(data), category, hidePrivate);
  }

  // Whether a fill with this filter would list the record: a valid record of the category, not a
  // private one while private records are hidden.
  BOOL DVC_Lists(CAddrRecord* record, int category, BOOL hidePrivate) {
    return DVC_VerifyCategoryAndPrivate(record, category, hidePrivate) && IsRecordValid(record);
  }
  // Whether a fill with this filter would list any record of the table.
  BOOL DVC_ListsAny(CAddrTable* table, DWORD category, BOOL hidePrivate) {
    if (!table) return FALSE;
    CAddrIterator iterator(table);
    CAddrRecord record(table, 1);
    for (int rc = iterator.FindFirst(&record, 1); rc == 0; rc = iterator.FindNext(&record, 1))
      if (DVC_Lists(&record, static_cast<int>(category), hidePrivate)) return TRUE;
    return FALSE;
  }

  void DVC_FillFromTable(CAddrTable* table, DWORD category, BOOL hidePrivate, int listBy) {
    T& v = view();
    int filter = static_cast<int>(category);
    v.DV_SetCategory(filter);
    v.DV_SetRedraw(FALSE);
    v.DV_DeleteAll();
    v.DV_SetListBy(listBy);
    v.DV_SetAddressTable(table);
    if (table) {
      CAddrIterator iterator(table);
      auto* record = new CAddrRecord(table, 1);
      int n = 0;
      for (int rc = iterator.FindFirst(record, 1); rc == 0; rc = iterator.FindNext(record, 1)) {
        if (!DVC_Lists(record, filter, hidePrivate)) continue;
        v.DV_InsertRecord(n++, record, FALSE);
        record = new CAddrRecord(table, 1);
      }
      delete record;
      v.DV_Resort();
    }
    v.DV_SetRedraw(TRUE);
    v.Invalidate(TRUE);
  }

  int DVC_ReSort(int index, int category, BOOL hidePrivate) {
    T& v = view();
    DWORD_PTR data = v.DV_GetItemData(index);
    if (!DVC_VerifyCategoryAndPrivate(index, category, hidePrivate)) {
      if (data == static_cast<DWORD_PTR>(-1)) return -1;
      v.DV_DeleteItem(index);
      delete reinterpret_cast<CAddrRecord*>(data);
      return -1;
    }
    if (DVC_VerifyCurrentOrder(index)) return index;
    if (IsNoAddrRecord(data)) return -1;
    v.DV_Resort();
    int moved = v.DV_FindItemByData(data);
    if (moved >= 0) v.DV_SelectItem(moved, TRUE);
    return moved;
  }

  BOOL DVC_IsPrivateRecordSelected() {
    T& v = view();
    POSITION pos = v.DV_GetFirstSelectedItemPosition();
    while (pos) {
      DWORD_PTR data = v.DV_GetItemData(v.DV_GetNextSelectedItem(pos));
      if (!IsNoAddrRecord(data) && reinterpret_cast<CAddrRecord*>(data)->IsTrue(eAddrPrivate)) return TRUE;
    }
    return FALSE;
  }

  // ---- Categories ----
  void DVC_CategoryChange(CAddrTable* table, BOOL askPassword, UINT commandId, CCategoryCombo* combo) {
    if (commandId < 2304 || commandId > 2557) return;
    if (!passwordStep(askPassword)) return;
    if (!combo || !table || !table->GetCategoryManager()) return;
    T& v = view();
    CWaitCursor wait;
    v.DV_SetRedraw(FALSE);
    int category = combo->GetCatID(static_cast<int>(commandId - 2304));
    std::vector<int> leaving;
    POSITION pos = v.DV_GetFirstSelectedItemPosition();
    while (pos) {
      int i = v.DV_GetNextSelectedItem(pos);
      DWORD_PTR data = v.DV_GetItemData(i);
      if (IsNoAddrRecord(data)) continue;
      auto* record = reinterpret_cast<CAddrRecord*>(data);
      int first = record->GetCatMemberField().GetFirst();
      if (first == category) continue;
      record->ReplaceCatID(first, category, true);
      if (v.GetCategoryFilter() != -3) leaving.push_back(i);
    }
    removeAndReselect(leaving);
    v.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    postChanged();
    v.DV_SetRedraw(TRUE);
  }

  void DVC_CategoryChange(CAddrTable* table, BOOL askPassword) {
    if (!passwordStep(askPassword)) return;
    T& v = view();
    int first = v.DV_GetFirstSelectedItem();
    if (!table || first < 0 || IsNoAddrRecord(v.DV_GetItemData(first))) return;
    CString title = skarn::sharekit::loadString(IDS_ADDR_CATEGORY_DIALOG);
    CString user;
    if (CWnd* main = AfxGetMainWnd())
      main->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME, reinterpret_cast<LPARAM>(&user));
    CTuvoUICatMgrDlg dialog(table->GetCategoryManager(), table, title, user, 30028, TRUE, nullptr);
    CDbCatMemberField& members = reinterpret_cast<CAddrRecord*>(v.DV_GetItemData(first))->GetCatMemberField();
    for (int id = members.GetFirst(); id != 0; id = members.GetNext()) dialog.SetCatCheck(id);
    if (dialog.DoModal() != IDOK) return;
    CWaitCursor wait;
    v.DV_SetRedraw(FALSE);
    std::vector<int> leaving;
    POSITION pos = v.DV_GetFirstSelectedItemPosition();
    while (pos) {
      int i = v.DV_GetNextSelectedItem(pos);
      DWORD_PTR data = v.DV_GetItemData(i);
      if (IsNoAddrRecord(data)) continue;
      auto* record = reinterpret_cast<CAddrRecord*>(data);
      record->ResetField(eAddrCategories);
      for (int c = 0; c < dialog.GetCheckedCount(); ++c)
        record->ReplaceCatID(0, dialog.GetCheckedID(c), true);
      // A record leaves the list when the filter no longer takes it ("Unfiled" takes the records
      // left in no category).
      if (!record->IsInCategory(v.GetCategoryFilter())) leaving.push_back(i);
    }
    int selected = removeAndReselect(leaving);
    v.DV_SetRedraw(TRUE);
    if (selected >= 0) v.DV_Update(selected);
    postChanged();
  }

  // ---- Texts, order and type-ahead ----
  void DVC_GetItemText(CAddrRecord* record, CString& out) {
    out = skarn::sharekit::AddrDisplayText(record, listBy());
  }
  void DVC_GetItemText(int index, CString& out) { DVC_GetItemText(recordAt(index), out); }
  void DVC_GetItemTextWithYomi(CAddrRecord* record, CString& out) {
    out = skarn::sharekit::AddrReadingText(record, listBy());
  }
  void DVC_GetItemTextWithYomi(int index, CString& out) { DVC_GetItemTextWithYomi(recordAt(index), out); }

  // The first item whose text begins with the key, -1 when none: a binary search over the view's
  // order (the texts are in that order, as the order and the text read the same keys).
  // The first item whose keys begin with the typed key, searched in the order the items are
  // sorted by (so "Van D" finds "Van Dyke" after "Van"); in the Japanese UI, when no reading
  // begins with it, the first item whose written name does. -1 when none.
  int DVC_Lookup(CString key) {
    T& v = view();
    const int count = v.DV_GetItemCount();
    if (count == 0 || key.IsEmpty()) return -1;
    for (const bool split : {false, true}) {
      int low = 0, high = count;  // the first item not before the key lies in [low, high]
      while (low < high) {
        const int middle = (low + high) / 2;
        CString primary, secondary;
        lookupParts(middle, primary, secondary);
        if (skarn::sharekit::AddrCompareTypedKey(key, primary, secondary, split, true) > 0)
          low = middle + 1;
        else
          high = middle;
      }
      if (low >= count) continue;
      CString primary, secondary;
      lookupParts(low, primary, secondary);
      if (skarn::sharekit::AddrCompareTypedKey(key, primary, secondary, split, true) == 0)
        return DVC_Adjust(low, key);
    }
    if (!IsLanguageJapanese()) return -1;
    for (int i = 0; i < count; ++i) {
      CString primary, secondary;
      skarn::sharekit::AddrDisplayParts(recordAt(i), listBy(), primary, secondary);
      if (skarn::sharekit::AddrKeyMatches(key, primary, secondary, true)) return DVC_Adjust(i, key);
    }
    return -1;
  }
  // From a matching item back to the first of the matching items before it (accents count here).
  int DVC_Adjust(int index, CString key) {
    int i = index - 1;
    for (; i >= 0; --i) {
      CString primary, secondary;
      lookupParts(i, primary, secondary);
      if (!skarn::sharekit::AddrKeyMatches(key, primary, secondary, false)) break;
    }
    return i + 1;
  }
  DWORD dvcGetIndexToInsert(CAddrRecord* record) {
    T& v = view();
    int count = v.DV_GetItemCount();
    if (count == 0) return 0;
    return GetSortedIndexToInsert(0, static_cast<DWORD>(count - 1), reinterpret_cast<LPARAM>(record),
                                  &compareItemWithRecord, reinterpret_cast<LPARAM>(&v));
  }

 protected:
  BOOL DVC_VerifyCurrentOrder(int index) {
    T& v = view();
    DWORD_PTR data = v.DV_GetItemData(index);
    if (data == static_cast<DWORD_PTR>(-1)) return FALSE;
    auto compare = AddrCompareFuncOfLanguage();
    if (index > 0) {
      DWORD_PTR previous = v.DV_GetItemData(index - 1);
      if (previous == static_cast<DWORD_PTR>(-1) ||
          compare(static_cast<LPARAM>(data), static_cast<LPARAM>(previous), listBy()) < 0)
        return FALSE;
    }
    if (index == v.DV_GetItemCount() - 1) return TRUE;
    DWORD_PTR next = v.DV_GetItemData(index + 1);
    if (next == static_cast<DWORD_PTR>(-1)) return FALSE;
    return compare(static_cast<LPARAM>(data), static_cast<LPARAM>(next), listBy()) <= 0;
  }

 private:
  T& view() { return static_cast<T&>(*this); }
  int listBy() { return view().DV_GetListBy(); }
  CAddrRecord* recordAt(int index) {
    DWORD_PTR data = view().DV_GetItemData(index);
    return IsNoAddrRecord(data) ? nullptr : reinterpret_cast<CAddrRecord*>(data);
  }
  void lookupParts(int index, CString& primary, CString& secondary) {
    skarn::sharekit::AddrLookupParts(recordAt(index), listBy(), primary, secondary);
  }

  static int compareItemWithRecord(LPARAM index, LPARAM key, LPARAM context) {
    T& v = *reinterpret_cast<T*>(context);
    DWORD_PTR data = v.DV_GetItemData(static_cast<int>(index));
    return AddrCompareFunc(static_cast<LPARAM>(data), key, v.DV_GetListBy());
  }

  BOOL passwordStep(BOOL askPassword) {
    if (askPassword && DVC_IsPrivateRecordSelected()) return PromptForPassword(&view(), 2, nullptr);
    return TRUE;
  }
  // Removes the items (ascending indices), frees their records and selects the item that took the
  // first selected one's place, or the last. Answers the item selected, -1 when none.
  int removeAndReselect(const std::vector<int>& items) {
    if (items.empty()) return -1;
    T& v = view();
    int first = v.DV_GetFirstSelectedItem();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      DWORD_PTR data = v.DV_GetItemData(*it);
      v.DV_DeleteItem(*it);
      if (!IsNoAddrRecord(data)) delete reinterpret_cast<CAddrRecord*>(data);
    }
    int count = v.DV_GetItemCount();
    if (count == 0 || v.DV_GetSelectedCount() != 0) return -1;
    int index = first < count ? first : count - 1;
    v.DV_SelectItem(index, TRUE);
    return index;
  }
  void postChanged() {
    T& v = view();
    CWnd* owner = v.GetOwner() ? v.GetOwner() : v.GetParent();
    if (owner) owner->PostMessage(WM_COMMAND, ID_ADDRESS_RECORDS_CHANGED, 0);
  }
};
