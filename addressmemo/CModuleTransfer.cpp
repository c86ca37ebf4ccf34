#include "addressmemo/CModuleTransfer.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "addressmemo/CAddressExportDlg.h"
#include "addressmemo/CAddressImportDlg.h"
#include "addressmemo/CClassicTransfer.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"

using skarn::modules::LoadModuleString;

namespace {

std::vector<TransferCategory> CategoriesOf(CDbTable& table) {
  std::vector<TransferCategory> categories;
  if (CDbCatMgr* manager = table.GetCategoryManager())
    for (CDbCategory* c = manager->GetFirst(); c; c = manager->GetNext())
      categories.push_back({c->GetID(), c->GetName()});
  return categories;
}

void ToModule(const TransferMemo& from, CMemRecord& to) {
  to.SetText(from.text);
  to.SetBool(eMemoPrivate, from.isPrivate);
  skarn::modules::SetRecordCategory(to, from.category);
}

TransferMemo FromModule(CMemRecord& from) {
  TransferMemo to;
  from.GetText(to.text);
  to.isPrivate = from.IsTrue(eMemoPrivate) != FALSE;
  to.category = skarn::modules::RecordCategory(from);
  return to;
}

// The records taken into the module's table, up to the first it refuses (it is full): how many
// were added.
template <class ModuleRecord, class Transfer>
int AddRecords(CDbTable& table, const std::vector<Transfer>& records) {
  int added = 0;
  for (const Transfer& record : records) {
    ModuleRecord to(&table, 1);
    ToModule(record, to);
    if (table.AppendRecord(&to, 0, 1, TABULA_NO_PLACEMENT) != 0) break;
    ++added;
  }
  return added;
}

// Whether a record is exported: a shown one (valid; a private one only while the desktop shows
// them), of all of them or of the selected ones.
bool Exported(CDbRecord& record, BOOL all, const std::vector<DWORD>& selected,
              const skarn::modules::Privacy& privacy, int privateField) {
  if (!IsRecordValid(&record)) return false;
  if ((privacy.hide || privacy.mask) && record.IsTrue(privateField)) return false;
  return all || std::find(selected.begin(), selected.end(), record.GetRecordID()) != selected.end();
}

// The records to export, as the memo transfer takes them.
std::vector<TransferMemo> MemosToExport(CMemTable& table, BOOL all, const std::vector<DWORD>& selected,
                                        const skarn::modules::Privacy& privacy) {
  std::vector<TransferMemo> records;
  CMemRecord from(&table, 1);
  CDbIterator walk(&table);
  for (int found = walk.FindFirst(from); found == 0; found = walk.FindNext(from))
    if (Exported(from, all, selected, privacy, eMemoPrivate)) records.push_back(FromModule(from));
  return records;
}

// A name as the export orders it: its letters compared without regard to ASCII letter case.
std::string SortKey(CDbRecord& record, int field) {
  CString text;
  record.GetField(field, text);
  std::string key = text.str();
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// The addresses to export, copied into a table of the user's table's layout in the file's order:
// by last name, then first name (empty names first), otherwise as the table holds them.
void AddressesToExport(CAddrTable& table, BOOL all, const std::vector<DWORD>& selected,
                       const skarn::modules::Privacy& privacy, CAddrTable& into) {
  struct Entry {
    std::string last, first;
    long offset;
  };
  std::vector<Entry> entries;
  CAddrRecord from(&table, 1);
  CDbIterator walk(&table);
  for (int found = walk.FindFirst(from); found == 0; found = walk.FindNext(from))
    if (Exported(from, all, selected, privacy, eAddrPrivate))
      entries.push_back({SortKey(from, eAddrLastName), SortKey(from, eAddrFirstName), from.GetOffset()});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.last, a.first) < std::tie(b.last, b.first);
  });
  for (const Entry& entry : entries) {
    if (walk.GetAt(from, entry.offset) != 0) continue;
    CAddrRecord copy(&into, 1);
    copy.Assign(from, FALSE);
    if (into.AppendRecord(&copy, 0, 0, TABULA_NO_PLACEMENT) != 0) break;
  }
}

// Copies the records of `from` into the module's table, up to the first it refuses (it is
// full): how many were added.
int AddAddresses(CAddrTable& from, CAddrTable& to) {
  int added = 0;
  CAddrRecord record(&from, 1);
  CDbIterator walk(&from);
  for (int found = walk.FindFirst(record); found == 0; found = walk.FindNext(record)) {
    CAddrRecord copy(&to, 1);
    copy.Assign(record, FALSE);
    if (to.AppendRecord(&copy, 0, 1, TABULA_NO_PLACEMENT) != 0) break;
    ++added;
  }
  return added;
}

}  // namespace

