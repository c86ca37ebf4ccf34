// The To Do view's commands: menu merging, new and edit through the edit sheet, delete with its
// undo store, cut, copy, paste, undo, select all, purge, categories, Send To, the context menus and
// the hints that move records between tables.
#include <memory>

#include "outside/tuvoui/CPurgeDlg.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoui/PimMenus.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/xport50/CClipboardData.h"
#include "outside/xport50/CTodoClipboardData.h"
#include "outside/xport50/CTodoDataTransfer.h"
#include "outside/xport50/Xport50Module.h"
#include "outside/xport50/Xport50Resource.h"
#include "platform/base/GlobalMemory.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"
#include "tasklist/dialogs/CTodoPropertySheet.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/views/CTodoPurgeDlg.h"
#include "tasklist/views/CTodoView.h"
#include "tasklist/views/TodoViewResource.h"

namespace {

// Password prompt kinds passed to PromptForPassword: EditToDo passes kPromptEdit, while copy, cut
// and Send To pass kPromptCopy through PromptIfPrivateSelected.
constexpr int kPromptEdit = 1;
constexpr int kPromptCopy = 2;

// Loads a string from the xport module's resources; the clipboard, paste and record-limit messages
// below use it.
CString xportString(UINT id) {
  return skarn::xport::loadString(id);
}

// Today's local date at 00:00 GMT: the due date of a task due today.
__int64 todayAsDueDate() {
  CTimeTz now(CIntlTime().GetTime());
  // Only the year, month and day of the current local time are kept, so any time of day today
  // gives the same value.
  return CTimeTz(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0, "GMT").GetTime();
}

}  // namespace

// ---- Helpers ----------------------------------------------------------------------------------------

BOOL CTodoView::PromptIfPrivateSelected(int kind) {
  // No prompt is shown when privacy masking is off or no private record is selected; otherwise the
  // password prompt's answer is the result.
  if (!m_bMaskPrivate || !m_taskList.IsPrivateRecordSelected()) return TRUE;
  return PromptForPassword(this, kind);
}

BOOL CTodoView::InsertOwnedRecord(CTodoRecord* record) {
  // The list item's data is a heap block that pairs the record with 0xFFFFFFFF; DeleteSelected
  // later takes both back out of it and frees them.
  auto* data = new TaskItemData{record, 0xFFFFFFFF};
  // InsertRecord puts the item at position 0 and reports failure with a negative result; on
  // success the list holds the block and the record.
  if (m_taskList.InsertRecord(0, reinterpret_cast<DWORD_PTR>(data), FALSE, 0) < 0) {
    delete data;
    record->SetStatus(eStatusDeleted);
    delete record;
    AfxMessageBox(LoadViewString(IDS_TODOVIEW_NO_MEMORY), MB_ICONSTOP);
    return FALSE;
  }
  // Each newly inserted record is the top item, so undo and paste, which call this once per
  // record, leave the last one inserted at the top.
  m_taskList.SelectItem(0, TRUE);
  return TRUE;
}

