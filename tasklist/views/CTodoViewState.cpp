// The To Do view's state in "UiPrefs.dat": the category shown, the list's filters, its order and
// selection.
#include <utility>
#include <vector>

#include "outside/tuvoui/CCategoryCombo.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/views/CTodoUiPrefsData.h"
#include "tasklist/views/CTodoView.h"

// Asks the frame, or the plain parent when there is no frame, to fill `folder` through
// WM_DESKTOP_COMPONENT_REQUEST. A folder F gives "F\UiPrefs.dat". With no parent or an empty
// answer the result is empty, and then nothing is saved or loaded.
CString CTodoView::UiPrefsPath() {
  CFrameWnd* frame = GetParentFrame();
  CWnd* parent = frame ? static_cast<CWnd*>(frame) : GetParent();
  if (!parent) return CString();
  CString folder;
  parent->SendMessage(WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_FOLDER,
                      reinterpret_cast<LPARAM>(&folder));
  if (folder.IsEmpty()) return CString();
  CString path;
  path.Format("%s\\%s", folder.GetString(), "UiPrefs.dat");
  return path;
}

void CTodoView::SaveUiState() {
  // Without the list window there is nothing to read, so nothing is saved.
  if (!m_taskList.GetSafeHwnd()) return;
  CTodoUiPrefsData prefs;
  prefs.m_nCategoryId = m_categoryCombo.GetCurCatID();
  prefs.SetCategoryID(prefs.m_nCategoryId);
  prefs.m_bShowDueOnly = m_taskList.IsShowingDueItemsOnly();
  prefs.m_bHideCompleted = m_taskList.IsHidingCompletedItems();
  prefs.m_bRecordCompletionDate = m_taskList.IsMarkingCompletionDate();
  prefs.m_nSortOrder = m_taskList.GetSortOrder();
  const int count = m_taskList.GetItemCount();
  // Holds one bit per list row, set for each selected row. LoadUiState reuses it only when the row
  // count is unchanged.
  prefs.m_selection.Initialize(static_cast<DWORD>(count));
  for (int i = 0; i < count; ++i)
    if (m_taskList.IsItemSelected(i)) prefs.m_selection.SetValue(static_cast<DWORD>(i), TRUE);
  const CString path = UiPrefsPath();
  if (!path.IsEmpty()) prefs.Save(path);
  // The column layout is written even when no prefs path is known.
  m_taskList.WriteHeaderColumnInfo("ToDo");
}

void CTodoView::LoadUiState() {
  if (!m_taskList.GetSafeHwnd()) return;
  CTodoUiPrefsData prefs;
  const CString path = UiPrefsPath();
  // With no path, `prefs` keeps its defaults, and those are applied.
  if (!path.IsEmpty()) prefs.Load(path);

  int category = prefs.m_nCategoryId;
  CTodoDoc* doc = GetDocument();
  CDbCatMgr* manager = doc ? doc->GetCategoryManager() : nullptr;
  // Only kAll, 0 and ids that the document's category manager accepts are kept. Any other id falls
  // back to kAll, and so does every id but those two when there is no document or manager.
  if (category != CCategoryCombo::kAll && category != 0 && !(manager && manager->IsValidID(category)))
    category = CCategoryCombo::kAll;
  m_categoryCombo.SetCurCatID(category);
  m_taskList.SetCategoryShown(category);

  m_taskList.ShowDueItemsOnly(prefs.m_bShowDueOnly);
  m_taskList.HideCompletedItems(prefs.m_bHideCompleted);
  m_taskList.SetMarkCompletionDate(prefs.m_bRecordCompletionDate);
  if (CTuvoDesktopOptions* options = DesktopOptions()) {
    options->SetTodoShowCompleted(!prefs.m_bHideCompleted);
    options->SetTodoShowDueItemsOnly(prefs.m_bShowDueOnly);
    options->SetTodoMarkCompletionDate(prefs.m_bRecordCompletionDate);
  }

  // The record checked the order when it was read.
  m_taskList.SetSortOrder(static_cast<eSortOrder>(prefs.m_nSortOrder));
  const int order = prefs.m_nSortOrder;
  // The combo shows orders 1 to 3 at their own index; any other value shows entry 0.
  m_sortCombo.SetCurSel(order >= 1 && order <= 3 ? order : 0);

  m_taskList.RefreshAllItemData(GetTable());
  const int count = m_taskList.GetItemCount();
  m_taskList.SelectAllItems(FALSE);
  // After its file was read again the records chosen before are chosen, not those at their places.
  if (!SelectKeptRecords() && static_cast<DWORD>(count) == prefs.m_selection.GetNofElements())
    for (int i = 0; i < count; ++i)
      if (prefs.m_selection.GetValue(static_cast<DWORD>(i), nullptr)) m_taskList.SelectItem(i, TRUE);
  // A non-empty list always ends with a selection: row 0 when nothing else was chosen.
  if (m_taskList.GetFirstSelectedItem() < 0 && count > 0) m_taskList.SelectItem(0, TRUE);
  m_taskList.SetFocus();
  RefreshCard(TRUE);
}

void CTodoView::KeepSelectionForReload(BOOL sameFile) {
  m_keptSelection.clear();
  // Old ids are dropped first. A reload of another file, or a call before the list exists,
  // therefore restores nothing by record.
  if (!sameFile || !m_taskList.GetSafeHwnd()) return;
  for (int item : SelectedItems())
    if (const CTodoRecord* record = RecordAt(item)) m_keptSelection.push_back(record->GetRecordID());
}

BOOL CTodoView::SelectKeptRecords() {
  // Taking the ids out empties the member, so they apply to one reload only.
  const std::vector<DWORD> kept = std::exchange(m_keptSelection, {});
  BOOL any = FALSE;
  for (DWORD id : kept) {
    const int item = ItemOfRecord(id);
    if (item < 0) continue;
    // Records no longer in the list were skipped above. Only the first record found is scrolled
    // to; the rest are just added to the selection.
    if (!any) m_taskList.SelectAndScroll(item);
    m_taskList.SelectItem(item, TRUE);
    any = TRUE;
  }
  return any;
}
