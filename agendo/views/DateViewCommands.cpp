// The Date Book view's commands: their enabling and effects, the module menu merged into the
// desktop's menus, the category manager, the purge of old events and the merge of another table.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/dialogs/CPurgeEventsDlg.h"
#include "agendo/data/DateAlarmLinkService.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventEdit.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tabula50/CRepEvtIterator.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/MailFunctions.h"
#include "platform/ipc/Clipboard.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"

namespace {

// The shared in-place edit's window while it is shown, else null.
CEventEdit* shownEdit() {
  // The dynamic_cast gives null when the shared edit is not a CEventEdit, and a hidden or
  // windowless edit also counts as absent, so every edit-based command is disabled between
  // in-place edits.
  auto* edit = dynamic_cast<CEventEdit*>(g_pEventEdit);
  return edit && edit->m_hWnd && edit->IsVisible() ? edit : nullptr;
}

BOOL editHasSelection(CEventEdit* edit) {
  DWORD start = 0, end = 0;
  // EM_GETSEL writes the selection's first and past-the-end character positions; equal positions
  // mean only a caret, so the edit has no selection.
  edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return start != end;
}

// Where the module's popups go in the desktop's menus: the popup's locator, the item after which
// they are inserted, the module popup and whether a separator goes first.
struct MenuPlace {
  DWORD popupLocator;
  DWORD itemLocator;
  int modulePopup;
  BOOL separator;
};
// MergeMenus walks these entries in order; modulePopup indexes the submenus of the loaded module
// menu, so entries 0, 1 and 3 are used and 2 is skipped.
constexpr MenuPlace kMenuPlaces[] = {
    {18001, 19013, 0, TRUE}, {18002, 19028, 1, FALSE}, {18004, 19062, 3, TRUE}};

// 23:59:59 of the day of `time`.
__int64 endOfDay(const CTimeTz& day) {
  // Rebuilt from the date parts alone, so the time of day is dropped; a day given at 10:15 yields
  // 23:59:59 of that same day.
  const CTimeTz last(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59);
  return last.GetTime();
}

}  // namespace

// ---- Commands forwarded to the active grid and the in-place edit -----------------------------------------

void CDateView::OnNewEvent() {
  if (m_pPane) m_pPane->NewEvent();
}

void CDateView::OnUpdateAlways(CCmdUI* cmdUI) {
  cmdUI->Enable(TRUE);
}

void CDateView::OnUpdateEditUndo(CCmdUI* cmdUI) {
  CEventEdit* edit = shownEdit();
  // Undo is enabled only while the edit is shown and reports something it can undo.
  cmdUI->Enable(edit && edit->SendMessage(EM_CANUNDO, 0, 0) != 0);
}

void CDateView::OnEditUndo() {
  // The check is repeated here, so the command does nothing when no edit is shown or there is
  // nothing to undo.
  if (CEventEdit* edit = shownEdit(); edit && edit->SendMessage(EM_CANUNDO, 0, 0))
    edit->SendMessage(EM_UNDO, 0, 0);
}

void CDateView::OnUpdateEditCutCopy(CCmdUI* cmdUI) {
  CEventEdit* edit = shownEdit();
  cmdUI->Enable(edit && editHasSelection(edit));
}

void CDateView::OnEditCut() {
  // Cut, copy and paste act on the grid's selected event, while their enabling follows the
  // in-place edit's selection and the clipboard's text formats.
  if (CEventGrid* grid = GetActiveEventGrid()) grid->CutEvent();
}

void CDateView::OnEditCopy() {
  if (CEventGrid* grid = GetActiveEventGrid()) grid->CopyEvent();
}

void CDateView::OnUpdateEditPaste(CCmdUI* cmdUI) {
  BOOL text = FALSE;
  // The clipboard is read only while the edit is shown and closed only after a successful open; a
  // failed open leaves paste disabled.
  if (shownEdit() && ::OpenClipboard(m_hWnd)) {
    text = ::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_OEMTEXT);
    ::CloseClipboard();
  }
  cmdUI->Enable(text);
}

void CDateView::OnEditPaste() {
  if (CEventGrid* grid = GetActiveEventGrid()) grid->PasteEvent();
}

void CDateView::OnUpdateEditDelete(CCmdUI* cmdUI) {
  // While the edit is shown, its text length decides alone; otherwise the grid's selected event
  // does.
  if (CEventEdit* edit = shownEdit()) {
    cmdUI->Enable(edit->GetWindowTextLength() > 0);
    return;
  }
  CEventGrid* grid = GetActiveEventGrid();
  cmdUI->Enable(grid && grid->GetSelected());
}