void CTodoView::AfterItemsChanged(BOOL redraw) {
  // A non-empty list is given a selection (its first item) when nothing is selected, so the card
  // has a record to show; RefreshCard(TRUE) then redraws the card even if the selection did not
  // change.
  if (m_taskList.GetItemCount() > 0 && m_taskList.GetFirstSelectedItem() < 0) m_taskList.SelectItem(0, TRUE);
  RefreshCard(TRUE);
  if (redraw) m_taskList.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// ---- Menus ------------------------------------------------------------------------------------------

void CTodoView::MergeMenus(BOOL insert) {
  // Adds the module's menu items to the host's File, Edit, View and Tools menus, or takes them out
  // again, using the module menu's four popups in that order.
  CWnd* main = AfxGetMainWnd();
  CMenu* hostMenu = main ? main->GetMenu() : nullptr;
  // Without a main window menu there is nothing to merge into.
  if (!hostMenu || !hostMenu->GetSafeHmenu()) return;
  CMenu moduleMenu;
  if (!moduleMenu.LoadMenu(IDR_TODO_MENU)) return;
  CMenuItemLocater locater;
  // Finds a host popup by locator; a popup that cannot be located is null, and every step below
  // skips it.
  auto popup = [&](DWORD locator) -> CMenu* {
    UINT position = 0;
    if (!locater.GetMenuPosition(hostMenu->GetSafeHmenu(), locator, &position)) return nullptr;
    return hostMenu->GetSubMenu(static_cast<int>(position));
  };
  // Position of the item found by the locator inside that popup, or 0 when it is not found, so the
  // +1 below inserts at position 1 then. Example: a separator at position 5 puts the module's
  // first item at 6.
  auto itemPosition = [&](DWORD popupLocator, DWORD itemLocator) {
    UINT position = 0;
    return locater.GetMenuItemPosition(hostMenu->GetSafeHmenu(), popupLocator, itemLocator, &position)
               ? static_cast<int>(position)
               : 0;
  };
  CMenu* file = popup(MENU_LOCATOR_FILE);
  CMenu* edit = popup(MENU_LOCATOR_EDIT);
  CMenu* view = popup(MENU_LOCATOR_VIEW);
  CMenu* tools = popup(MENU_LOCATOR_TOOLS);
  const int filePos = itemPosition(MENU_LOCATOR_FILE, MENU_LOCATOR_FILE_SEPARATOR_AFTER_REVERT) + 1;
  const int editPos = itemPosition(MENU_LOCATOR_EDIT, MENU_LOCATOR_EDIT_SEPARATOR_AFTER_SELECT_ALL) + 1;
  const int toolsPos = itemPosition(MENU_LOCATOR_TOOLS, MENU_LOCATOR_TOOLS_SEPARATOR_AFTER_USERS) + 1;
  if (insert) {
    if (file) InsertComponentMenuItems(file, filePos, moduleMenu.GetSubMenu(0), TRUE);
    if (edit) InsertComponentMenuItems(edit, editPos, moduleMenu.GetSubMenu(1), FALSE);
    if (view) AppendComponentMenuItems(view, moduleMenu.GetSubMenu(2), TRUE);
    if (tools) InsertComponentMenuItems(tools, toolsPos, moduleMenu.GetSubMenu(3), TRUE);
  } else {
    if (edit) {
      // The Send To submenu is taken out before the counted removal, because its presence changes
      // what lies at editPos; its separator is removed only when a Send To menu was actually
      // found.
      const BOOL hadSendTo = RemoveSendToMenu(edit);
      RemoveComponentMenuItems(edit, editPos, moduleMenu.GetSubMenu(1)->GetMenuItemCount());
      if (hadSendTo) RemoveComponentMenuSeparator(edit, editPos);
    }
    // File and Tools lose one item more than the module popup has; View loses the module's items
    // by content, then one more item at its end.
    if (file) RemoveComponentMenuItems(file, filePos, moduleMenu.GetSubMenu(0)->GetMenuItemCount() + 1);
    if (view) {
      RemoveComponentMenuItems(view, moduleMenu.GetSubMenu(2));
      RemoveComponentMenuItems(view, -1, 1);
    }
    if (tools) RemoveComponentMenuItems(tools, toolsPos, moduleMenu.GetSubMenu(3)->GetMenuItemCount() + 1);
  }
  if (main) main->DrawMenuBar();
}

// ---- New and edit -----------------------------------------------------------------------------------

void CTodoView::ResyncCategoriesAfterSheet() {
  // The combo's shown category is remembered before the manager is attached again and restored
  // afterwards. When it no longer exists (SetCurCatID returns below 0), the view falls back to All
  // and filters again; otherwise the filter is left as it was.
  const int shown = m_categoryCombo.GetCurCatID();
  AttachCategoryManager();
  if (m_categoryCombo.SetCurCatID(shown) < 0) {
    m_categoryCombo.SetCurCatID(CCategoryCombo::kAll);
    ApplyCategorySelection();
  }
}

void CTodoView::OnNewToDo() {
  // The previous selection is kept so it can be restored on cancel; clearing the selection means
  // the sheet starts on a new record, with list index -1.
  const int previous = m_taskList.GetFirstSelectedItem();
  m_taskList.SelectAllItems(FALSE);
  CTodoTable* table = GetTable();
  if (!table) return;
  CTodoPropertySheet sheet(LoadViewString(IDS_TODOVIEW_NEW_TITLE), table, &m_taskList, nullptr,
                           m_categoryCombo.GetCurCatID(), m_taskList.IsHidingPrivateItems(), -1, FALSE,
                           AfxGetMainWnd());
  // The sheet asks for the table through this lambda instead of keeping one pointer, because the
  // table can be read again while the modal sheet is open.
  sheet.SetTableSource([this] { return GetTable(); });
  BOOL selected = FALSE;
  const INT_PTR answer = sheet.DoModal();
  // The table is fetched again after the modal step for the same reason.
  table = GetTable();
  // Cancel: resync categories if the sheet edited them, then restore the previous selection. OK
  // with categories edited: only the resync. Otherwise: select the item the sheet reports.
  if (answer != IDOK) {
    if (sheet.AreCategoriesEdited()) ResyncCategoriesAfterSheet();
    if (previous != -1) {
      SelectOnly(previous);
      selected = TRUE;
    }
  } else if (sheet.AreCategoriesEdited()) {
    ResyncCategoriesAfterSheet();
  } else if (const int index = sheet.GetListIndex(); index != -1) {
    CTodoRecord* record = RecordAt(index);
    if (!record) {
      SelectOnly(0);
    } else {
      // The record's position in the file is read before the list is refreshed, and the refreshed
      // list is then searched by that position, since sorting may move the new record.
      const long position = record->GetOffset();
      m_taskList.RefreshAllItemData(table);
      SelectOnly(m_taskList.FindItemByRecordPos(static_cast<int>(position)));
    }
    selected = m_taskList.GetFirstSelectedItem() >= 0;
  }
  // Falls back to the first item when none of the branches above left anything selected.
  if (!selected && m_taskList.GetFirstSelectedItem() < 0 && m_taskList.GetItemCount() > 0) SelectOnly(0);
  RefreshCard(TRUE);
}

void CTodoView::EditToDo(BOOL startOnNote) {
  // With no selection, Edit behaves as New.
  const int first = m_taskList.GetFirstSelectedItem();
  if (first < 0) {
    OnNewToDo();
    return;
  }
  CTodoRecord* record = RecordAt(first);
  if (!record || !GetTable()) return;
  if (m_bMaskPrivate && record->IsTrue(eTodoPrivate) && !PromptForPassword(this, kPromptEdit, nullptr))
    return;
  // The prompt is a modal step too: the list and the table are read after it.
  record = RecordAt(first);
  CTodoTable* table = GetTable();
  if (!record || !table) return;
  // The sheet keeps a copy of the record and writes to the table it takes from here when accepted:
  // the list may be filled anew, and the table read anew, while it is open.
  CTodoPropertySheet sheet(LoadViewString(IDS_TODOVIEW_EDIT_TITLE), table, &m_taskList, record,
                           m_categoryCombo.GetCurCatID(), m_taskList.IsHidingPrivateItems(), first,
                           startOnNote, AfxGetMainWnd());
  sheet.SetTableSource([this] { return GetTable(); });
  // The local pointer is dropped because the list may be filled anew while the sheet is open; from
  // here on only the sheet's own copy is used.
  record = nullptr;
  const INT_PTR answer = sheet.DoModal();
  // Categories are resynced after both OK and Cancel, since the sheet can edit them either way.
  if (sheet.AreCategoriesEdited()) ResyncCategoriesAfterSheet();
  int index = first;
  if (answer == IDOK) {
    m_taskList.RefreshAllItemData(GetTable());
    // After OK the list is rebuilt from the current table, and the edited record is found by its
    // id, because its item may have moved.
    index = ItemOfRecord(sheet.GetWrittenRecordId());
  }
  // Clamps the index to the list: an index past the end, or a record that was not found, becomes 0
  // when the list has items. Example: first = 7 with only 5 items left gives -1 and then 0.
  if (index >= m_taskList.GetItemCount()) index = -1;
  if (index == -1 && m_taskList.GetItemCount() > 0) index = 0;
  SelectOnly(index);
  RefreshCard(TRUE);
}

int CTodoView::ItemOfRecord(DWORD id) const {
  // Linear scan; the first item whose record has that id wins, and items without a record are
  // skipped.
  for (int i = 0; i < m_taskList.GetItemCount(); ++i)
    if (const CTodoRecord* record = RecordAt(i); record && record->GetRecordID() == id) return i;
  return -1;
}

// ---- Delete and undo --------------------------------------------------------------------------------

void CTodoView::DeleteSelected(BOOL ask) {
  CTodoDoc* doc = GetDocument();
  if (!doc || !GetTable() || m_taskList.GetFirstSelectedItem() < 0) {
    // m_bCutInProgress is cleared on every way out of this method, because OnCut sets it before
    // calling here.
    m_bCutInProgress = 0;
    return;
  }
  CTuvoDesktopOptions* options = DesktopOptions();
  // Confirmation defaults to on without desktop options. Archiving starts from the auto-archive
  // option and is off when the document itself is an archive.
  const BOOL confirm = options ? options->IsConfirmOnDelete() : TRUE;
  BOOL archive = options && options->IsAutoArchive() && !doc->IsArchive();
  // The dialog is skipped during a cut or when ask is FALSE; its archive choice is taken only when
  // the open document is not an archive.
  if (confirm && !m_bCutInProgress && ask) {
    CPurgeDlg dialog(LoadViewString(IDS_TODOVIEW_DELETE_TITLE), LoadViewString(IDS_TODOVIEW_DELETE_QUESTION),
                     LoadViewString(IDS_TODOVIEW_DELETE_ARCHIVE), archive, doc->IsArchive(), nullptr);
    if (dialog.DoModal() != IDOK) {
      m_bCutInProgress = 0;
      return;
    }
    if (!doc->IsArchive()) archive = dialog.m_bArchive;
  }
  m_bCutInProgress = 0;
  CWaitCursor wait;
  CUndoDeleteInfo* undo = doc->GetUndoObject();
  // Clearing the store first means only the latest delete can be undone; the category shown is
  // saved so OnUndo can show it again.
  undo->Clear();
  undo->SetCategoryID(m_categoryCombo.GetCurCatID());
  m_taskList.SetRedraw(FALSE);
  int first = m_taskList.GetFirstSelectedItem();
  // Each pass takes the first selected item again, because deleting an item shifts the indices of
  // the ones after it; the loop ends once nothing is selected.
  for (int selected = m_taskList.GetFirstSelectedItem(); selected >= 0;
       selected = m_taskList.GetFirstSelectedItem()) {
    TaskItemData* data = m_taskList.GetTaskItemData(selected);
    // The item's data is set to 0 before the item is deleted, so the list no longer points at the
    // block this loop frees.
    m_taskList.SetItemData(selected, 0);
    m_taskList.DeleteItem(selected);
    if (!data) continue;
    // The undo store takes the record object (and marks its record deleted); the item's block goes.
    if (data->record && !undo->Add(data->record, archive)) delete data->record;
    delete data;
  }
  m_taskList.RefreshAllItemData(GetTable());
  const int count = m_taskList.GetItemCount();
  // Keeps the selection near where it was. Example: deleting items 3 and 4 of 5 leaves 3 items, so
  // first 3 is clamped to 2.
  if (first >= count) first = count - 1;
  m_taskList.SelectAllItems(FALSE);
  if (count > 0) m_taskList.SelectAndScroll(first);
  m_taskList.SetRedraw(TRUE);
  m_taskList.Invalidate();
  m_taskList.UpdateWindow();
  AfterItemsChanged(TRUE);
}

void CTodoView::OnUndo() {
  CTodoDoc* doc = GetDocument();
  if (!doc) return;
  CUndoDeleteInfo* undo = doc->GetUndoObject();
  if (undo->IsEmpty()) return;
  CWaitCursor wait;
  m_taskList.SetRedraw(FALSE);
  // The category shown at delete time is selected again first, so the restored records fall inside
  // the list's filter.
  if (undo->GetCategoryID() != m_categoryCombo.GetCurCatID()) {
    m_categoryCombo.SetCurCatID(undo->GetCategoryID());
    ApplyCategorySelection();
  }
  m_taskList.SelectAllItems(FALSE);
  while (!undo->IsEmpty()) {
    CDbRecord* restored = undo->Restore();
    auto* record = dynamic_cast<CTodoRecord*>(restored);
    // Restored records that are not To Do records are freed and skipped.
    if (!record) {
      delete restored;
      continue;
    }
    // InsertOwnedRecord has already freed and reported the failed record; the records not yet
    // restored stay in the undo store.
    if (!InsertOwnedRecord(record)) break;
  }
  m_taskList.RefreshAllItemData(GetTable());
  RefreshCard(TRUE);
  m_taskList.SetRedraw(TRUE);
  m_taskList.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// ---- Clipboard --------------------------------------------------------------------------------------

BOOL CTodoView::CopySelectedRecords() {
  const std::vector<int> items = SelectedItems();
  if (items.empty()) return FALSE;
  // A cut has already asked for the password in OnCut, so it is not asked a second time here.
  if (!m_bCutInProgress && !PromptIfPrivateSelected(kPromptCopy)) return FALSE;
  std::vector<CTodoRecord*> records;
  for (int item : items)
    if (CTodoRecord* record = RecordAt(item)) records.push_back(record);
  if (records.empty()) return FALSE;
  // The size of the To Do clipboard form is computed before the clipboard is opened; a negative
  // size ends the copy with nothing copied.
  const LONG blockSize = CTodoClipboardData::GetBlockSize(records.data(), static_cast<int>(records.size()));
  if (blockSize < 0) return FALSE;

  CWaitCursor wait;
  if (!::OpenClipboard(m_hWnd)) return FALSE;
  EmptyClipboard();
  // The text form: "\r\nName: value" for every field of every record.
  std::vector<CString> labels;
  const CString header = CTodoDataTransfer::FormatHeader();
  // The header's tab-separated names become labels. The <= lets the last name, which has no tab
  // after it, be read, and an empty name ends the scan. Example: "A\tB" gives "\r\nA: " and
  // "\r\nB: ".
  for (int start = 0; start <= header.GetLength();) {
    int tab = header.Find('\t', start);
    if (tab < 0) tab = header.GetLength();
    const CString name = header.Mid(start, tab - start);
    if (name.IsEmpty()) break;
    labels.push_back("\r\n" + name + ": ");
    start = tab + 1;
  }
  CString text;
  for (CTodoRecord* record : records) {
    CString line = CTodoDataTransfer::FormatData(record);
    // Each tab in the record's line, from left to right, is replaced by the next label. Example:
    // labels for "A\tB" turn "\t1\t2" into "\r\nA: 1\r\nB: 2"; extra tabs stay as they are.
    for (const CString& label : labels) {
      const int tab = line.Find('\t');
      if (tab < 0) break;
      line = line.Left(tab) + label + line.Mid(tab + 1);
    }
    text += line + "\r\n";
  }
  BOOL copied = TRUE;
  // One byte more than the text for its terminating zero. If the allocation or the lock fails,
  // copied stays TRUE and the To Do form is still tried.
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, text.GetLength() + 1)) {
    if (auto* bytes = static_cast<char*>(GlobalLock(block))) {
      memcpy(bytes, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
      GlobalUnlock(block);
      if (SetClipboardData(CF_TEXT, block) != block) copied = FALSE;
    } else {
      GlobalFree(block);
    }
  }
  // The To Do form is tried only if the text form was not refused; the result is TRUE only when
  // the To Do form was set.
  if (copied) {
    copied = FALSE;
    if (HGLOBAL block =
            GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, static_cast<SIZE_T>(blockSize))) {
      BOOL written = TRUE;
      {
        CClipboardData data(block);
        CTodoClipboardData writer(data);
        for (CTodoRecord* record : records) written = written && writer.WriteRecord(record);
      }
      // Registering first makes sure m_nFormatID holds the format's id before it is read.
      CTodoClipboardData::RegisterClipboardFormatA();
      if (written && SetClipboardData(CTodoClipboardData::m_nFormatID, block) == block)
        copied = TRUE;
      else if (!written)
        GlobalFree(block);
    }
  }
  CloseClipboard();
  return copied;
}

