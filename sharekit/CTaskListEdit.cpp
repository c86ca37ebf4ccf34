// CTaskList: clicks, keys and the in-place edits of completion, priority, due date and
// categories, with the notifications to the owner window.
#include <algorithm>

#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoui/PimMenus.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "sharekit/CTaskList.h"
#include "sharekit/HostMessages.h"
#include "sharekit/ShareKitModule.h"
#include "sharekit/ShareKitResource.h"

namespace {

// These values match the numbers in the message map: categories 2304 to 2559, priorities 9154 to
// 9158, dates 9147 to 9152.
constexpr UINT kCategoryDialogCommand = 33932;
constexpr UINT kFirstCategoryCommand = 2304;
constexpr UINT kFirstPriorityCommand = 9154;
constexpr UINT kFirstDateCommand = 9147;

}  // namespace

BEGIN_MESSAGE_MAP(CTaskList, CTuvoUIListViewCtrl)
ON_WM_SETCURSOR()
ON_WM_DESTROY()
ON_WM_CHAR()
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_COMMAND_RANGE(9154, 9158, OnPriorityChange)
ON_COMMAND_RANGE(2304, 2559, OnCategoryChange)
ON_COMMAND_RANGE(9147, 9152, OnDateChange)
ON_COMMAND(33932, OnCategoryDialog)
END_MESSAGE_MAP()

// ---- Removal and reselection ------------------------------------------------------------------------

void CTaskList::reselectAfterRemoval(int nItem) {
  // Acts only when items remain and nothing is selected. After removing item 4 of 5, item 3 is
  // selected.
  int count = GetItemCount();
  if (count == 0 || GetSelectedCount() != 0) return;
  SelectItem(std::min(nItem, count - 1), TRUE);
}

// Indexes must be ascending. Removing them from the back keeps the lower indexes valid while
// earlier items are removed.
void CTaskList::removeItemsAndReselect(const std::vector<int>& items) {
  if (items.empty()) return;
  int first = GetFirstSelectedItem();
  for (auto it = items.rbegin(); it != items.rend(); ++it) removeItem(*it);
  if (first >= 0) reselectAfterRemoval(first);
}

// ---- Clicks and keys --------------------------------------------------------------------------------

void CTaskList::toggleCompletion(CTodoRecord* record) {
  // The toggle passes on whether a completion date should be marked.
  record->SetCompleted(record->IsTrue(eTodoCompleted) ? FALSE : TRUE, m_bMarkCompletionDate);
}