void CDateView::deleteOnActiveGrid() {
  CEventGrid* grid = GetActiveEventGrid();
  if (!grid) return;
  // The edit takes precedence over the grid: a selection is cleared with WM_CLEAR, otherwise a
  // Delete key press goes to the edit. Either case still requires an active grid.
  if (CEventEdit* edit = shownEdit()) {
    if (editHasSelection(edit))
      edit->SendMessage(WM_CLEAR, 0, 0);
    else
      edit->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    return;
  }
  // The grid's selection is cleared only when DeleteEvent reports success.
  if (CDateEvent* event = grid->GetSelected(); event && grid->DeleteEvent(event, TRUE))
    grid->SelectEvent(nullptr, 0);
}

void CDateView::OnEditDelete() {
  deleteOnActiveGrid();
}

void CDateView::OnEditDeleteNoConfirm() {
  CEventGrid* grid = GetActiveEventGrid();
  if (!grid) return;
  // The flag holds only for this one delete; it is cleared afterwards only when the same grid is
  // still active, otherwise it stays set on that grid.
  grid->SetNoConfirmDelete(TRUE);
  deleteOnActiveGrid();
  if (GetActiveEventGrid() == grid) grid->SetNoConfirmDelete(FALSE);
}

void CDateView::OnUpdateEditSelectAll(CCmdUI* cmdUI) {
  CEventEdit* edit = shownEdit();
  BOOL enable = FALSE;
  if (edit) {
    const int lines = static_cast<int>(edit->SendMessage(EM_GETLINECOUNT, 0, 0));
    // Select All needs more than one line or a nonzero EM_LINELENGTH for the caret's line; an
    // empty edit gives one line of length 0 and stays disabled.
    enable = lines > 1 || edit->SendMessage(EM_LINELENGTH, static_cast<WPARAM>(-1), 0) != 0;
  }
  cmdUI->Enable(enable);
}

void CDateView::OnEditSelectAll() {
  if (CEventEdit* edit = shownEdit()) {
    // The range 0 to -1 selects all text, and EM_SCROLLCARET then brings the caret into view.
    edit->SendMessage(EM_SETSEL, 0, -1);
    edit->SendMessage(EM_SCROLLCARET, 0, 0);
  }
}

void CDateView::OnUpdateSelectedEvent(CCmdUI* cmdUI) {
  CEventGrid* grid = GetActiveEventGrid();
  cmdUI->Enable(grid && grid->GetSelected());
}

void CDateView::OnEditEvent(UINT id) {
  CEventGrid* grid = GetActiveEventGrid();
  if (!grid) return;
  // Only two ids map to a grid argument, 3 and 2; every other id passes -1.
  grid->EditSelectedEvent(id == 32848 ? 3 : id == 32861 ? 2 : -1);
}

void CDateView::OnChangeCategory() {
  if (CEventGrid* grid = GetActiveEventGrid()) grid->ChangeCategory();
}

void CDateView::OnPaneCommand(UINT id) {
  // Posted rather than sent, so the pane handles the command after this handler returns; nothing
  // is done without a pane window.
  if (m_pPane && m_pPane->m_hWnd) m_pPane->PostMessage(WM_COMMAND, id, 0);
}

void CDateView::OnSelectTab(UINT id) {
  static constexpr int kKeys[] = {kDateViewDay, kDateViewWeek, kDateViewMonth, kDateViewNone, kDateViewYear};
  // Ids are taken as offsets from 32924 into kKeys; the fourth slot is kDateViewNone, so that id
  // selects no tab.
  const int key = kKeys[id - 32924];
  if (key != kDateViewNone) SelectViewTab(key);
}

void CDateView::OnUpdateStatusDate(CCmdUI* cmdUI) {
  // The current time is read on each update pass, so the status text follows the clock.
  cmdUI->SetText(CIntlTime(CTimeTz(_time64(nullptr))).FormatDate(2));
}

void CDateView::OnEditCategoriesCommand() {
  OnEditCategories();
}

void CDateView::OnPurgeEventsCommand() {
  OnPurgeEvents();
}