void CTodoView::OnCopy() {
  // With the card focused, Copy copies the card's own text selection rather than records.
  if (m_card.HasFocus()) {
    m_card.CopySelection();
    return;
  }
  CopySelectedRecords();
}

void CTodoView::OnCut() {
  // The password is asked once here; setting m_bCutInProgress then stops CopySelectedRecords from
  // asking again and makes DeleteSelected skip its confirmation.
  if (!PromptIfPrivateSelected(kPromptCopy)) return;
  m_bCutInProgress = 1;
  const BOOL copied = m_card.HasFocus() ? m_card.CopySelection() : CopySelectedRecords();
  // Nothing is deleted unless it reached the clipboard.
  if (!copied) {
    m_bCutInProgress = 0;
    return;
  }
  DeleteSelected(FALSE);
}

void CTodoView::OnPaste() {
  CTodoTable* table = GetTable();
  if (!GetDocument() || !table) return;
  CWaitCursor wait;
  m_taskList.SetRedraw(FALSE);
  // RegisterClipboardFormat gives the same id for the same name, so this matches the id that
  // CopySelectedRecords used.
  const UINT format = CTodoClipboardData::RegisterClipboardFormatA();
  BOOL appendFailed = FALSE;
  if (::OpenClipboard(m_hWnd)) {
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
      // Only the To Do form is read; other formats on the clipboard are ignored.
      if (f != format) continue;
      HANDLE block = GetClipboardData(format);
      CClipboardData data(static_cast<HGLOBAL>(block));
      CTodoClipboardData reader(data);
      // The count is checked against the block's size before any record is read.
      const LONG count = data.IsOK() ? reader.GetRecordCount() : -1;
      if (count < 0) {
        AfxMessageBox(xportString(IDS_XPORT_CLIPBOARD_UNREADABLE), MB_ICONEXCLAMATION);
        continue;
      }
      m_taskList.SelectAllItems(FALSE);
      const int filter = static_cast<int>(m_taskList.GetCategoryShown());
      for (LONG i = 0; i < count; ++i) {
        auto record = std::make_unique<CTodoRecord>(table);
        if (!reader.ReadRecord(record.get())) {
          appendFailed = TRUE;
          break;
        }
        // The record is appended to the table before its fields are changed; a read or append
        // failure stops the paste, and the message comes only after the clipboard is closed.
        if (table->AppendRecord(record.get(), 0, 1, TABULA_NO_PLACEMENT) != 0) {
          appendFailed = TRUE;
          break;
        }
        const __int64 due = record->GetDueDate();
        // While only due items are shown, a pasted record due after today is made due today so
        // that it shows in the list.
        if (m_taskList.IsShowingDueItemsOnly() && due != kNoDueDate && !CTaskList::IsDueTodayOrEarlier(due))
          record->SetDueDate(todayAsDueDate());
        // Pasted records go to the category shown, or to Unfiled while all are shown.
        record->SetCatMemberField(filter == CCategoryCombo::kAll || filter == 0
                                      ? CDbCatMemberField()
                                      : CDbCatMemberField({filter}));
        // A private record is not put into the list while private items are hidden.
        if (!m_taskList.IsHidingPrivateItems() || !record->IsTrue(eTodoPrivate)) {
          if (!InsertOwnedRecord(record.release())) break;
        }
        // A record the list does not show is freed with `record`; it stays in the table.
      }
    }
    CloseClipboard();
  }
  m_taskList.RefreshAllItemData(table);
  // The failure message waits until the clipboard is closed and the list is refreshed.
  if (appendFailed) AfxMessageBox(xportString(IDS_XPORT_PASTE_FAILED), MB_ICONEXCLAMATION);
  m_taskList.SetRedraw(TRUE);
  AfterItemsChanged(TRUE);
}