void CTaskList::OnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  auto* activate = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  int item = activate->iItem;
  // Acts only when the clicked item is also the only selected item.
  if (item < 0 || GetSelectedCount() != 1 || GetFirstSelectedItem() != item) return;
  CTodoRecord* record = GetTaskItemData(item) ? GetTaskItemData(item)->record : nullptr;
  if (!record) return;
  // A private record is ignored while private records are masked.
  if (record->IsTrue(eTodoPrivate) && GetMaskPrivate()) return;

  switch (SubItemFromIndex(activate->iSubItem)) {
    case eTaskColCompleted: {
      toggleCompletion(record);
      CRect rect;
      // When the completed item is about to leave the list, the strike-out is animated first, on
      // the still-present row.
      if (record->IsTrue(eTodoCompleted) && m_bHideCompleted && GetMainItemRect(item, rect)) {
        Update(item);
        StrikeOutEntry(record, rect, TRUE);
      }
      // The filter decides whether the row is updated in place or removed with a neighbour
      // reselected.
      if (PassThruFilter(record)) {
        Update(item);
        postToOwner(ID_TASK_ITEMS_CHANGED);
      } else {
        removeItem(item);
        reselectAfterRemoval(item);
        postToOwner(ID_TASK_ITEM_REMOVED);
      }
      break;
    }
    case eTaskColPriority: {
      CMenu bar;
      CResourceSwitch use(skarn::sharekit::library().resourceModule());
      if (!bar.LoadMenu(IDR_TASK_PRIORITY_MENU)) break;
      CMenu* popup = bar.GetSubMenu(0);
      int priority = 0;
      record->GetField(eTodoPriority, priority);
      if (popup) {
        // Priority n checks the menu entry at position n - 1, so priority 1 checks the first
        // entry.
        popup->CheckMenuItem(static_cast<UINT>(priority - 1), MF_BYPOSITION | MF_CHECKED);
        showMenuAt(*popup, item, activate->ptAction.x);
      }
      bar.DestroyMenu();
      break;
    }
    case eTaskColDueDate: {
      CMenu bar;
      CResourceSwitch use(skarn::sharekit::library().resourceModule());
      if (!bar.LoadMenu(IDR_TASK_DATE_MENU)) break;
      if (CMenu* popup = bar.GetSubMenu(0)) showMenuAt(*popup, item, activate->ptAction.x);
      bar.DestroyMenu();
      break;
    }
    case eTaskColCategory: {
      CMenu popup;
      popup.CreatePopupMenu();
      CDbCatMgr* manager = m_pTable ? m_pTable->GetCategoryManager() : nullptr;
      // With no manager, no categories, no combo, or a fill that added nothing, the menu offers
      // only the categories dialog entry.
      if (!manager || manager->GetCount() == 0 || !m_pCategoryCombo ||
          FillCategoryMenu(manager, m_pCategoryCombo, &popup) == 0) {
        CString text = skarn::tuvoui::loadString(IDS_TUVOUI_CATEGORIES) + "...";
        popup.AppendMenu(MF_STRING, kCategoryDialogCommand, text);
      }
      showMenuAt(popup, item, activate->ptAction.x);
      popup.DestroyMenu();
      break;
    }
    default:
      break;
  }
}

void CTaskList::showMenuAt(CMenu& popup, int nItem, int x) {
  CRect rect;
  GetItemRect(nItem, &rect, LVIR_BOUNDS);
  // The menu opens at the click's x and the bottom of the item.
  CPoint point(x, rect.bottom);
  ClientToScreen(&point);
  // The item is remembered before the menu runs: its command is posted and read afterwards.
  rememberClickedItem(nItem);
  // TPM_RETURNCMD makes the menu return the chosen command instead of sending it. The post below
  // routes it through this control's message map after the menu closes.
  UINT command = popup.TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y,
                                      GetParent() ? GetParent() : this);
  if (command != 0) PostMessage(WM_COMMAND, command, 0);
}

void CTaskList::rememberClickedItem(int nItem) {
  TaskItemData* data = GetTaskItemData(nItem);
  // An item without data or a record is remembered as none (-1), and its later command is ignored.
  m_nClickedItem = data && data->record ? nItem : -1;
  m_nClickedPosition = m_nClickedItem >= 0 ? data->record->GetOffset() : -1;
  m_dwClickedCategory = m_nClickedItem >= 0 ? data->categoryId : 0xFFFFFFFF;
}

// The item the last menu was opened on, found again by its record when the list changed since.
int CTaskList::clickedItem() {
  if (m_nClickedPosition < 0) return -1;
  // Both the table position and the listing category must match, because in the category orders
  // one record appears once per category.
  auto matches = [this](int i) {
    TaskItemData* data = GetTaskItemData(i);
    return data && data->record && data->record->GetOffset() == m_nClickedPosition &&
           data->categoryId == m_dwClickedCategory;
  };
  // The remembered index is tried first, and the whole list is scanned only when the list has
  // shifted.
  if (m_nClickedItem >= 0 && matches(m_nClickedItem)) return m_nClickedItem;
  for (int i = 0; i < GetItemCount(); ++i)
    if (matches(i)) return m_nClickedItem = i;
  return m_nClickedItem = -1;
}