void CDateView::OnUpdateFileExport(CCmdUI* cmdUI) {
  BOOL any = FALSE;
  if (CDateTable* table = GetDateTable()) {
    CDateIterator records(table);
    CDateRecord record(table);
    // The walk stops at the first visible record: deleted and archived records are skipped, and a
    // private one counts only when private records are not hidden. A table holding only deleted
    // records leaves export disabled.
    for (int found = records.FindFirst(record); found == 0 && !any; found = records.FindNext(record)) {
      if (record.IsStatus(eStatusDeleted) || record.IsArchived()) continue;
      any = !(m_bHidePrivate && record.IsTrue(eDatePrivate));
    }
  }
  cmdUI->Enable(any);
}

void CDateView::OnUpdateExportEvent(CCmdUI* cmdUI) {
  CDateEvent* event = GetSelectedEvent();
  BOOL enable = event && event->HasContent();
  // The mail command further requires MAPI to be installed.
  if (enable && cmdUI->m_nID == ID_DATE_MAIL_TO) enable = IsMAPIInstalled();
  cmdUI->Enable(enable);
}

// ---- Menus -----------------------------------------------------------------------------------------------

BOOL CDateView::MergeMenus(BOOL activate) {
  // Insertion and removal use the same places, so removal takes out exactly what insertion added
  // only while the desktop's menus are unchanged in between. A place whose popup, item or module
  // submenu cannot be found is skipped; FALSE comes only from a missing menu bar or module menu.
  CWnd* main = AfxGetMainWnd();
  CMenu* bar = main ? main->GetMenu() : nullptr;
  if (!bar) return FALSE;
  CMenu module;
  if (!LoadDateModuleMenu(&module)) return FALSE;
  CMenuItemLocater locater;
  for (const MenuPlace& place : kMenuPlaces) {
    UINT popupPos = 0;
    if (!locater.GetMenuPosition(bar->GetSafeHmenu(), place.popupLocator, &popupPos)) continue;
    CMenu* popup = bar->GetSubMenu(static_cast<int>(popupPos));
    UINT itemPos = 0;
    if (!popup || !locater.GetMenuPosition(popup->GetSafeHmenu(), place.itemLocator, &itemPos)) continue;
    CMenu* modulePopup = module.GetSubMenu(place.modulePopup);
    if (!modulePopup) continue;
    if (activate) {
      // Inserting at the located position plus one puts the module's items just after the located
      // item.
      InsertComponentMenuItems(popup, static_cast<int>(itemPos) + 1, modulePopup, place.separator);
    } else {
      // The removal count must equal what insertion added: the submenu's items plus the separator
      // when the entry asks for one.
      const int count = modulePopup->GetMenuItemCount() + (place.separator ? 1 : 0);
      RemoveComponentMenuItems(popup, static_cast<int>(itemPos) + 1, count);
    }
  }
  module.DestroyMenu();
  if (main) main->DrawMenuBar();
  return TRUE;
}

// ---- Category manager
// --------------------------------------------------------------------------------------

void CDateView::OnEditCategories() {
  CDateDoc* doc = GetDocument();
  // Without a category manager or a table, no dialog is shown.
  if (!doc || !doc->GetCategoryManager() || !doc->GetDateTable()) return;
  CString user;
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME, reinterpret_cast<LPARAM>(&user));
  CTuvoUICatMgrDlg dialog(doc->GetCategoryManager(), doc->GetDateTable(), LoadViewString(6501), user, 0,
                          FALSE, this);
  if (dialog.DoModal() != IDOK) return;
  // The pane re-attaches the manager after the dialog may have changed its categories.
  if (m_pPane) m_pPane->AttachCategoryManager();
  int category = dialog.m_nSelectedCatID;
  // With no category chosen (-1), the result is -3 if categories changed; otherwise the current
  // one is kept when it is -3, 0 or still a valid id. For example, a current category 7 that was
  // deleted fails IsValidID and becomes -3.
  if (category == -1) {
    if (dialog.m_bCategoriesChanged)
      category = -3;
    else
      category = m_nCategory == -3 || m_nCategory == 0 || doc->GetCategoryManager()->IsValidID(m_nCategory)
                     ? m_nCategory
                     : -3;
  }
  m_nCategory = category;
  if (m_pPane) {
    // The combo is updated only when its window exists, but OnCategoryChanged runs either way.
    if (m_pPane->m_comboCategory.m_hWnd) m_pPane->m_comboCategory.SetCurCatID(category);
    m_pPane->OnCategoryChanged();
  }
}

// ---- Purge -----------------------------------------------------------------------------------------------