void CTodoView::OnSelectAll() {
  if (m_card.HasFocus()) {
    // SetSel(0, -1) selects all of the card's text when the card has focus.
    m_card.SetSel(0, -1);
    return;
  }
  m_taskList.SelectAllItems(TRUE);
}

// ---- Purge and categories ---------------------------------------------------------------------------

void CTodoView::OnPurgeCompleted() {
  CTodoDoc* doc = GetDocument();
  CTuvoDesktopOptions* options = DesktopOptions();
  CTodoPurgeDlg dialog(LoadViewString(IDS_TODOVIEW_PURGE_TITLE), LoadViewString(IDS_TODOVIEW_PURGE_QUESTION),
                       LoadViewString(IDS_TODOVIEW_PURGE_ARCHIVE), this);
  // The dialog's archive box starts from the auto-archive option; archiving is not done while an
  // archive is open.
  dialog.m_bArchive = options ? options->IsAutoArchive() : FALSE;
  dialog.m_bArchiveOpen = doc && doc->IsArchive();
  if (dialog.DoModal() != IDOK) return;
  CTodoTable* table = GetTable();
  if (!doc || !table) return;
  CTodoIterator records(table);
  CTodoRecord record(table);
  // Every record of the table is visited; completed ones are either given the archive bit or
  // marked deleted, depending on the dialog's choice.
  for (int rc = records.FindFirst(record, 1); rc == 0; rc = records.FindNext(record, 1)) {
    if (!record.IsTrue(eTodoCompleted)) continue;
    if (dialog.m_bArchive && !dialog.m_bArchiveOpen)
      record.SetArchiveBit(TRUE);
    else
      record.SetStatus(eStatusDeleted);
  }
  m_taskList.RefreshAllItemData(table);
  if (m_taskList.GetItemCount() > 0) SelectOnly(0);
  RefreshCard(TRUE);
}