void CModuleTransfer::MergeFileMenu(CTuvoUICompView& view, BOOL insert) {
  // The desktop's frame, whose menu the view shares.
  CWnd* main = view.GetTopLevelParent();
  CMenu* bar = main ? main->GetMenu() : nullptr;
  if (!bar || !bar->GetSafeHmenu()) return;
  CMenuItemLocater locater;
  UINT popupPos = 0, itemPos = 0;
  if (!locater.GetMenuPosition(bar->GetSafeHmenu(), MENU_LOCATOR_FILE, &popupPos)) return;
  CMenu* file = bar->GetSubMenu(static_cast<int>(popupPos));
  if (!file ||
      !locater.GetMenuPosition(file->GetSafeHmenu(), MENU_LOCATOR_FILE_SEPARATOR_AFTER_REVERT, &itemPos))
    return;
  // After the revert group: the two items and a separator of their own.
  const int first = static_cast<int>(itemPos) + 1;
  int present = -1;  // where the items are (another module's may have come before them)
  for (int i = 0; i < static_cast<int>(file->GetMenuItemCount()) && present < 0; ++i)
    if (file->GetMenuItemID(i) == ID_MODULE_FILE_IMPORT) present = i;
  if (insert && present < 0) {
    CMenu items;
    items.CreatePopupMenu();
    items.AppendMenu(MF_STRING, ID_MODULE_FILE_IMPORT, LoadModuleString(IDS_MODULE_MENU_IMPORT));
    items.AppendMenu(MF_STRING, ID_MODULE_FILE_EXPORT, LoadModuleString(IDS_MODULE_MENU_EXPORT));
    view.InsertComponentMenuItems(file, first, &items, FALSE);
    file->InsertMenu(static_cast<UINT>(first + 2), MF_BYPOSITION | MF_SEPARATOR);
    items.DestroyMenu();
  } else if (!insert && present >= 0) {
    view.RemoveComponentMenuItems(file, present, 3);
  }
  main->DrawMenuBar();
}

int CModuleTransfer::Import(CWnd* parent, const TableNow<CAddrTable>& table) {
  CAddrTable* before = table();
  if (!before) return 0;
  CString path;
  int format = 0;
  if (!CClassicTransfer::ChooseImportFile(parent, FALSE, path, format)) return 0;
  CResourceSwitch hostStrings(skarn::modules::ResourceModule());  // the field labels, "Record "
  // The records read go into a table of their own; only those it holds at the end are added.
  CAddrTable* now = table();
  if (!now) return 0;
  CAddrTable incoming(*now);
  ImpError read = IMP_OK;
  CAddressImportDlg dialog(parent, format, path, incoming, read);
  if (read == IMP_CANCELLED) return 0;  // the person stopped the read: nothing to say
  if (read != IMP_OK) {
    CClassicTransfer::ShowImportOutcome(read, 0, dialog.GetEngine()->GetReadNotices());
    return 0;
  }
  if (dialog.DoModal() != IDOK) return 0;
  now = table();
  const int added = now ? AddAddresses(incoming, *now) : 0;
  if (added < incoming.GetRecordCount()) CClassicTransfer::ShowTableFull();
  CClassicTransfer::ShowImportOutcome(IMP_OK, added, dialog.GetEngine()->GetReadNotices(),
                                      dialog.GetImportResult() == IMP_CANCELLED);
  return added;
}

int CModuleTransfer::Import(CWnd* parent, const TableNow<CMemTable>& table) {
  CMemTable* before = table();
  if (!before) return 0;
  CClassicTransfer transfer(CategoriesOf(*before));
  return transfer.ImportMemos(parent, [&table](const std::vector<TransferMemo>& records) {
    CMemTable* now = table();
    return now ? AddRecords<CMemRecord>(*now, records) : 0;
  });
}

void CModuleTransfer::Export(CWnd* parent, const TableNow<CAddrTable>& table,
                             const std::vector<DWORD>& selected, const skarn::modules::Privacy& privacy) {
  if (!table()) return;
  CClassicTransfer files({});
  if (!files.ChooseExportFile(parent, FALSE, !selected.empty())) return;
  CAddrTable* now = table();
  if (!now) return;
  CAddrTable records(*now);
  AddressesToExport(*now, files.ExportsAll(), selected, privacy, records);
  CResourceSwitch hostStrings(skarn::modules::ResourceModule());  // the field labels
  CString path = files.ExportPath();
  CAddressExportDlg dialog(parent, files.ExportFormat(), &path, records);
  dialog.DoModal();
}

void CModuleTransfer::Export(CWnd* parent, const TableNow<CMemTable>& table,
                             const std::vector<DWORD>& selected, const skarn::modules::Privacy& privacy) {
  CMemTable* before = table();
  if (!before) return;
  CClassicTransfer transfer(CategoriesOf(*before));
  if (!transfer.ChooseExportFile(parent, TRUE, !selected.empty())) return;
  CMemTable* now = table();
  if (!now) return;
  transfer.ExportMemos(parent, MemosToExport(*now, transfer.ExportsAll(), selected, privacy));
}