void CTaskList::OnChar(UINT nChar, UINT, UINT) {
  if (nChar != '-' || GetSelectedCount() != 1) return;
  int item = GetFirstSelectedItem();
  TaskItemData* data = GetTaskItemData(item);
  if (!data || !data->record) return;
  CTodoRecord* record = data->record;
  // A masked private record is refused here as on a click.
  if (record->IsTrue(eTodoPrivate) && GetMaskPrivate()) return;
  CRect rect;
  // Decided before the toggle: an open record becoming completed while completed items are hidden
  // will leave the list.
  bool leaves = !record->IsTrue(eTodoCompleted) && m_bHideCompleted;
  // Without the item's rectangle the strike-out cannot be shown: change nothing.
  if (leaves && !GetMainItemRect(item, rect)) return;
  toggleCompletion(record);
  if (leaves) {
    Update(item);
    StrikeOutEntry(record, rect, TRUE);
    SelectItem(item, FALSE);
    removeItem(item);
    postToOwner(ID_TASK_ITEM_REMOVED);
  } else {
    postToOwner(ID_TASK_ITEMS_CHANGED);
  }
  // After a removal the index may equal the item count, so it is updated only while it still
  // exists.
  if (item < GetItemCount()) Update(item);
}

BOOL CTaskList::PreTranslateMessage(MSG* pMsg) {
  // Return is swallowed and passed to the owner as a request to edit the selection. Every other
  // message goes on unchanged.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && pMsg->wParam == VK_RETURN) {
    if (CWnd* owner = GetOwnerWindow()) owner->PostMessage(WM_MODULE_EDIT_SELECTION, 0, 0);
    return TRUE;
  }
  return FALSE;
}

BOOL CTaskList::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  LVHITTESTINFO hit{};
  hit.pt = point;
  hit.flags = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
  int item = static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // The hand cursor appears only over the editable columns of a record that is not masked.
  if (item >= 0 && message != 0) {
    TaskItemData* data = GetTaskItemData(item);
    bool masked = data && data->record && data->record->IsTrue(eTodoPrivate) && GetMaskPrivate();
    int id = SubItemFromIndex(hit.iSubItem);
    if (!masked &&
        (id == eTaskColPriority || id == eTaskColDueDate || id == eTaskColCategory ||
         id == eTaskColCompleted) &&
        m_hHandCursor) {
      ::SetCursor(m_hHandCursor);
      return TRUE;
    }
  }
  return CTuvoUIListViewCtrl::OnSetCursor(pWnd, nHitTest, message);
}

void CTaskList::OnDestroy() {
  // Item data is released while the window still exists, before the base class tears it down.
  DeleteAll();
  CTuvoUIListViewCtrl::OnDestroy();
}

// ---- The menu commands ------------------------------------------------------------------------------

void CTaskList::OnPriorityChange(UINT nID) {
  int item = clickedItem();
  if (item < 0) return;
  // clickedItem matched this item's data and record, so neither is null here.
  CTodoRecord* record = GetTaskItemData(item)->record;
  // Command 9154 gives priority 1, and 9158 gives priority 5.
  int priority = static_cast<int>(nID) - (kFirstPriorityCommand - 1);
  int current = 0;
  record->GetField(eTodoPriority, current);
  if (priority == current) return;
  record->SetField(eTodoPriority, priority, 0);
  // The category/due-date order does not depend on priority, so repainting the row is enough. Any
  // other order is rebuilt.
  if (m_eSortOrder == eSortCategoryDueDate) {
    Update(item);
    postToOwner(ID_TASK_ITEMS_CHANGED);
  } else {
    RefreshAllItemData(nullptr);
  }
}

void CTaskList::OnDateChange(UINT nID) {
  int item = clickedItem();
  if (item < 0) return;
  CTodoRecord* record = GetTaskItemData(item)->record;
  __int64 current = record->GetDueDate();
  // Commands 9147 to 9152 pass choices 0 to 5. A result of -1 or an unchanged date does nothing.
  __int64 date = GetADueDateGMT(current, static_cast<int>(nID - kFirstDateCommand));
  if (date == -1 || date == current) return;
  // A date past TASK_NO_DUE_DATE is refused with a message, and the current date is written back
  // unchanged.
  if (date > TASK_NO_DUE_DATE) {
    AfxMessageBox(skarn::tuvoui::loadString(IDS_TUVOUI_INVALID_DATE), MB_ICONEXCLAMATION);
    date = current;
  }
  record->SetField(eTodoDueDate, date, 0);
  if (!PassThruFilter(record)) {
    removeItem(item);
    int count = GetItemCount();
    // Unlike reselectAfterRemoval, this selects the neighbour even when other items are still
    // selected.
    if (count > 0) SelectItem(std::min(item, count - 1), TRUE);
    postToOwner(ID_TASK_ITEM_REMOVED);
  } else if (m_eSortOrder == eSortCategoryPriority) {
    Update(item);
    postToOwner(ID_TASK_ITEMS_CHANGED);
  } else {
    RefreshAllItemData(nullptr);
  }
}