void CTodoView::OnEditCategories() {
  CTodoDoc* doc = GetDocument();
  CDbCatMgr* manager = doc ? doc->GetCategoryManager() : nullptr;
  CTodoTable* table = GetTable();
  if (!manager || !table) return;
  CTuvoUICatMgrDlg dialog(manager, table, LoadViewString(IDS_TODOVIEW_TITLE), CurrentUserName(), 0, FALSE,
                          this);
  if (dialog.DoModal() != IDOK) return;
  // Kept for later use by the view; the category manager is attached again because the dialog may
  // have changed the categories.
  m_bRecordsChangedByCategoryDlg = dialog.m_bRecordsChanged;
  AttachCategoryManager();
  const int chosen = dialog.m_nSelectedCatID;
  // -1 from the dialog keeps the category the list shows now; a category that no longer exists
  // falls back to All. The filter is applied in either case.
  if (m_categoryCombo.SetCurCatID(chosen == -1 ? static_cast<int>(m_taskList.GetCategoryShown()) : chosen) <
      0)
    m_categoryCombo.SetCurCatID(CCategoryCombo::kAll);
  ApplyCategorySelection();
}

// ---- Context menus and Send To ------------------------------------------------------------------------

void CTodoView::OnListRightClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  CPoint point;
  ::GetCursorPos(&point);
  CPoint client = point;
  m_taskList.ScreenToClient(&client);
  const int item = m_taskList.HitTest(client);
  CMenu menu;
  // A hit on an item gets the item menu; a click on empty space gets the blank-area menu.
  if (!menu.LoadMenu(item >= 0 ? IDR_TODO_ITEM_MENU : IDR_TODO_SPACE_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  CMenu categories;
  CDbCatMgr* manager = GetDocument() ? GetDocument()->GetCategoryManager() : nullptr;
  if (item >= 0 && manager) {
    const CString label = skarn::tuvoui::loadString(IDS_TUVOUI_CATEGORIES);
    // With a nonzero data format, a Categories submenu is inserted at position 9; otherwise a
    // separator and a dialog command are appended. Detach hands the submenu to the popup.
    if (GetTable()->GetDataFormat() != 0) {
      categories.CreatePopupMenu();
      FillCategoryMenu(manager, &m_categoryCombo, &categories);
      popup->InsertMenu(9, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(categories.Detach()), label);
    } else {
      popup->AppendMenu(MF_SEPARATOR);
      popup->AppendMenu(MF_STRING, ID_TODO_CATEGORY_DIALOG, label + "...");
    }
  }
  CWnd* frame = GetParentFrame();
  if (!frame) frame = AfxGetMainWnd();
  // The menu opens 3 pixels below the cursor, and the last argument tells whether an item was hit.
  HandlePimContextMenu(popup, frame, frame, point.x, point.y + 3, DESKTOP_CREATOR_TODO, item >= 0 ? 1 : 0);
}

void CTodoView::OnListDoubleClick(NMHDR*, LRESULT* pResult) {
  // Double-clicking edits the selection, or creates a new To Do when nothing is selected.
  EditToDo(FALSE);
  *pResult = 0;
}

void CTodoView::OnSendTo(UINT nID) {
  // The command's offset from COMPVIEW_SENDTO_FIRST picks the receptacle. Example:
  // COMPVIEW_SENDTO_FIRST + 2 picks receptacle 2.
  const int index = static_cast<int>(nID) - static_cast<int>(COMPVIEW_SENDTO_FIRST);
  if (!PromptIfPrivateSelected(kPromptCopy)) return;
  m_dragManager.GetReceptacle(index);
}

// ---- Records between tables ---------------------------------------------------------------------------

void CTodoView::AddRecordsFromTable(CTodoTable* source) {
  m_taskList.SetRedraw(FALSE);
  m_taskList.SelectAllItems(FALSE);
  const int category = m_categoryCombo.GetCurCatID();
  CTodoTable* table = GetTable();
  BOOL appendFailed = FALSE;
  if (table && source) {
    CTodoIterator records(source);
    CTodoRecord from(source);
    for (int rc = records.FindFirst(from, 1); rc == 0; rc = records.FindNext(from, 1)) {
      // Deleted and archived source records are skipped; every other record is appended to this
      // table first and then given the source's fields.
      if (from.IsStatus(eStatusDeleted) || from.IsArchived()) continue;
      auto record = std::make_unique<CTodoRecord>(table);
      if (table->AppendRecord(record.get(), 0, 1, TABULA_NO_PLACEMENT) != 0) {
        appendFailed = TRUE;
        break;
      }
      record->Assign(from);
      // While a single category is shown, the copy is moved into that category; with All shown,
      // its categories are kept.
      if (category != CCategoryCombo::kAll) record->ReplaceCatID(0, category, 1);
      const BOOL hidden = (m_taskList.IsHidingPrivateItems() && record->IsTrue(eTodoPrivate)) ||
                          (m_taskList.IsHidingCompletedItems() && record->IsTrue(eTodoCompleted));
      // Records hidden by the private or completed filters stay only in the table; a failed
      // insertion has already been reported and stops the loop.
      if (!hidden && !InsertOwnedRecord(record.release())) break;
      // A record the list does not show is freed with `record`; it stays in the table.
    }
  }
  // The record-limit message is shown once, after the loop has stopped.
  if (appendFailed) AfxMessageBox(xportString(IDS_XPORT_RECORD_LIMIT), MB_ICONEXCLAMATION);
  m_taskList.RefreshAllItemData(table);
  RefreshCard(TRUE);
  m_taskList.SetRedraw(TRUE);
}

void CTodoView::CopySelectionToTable(CTodoTable* target) {
  if (!target) return;
  for (int item : SelectedItems()) {
    CTodoRecord* record = RecordAt(item);
    if (!record) continue;
    CTodoRecord copy(target);
    // A failed append skips that record without any message; the stack object ends with the pass
    // while the appended record stays in the target table.
    if (target->AppendRecord(copy, 0, 1, TABULA_NO_PLACEMENT) == 0) copy.Assign(*record);
  }
}

void CTodoView::CollectSelectedRecords(CPtrArray* out) {
  if (!out) return;
  // Adds pointers that the list still owns; the receiver must not free them.
  for (int item : SelectedItems())
    if (CTodoRecord* record = RecordAt(item)) out->Add(record);
}

// ---- Command enabling -----------------------------------------------------------------------------------

void CTodoView::OnImport() {
  if (CTodoDoc* doc = GetDocument()) doc->OnFileImport();
}

void CTodoView::OnExport() {
  if (CTodoDoc* doc = GetDocument()) doc->OnFileExport();
}

void CTodoView::OnSortCommand(UINT nID) {
  // The command's offset from ID_TODO_SORT_FIRST is used as the combo index, so the sort commands
  // and the combo entries follow the same order. Example: ID_TODO_SORT_FIRST + 3 selects entry 3.
  const int index = static_cast<int>(nID - ID_TODO_SORT_FIRST);
  m_sortCombo.SetCurSel(index);
  OnSortSelected(index);
}

void CTodoView::OnUpdateExport(CCmdUI* pCmdUI) {
  BOOL any = FALSE;
  if (CTodoTable* table = GetTable()) {
    CTodoIterator records(table);
    CTodoRecord record(table);
    // The scan stops at the first record that is neither archived nor hidden as private; Export is
    // enabled only when such a record exists.
    for (int rc = records.FindFirst(record, 1); rc == 0 && !any; rc = records.FindNext(record, 1))
      any = !record.IsArchived() && !(m_taskList.IsHidingPrivateItems() && record.IsTrue(eTodoPrivate));
  }
  pCmdUI->Enable(any);
}

void CTodoView::OnUpdateRecordSelected(CCmdUI* pCmdUI) {
  // Enabled only when the first selected item has a record.
  pCmdUI->Enable(RecordAt(m_taskList.GetFirstSelectedItem()) != nullptr);
}

void CTodoView::OnUpdateSort(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TRUE);
  // The sort command whose offset from ID_TODO_SORT_FIRST equals the list's current sort order
  // gets the check mark.
  pCmdUI->SetCheck(pCmdUI->m_nID - ID_TODO_SORT_FIRST == static_cast<UINT>(m_taskList.GetSortOrder()));
}