void CDateView::OnPurgeEvents() {
  CDateDoc* doc = GetDocument();
  const CTuvoDesktopOptions* options = GetDesktopOptions();
  CPurgeEventsDlg dialog(this);
  // Archiving defaults to the desktop's auto-archive option, and the archive choice is hidden when
  // the document itself is an archive.
  dialog.m_bArchive = options && options->IsAutoArchive();
  dialog.m_bHideArchive = doc && doc->IsArchive();
  if (dialog.DoModal() != IDOK) return;
  if (m_pPane) m_pPane->EndEdit();
  // Any in-place edit is ended before records change, and archiving is forced off for an archive
  // document whatever the dialog returned.
  PurgeEvents(dialog.m_nAge, dialog.m_bArchive && !(doc && doc->IsArchive()), _time64(nullptr));
  if (m_pPane) {
    m_pPane->RefreshGrid();
    m_pPane->Refresh(FALSE, FALSE, FALSE);
  }
}

void CDateView::PurgeEvents(int ageIndex, BOOL archive, __int64 now) {
  CDateTable* table = GetDateTable();
  if (!table) return;
  // Indexes 0 to 2 put the cutoff 7, 14 or 21 days back; any higher index puts it one month back.
  // The cutoff is 23:59:59 of that day, e.g. ageIndex 1 means 14 days ago at 23:59:59.
  const int n = ageIndex + 1;
  CTimeTz cutoffDay(now);
  if (n < 4) {
    IncreaseDate(cutoffDay, -7 * n);
  } else {
    cutoffDay.AdjustMonthByDate(-1);
  }
  const __int64 cutoff = endOfDay(cutoffDay);
  CTimeTz seriesDay(now);
  // The series date is 7n-1 days back at midnight, even when the cutoff is a month: ageIndex 3
  // gives n 4 and 27 days back.
  IncreaseDate(seriesDay, -(7 * n - 1));
  const __int64 seriesDate = seriesDay.GetDateOnly().GetTime();
  // Purging only marks records, with the archive bit or the deleted status; nothing is removed
  // here.
  auto purge = [archive](CDbRecord& record) {
    if (archive)
      record.SetArchiveBit(TRUE);
    else
      record.SetStatus(eStatusDeleted);
  };

  // Single events, in start order, until the first one that ends after the cutoff.
  CDateIterator singles(table);
  const int sorted = singles.SortByField(eDateStart);
  // A sort result of 0 or -2 is accepted; any other result ends the purge before anything is
  // marked.
  if (sorted != 0 && sorted != -2) return;
  CDateRecord record(table);
  __int64 firstStart = 0;
  bool haveFirst = false;
  // Because records come in start order, the loop stops at the first one ending after the cutoff,
  // and later-starting records are not examined even if they end earlier. Repeating records are
  // never marked here, but the first record's start is still kept.
  for (int found = singles.FindFirst(record); found == 0; found = singles.FindNext(record)) {
    if (!haveFirst) {
      firstStart = record.IsUntimed() ? record.GetStartTimeClassic() : record.GetStartTime();
      haveFirst = true;
    }
    if (record.GetEndTime() > cutoff) break;
    if (!record.IsRepeatingEvt()) purge(record);
  }
  // An empty table stops here, so the series pass is skipped.
  if (!haveFirst) return;

  // Series whose occurrences all lie before the series date.
  CRepEvtIterator series(table);
  const int seriesSorted = series.SortByField(eDateStart);
  if (seriesSorted != 0 && seriesSorted != -2) return;
  // The series pass searches from the first record's day up to now.
  const __int64 from = CTimeTz(firstStart).GetDateOnly().GetTime();
  CDateRecord repeating(table);
  __int64 occurrence = 0;
  // A result of -5 keeps the walk going like 0; any other value ends it.
  for (int found = series.FindFirstRepEvent(&repeating, from, now, occurrence); found == 0 || found == -5;
       found = series.FindNextRepEvent(&repeating, from, now, occurrence)) {
    if (occurrence > cutoff) continue;
    __int64 next = 0;
    // A series is purged when CalcNextOccurrance from the series date returns nonzero; occurrences
    // after the cutoff were skipped above.
    if (repeating.CalcNextOccurrance(seriesDate, next) != 0) purge(repeating);
  }
}

// ---- Merge
// -------------------------------------------------------------------------------------------------

namespace {

// The merged tables' categories are matched by name: the source's ids mean nothing in the target.
class CategoryByName {
 public:
  // Either manager may be null, in which case targetId maps every id to 0.
  CategoryByName(CDateTable& source, CDateTable& target)
      : m_source(source.GetCategoryManager()), m_target(target.GetCategoryManager()) {}