BOOL CTaskList::passPasswordStep() {
  // Asks for the password only when private records are masked and one of them is selected.
  if (GetMaskPrivate() && IsPrivateRecordSelected()) return PromptForPassword(this, 2, nullptr);
  return TRUE;
}

void CTaskList::OnCategoryChange(UINT nID) {
  UINT index = nID - kFirstCategoryCommand;
  // The command range gives indexes 0 to 255, of which only 0 to 253 are accepted.
  if (index >= 254) return;
  if (!passPasswordStep()) return;
  if (!m_pCategoryCombo || !m_pTable || !m_pTable->GetCategoryManager()) return;
  CWaitCursor wait;
  // Drawing stays off while every selected record is changed and the list is rebuilt.
  SetRedraw(FALSE);
  int category = m_pCategoryCombo->GetCatID(static_cast<int>(index));
  bool filtered = m_dwCategoryShown != static_cast<DWORD>(-3);
  std::vector<int> leaving;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (!IsItemSelected(i)) continue;
    TaskItemData* data = GetTaskItemData(i);
    if (!data || !data->record) continue;
    int first = data->record->GetCatMemberField().GetFirst();
    // Only the first category of a record is replaced. Records already first-listed under the
    // chosen category are left untouched.
    if (first == category) continue;
    data->record->ReplaceCatID(first, category, true);
    // With a category filter active (not -3), every changed item is removed before the refresh.
    if (filtered) leaving.push_back(i);
  }
  removeItemsAndReselect(leaving);
  RefreshAllItemData(nullptr);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  SetRedraw(TRUE);
}

void CTaskList::OnCategoryChange() {
  if (!passPasswordStep()) return;
  // The dialog starts with the categories of the first selected record checked.
  int first = GetFirstSelectedItem();
  TaskItemData* firstData = GetTaskItemData(first);
  if (!m_pTable || first < 0 || !firstData || !firstData->record) return;
  CString title = skarn::tuvoui::loadString(IDS_TUVOUI_CATEGORY_DIALOG_TITLE);
  CString user;
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME, reinterpret_cast<LPARAM>(&user));
  CTuvoUICatMgrDlg dialog(m_pTable->GetCategoryManager(), m_pTable, title, user, 0, TRUE, nullptr);
  CDbCatMemberField& members = firstData->record->GetCatMemberField();
  for (int id = members.GetFirst(); id != 0; id = members.GetNext()) dialog.SetCatCheck(id);
  // Cancelling changes nothing.
  if (dialog.DoModal() != IDOK) return;

  CWaitCursor wait;
  SetRedraw(FALSE);
  bool filtered = m_dwCategoryShown != static_cast<DWORD>(-3);
  std::vector<int> leaving;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (!IsItemSelected(i)) continue;
    TaskItemData* data = GetTaskItemData(i);
    if (!data || !data->record) continue;
    // Each selected record loses all of its categories, then gets exactly the checked set.
    data->record->ResetField(eTodoCategories);
    bool stays = false;
    for (int c = 0; c < dialog.GetCheckedCount(); ++c) {
      data->record->ReplaceCatID(0, dialog.GetCheckedID(c), true);
      stays = stays || dialog.GetCheckedID(c) == static_cast<int>(m_dwCategoryShown);
    }
    // With a filter active, a record leaves the list unless the category shown is among those
    // checked.
    if (filtered && !stays) leaving.push_back(i);
  }
  removeItemsAndReselect(leaving);
  RefreshAllItemData(nullptr);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  SetRedraw(TRUE);
}