void CTodoView::OnUpdateUndo(CCmdUI* pCmdUI) {
  CTodoDoc* doc = GetDocument();
  const BOOL canUndo = doc && !doc->GetUndoObject()->IsEmpty();
  // The menu text names the delete only while the undo store holds something.
  pCmdUI->SetText(LoadViewString(canUndo ? IDS_TODOVIEW_UNDO_DELETE : IDS_TODOVIEW_UNDO));
  pCmdUI->Enable(canUndo);
}

void CTodoView::OnUpdateCut(CCmdUI* pCmdUI) {
  // Cut acts on list records only, so it is disabled while the card has focus.
  pCmdUI->Enable(!m_card.HasFocus() && RecordAt(m_taskList.GetFirstSelectedItem()) != nullptr);
}

void CTodoView::OnUpdateCopy(CCmdUI* pCmdUI) {
  if (m_card.HasFocus())
    m_card.OnUpdateCopy(pCmdUI);
  else
    pCmdUI->Enable(RecordAt(m_taskList.GetFirstSelectedItem()) != nullptr);
}

void CTodoView::OnUpdatePaste(CCmdUI* pCmdUI) {
  // Paste is enabled only for the list, and only when the To Do clipboard form is present.
  pCmdUI->Enable(!m_card.HasFocus() &&
                 IsClipboardFormatAvailable(CTodoClipboardData::RegisterClipboardFormatA()));
}

void CTodoView::OnUpdateSelectAll(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_taskList.GetItemCount() > 0);
}

void CTodoView::OnUpdateStatusPane(CCmdUI* pCmdUI) {
  const int count = m_taskList.GetSafeHwnd() ? m_taskList.GetItemCount() : 0;
  CString text;
  if (count > 0)
    text.Format(LoadViewString(IDS_TODOVIEW_STATUS_POSITION), m_taskList.GetFocusedItem() + 1, count);
  pCmdUI->SetText(text);
}