  // The target's categories for a source record's: one of the same name, else one added while
  // the target has room, else none (the name is noted).
  CDbCatMemberField categoriesOf(CDbRecord& record) {
    std::vector<int> ids;
    CDbCatMemberField& members = record.GetCatMemberField();
    // The walk ends at id 0; mapped ids of 0 or less are dropped, and two source categories that
    // map to the same target id add it only once.
    for (int id = members.GetFirst(); id != 0; id = members.GetNext())
      if (int mapped = targetId(id); mapped > 0 && std::find(ids.begin(), ids.end(), mapped) == ids.end())
        ids.push_back(mapped);
    return CDbCatMemberField(ids);
  }
  const std::vector<CString>& withoutRoom() const { return m_withoutRoom; }

 private:
  int targetId(int sourceId) {
    if (!m_source || !m_target) return 0;
    const CString name = m_source->GetNameByID(sourceId);
    if (name.IsEmpty()) return 0;
    // An existing target id of 0 is returned here but then dropped by categoriesOf.
    if (int id = m_target->GetIDbyName(name); id >= 0) return id;
    // Add returning 0 is taken as success; the new id is then looked up, and a negative lookup
    // becomes 0.
    if (m_target->Add(name) == 0) return std::max(0, m_target->GetIDbyName(name));
    // Each name that could not be added is noted once, in the order first met.
    if (std::find(m_withoutRoom.begin(), m_withoutRoom.end(), name) == m_withoutRoom.end())
      m_withoutRoom.push_back(name);
    return 0;
  }

  CDbCatMgr* m_source;
  CDbCatMgr* m_target;
  std::vector<CString> m_withoutRoom;
};

}  // namespace

// False comes only from step asking to stop; missing tables, a full table or a failed record
// construction all still return true.
bool CDateView::MergeTable(CDateTable* source, const std::function<bool(int done, int total)>& step) {
  CDateTable* target = GetDateTable();
  if (!source || !target) return true;
  int category = m_nCategory;
  // The pane's current category, when there is a pane, overrides the view's stored one.
  if (m_pPane) m_pPane->GetCurrentCategory(&category);
  // First the records are made ready, a step each, with the Date Book untouched: a stop here leaves
  // it as it was. They still carry the source's category ids, which are matched by name below.
  std::vector<std::unique_ptr<CDbRecord>> ready;
  CDateIterator records(source);
  CDateRecord from(source);
  const int total = source->GetRecordCount();
  int done = 0;
  for (int found = records.FindFirst(from); found == 0; found = records.FindNext(from)) {
    // Step is called before each source record, skipped ones included, so three records give
    // step(1,3), step(2,3), step(3,3).
    if (step && !step(++done, total)) return false;
    if (from.IsStatus(eStatusDeleted) || from.IsArchived()) continue;
    std::unique_ptr<CDbRecord> record(target->ConstructRecord());
    // A failed construction ends the preparation, and the records prepared so far are still
    // merged.
    if (!record) break;
    record->Assign(from);
    ready.push_back(std::move(record));
  }
  // Then they join the Date Book at once.
  CategoryByName categories(*source, *target);
  for (std::unique_ptr<CDbRecord>& record : ready) {
    // The first failed append shows the full-table message and stops; records appended before it
    // stay in the Date Book.
    if (target->AppendRecord(record.get(), 0, 1, 0x7fffffff) != 0) {
      AfxMessageBox(LoadViewString(IDS_MERGE_TABLE_FULL), MB_ICONEXCLAMATION);
      break;
    }
    // Categories are set only after a successful append, replacing the source's ids with the
    // name-matched target ids.
    record->SetCatMemberField(categories.categoriesOf(*record));
    // When a single category is shown rather than -3, ReplaceCatID is called to put that category
    // in place of id 0.
    if (category != -3) record->ReplaceCatID(0, category, 1);
  }
  if (!categories.withoutRoom().empty()) {
    CString names;
    // The names are joined with ", " between them, none before the first.
    for (const CString& name : categories.withoutRoom()) names += (names.IsEmpty() ? "" : ", ") + name;
    CString text;
    text.Format(LoadViewString(IDS_MERGE_NO_CATEGORY_ROOM), names.GetString());
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  // The alarms come from the merged table, so the document's own events keep theirs.
  if (g_pAlarmLink) g_pAlarmLink->ReloadUserEvents(target);
  return true;
}
