#include "addressmemo/CModuleTransfer.h"

#include <algorithm>

#include "addressmemo/CClassicTransfer.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CMemTable.h"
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

constexpr int kPlaceFields[] = {eAddrAddress1, eAddrAddress1 + 1, eAddrAddress1 + 2, eAddrAddress1 + 3,
                                eAddrAddress1 + 4};

void ToModule(const TransferAddress& from, CAddrRecord& to) {
  to.SetField(eAddrLastName, from.last);
  to.SetField(eAddrFirstName, from.first);
  to.SetField(eAddrJobTitle, from.title);
  to.SetField(eAddrCompany, from.company);
  CAddrRecord::HandheldPhones phones;
  for (int n = 1; n <= 5; ++n) {
    phones.text[n - 1] = from.phones[n - 1];
    const int label = from.phoneLabels[n - 1];
    if (label >= 0 && label < CAddrTable::PHONE_LABEL_COUNT) phones.label[n - 1] = label;
  }
  phones.display = from.displayPhone >= 1 && from.displayPhone <= 5 ? from.displayPhone : 1;
  to.SetHandheldPhones(phones, 5);
  for (int i = 0; i < 5; ++i) to.SetField(kPlaceFields[i], from.place[i]);
  for (int n = 1; n <= 4; ++n) to.SetCustom(n, from.custom[n - 1]);
  to.SetNote(from.note);
  to.SetBool(eAddrPrivate, from.isPrivate);
  skarn::modules::SetRecordCategory(to, from.category);
}

TransferAddress FromModule(CAddrRecord& from) {
  TransferAddress to;
  from.GetField(eAddrLastName, to.last);
  from.GetField(eAddrFirstName, to.first);
  from.GetField(eAddrJobTitle, to.title);
  from.GetField(eAddrCompany, to.company);
  const CAddrRecord::HandheldPhones phones = from.GetHandheldPhones(5);
  for (int n = 1; n <= 5; ++n) {
    to.phones[n - 1] = phones.text[n - 1];
    to.phoneLabels[n - 1] = phones.label[n - 1];
  }
  to.displayPhone = phones.display;
  for (int i = 0; i < 5; ++i) from.GetField(kPlaceFields[i], to.place[i]);
  for (int n = 1; n <= 4; ++n) to.custom[n - 1] = from.GetCustom(n);
  from.GetNote(to.note);
  to.isPrivate = from.IsTrue(eAddrPrivate) != FALSE;
  to.category = skarn::modules::RecordCategory(from);
  return to;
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

// The records to export: shown ones (valid; private ones only while the desktop shows them), all
// of them or the selected ones.
template <class ModuleRecord, class Transfer>
std::vector<Transfer> RecordsToExport(CDbTable& table, BOOL all, const std::vector<DWORD>& selected,
                                      const skarn::modules::Privacy& privacy, int privateField) {
  std::vector<Transfer> records;
  ModuleRecord from(&table, 1);
  CDbIterator walk(&table);
  for (int found = walk.FindFirst(from); found == 0; found = walk.FindNext(from)) {
    if (!IsRecordValid(&from)) continue;
    if ((privacy.hide || privacy.mask) && from.IsTrue(privateField)) continue;
    if (!all && std::find(selected.begin(), selected.end(), from.GetRecordID()) == selected.end()) continue;
    records.push_back(FromModule(from));
  }
  return records;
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
  CClassicTransfer transfer(CategoriesOf(*before));
  return transfer.ImportAddresses(parent, [&table](const std::vector<TransferAddress>& records) {
    CAddrTable* now = table();
    return now ? AddRecords<CAddrRecord>(*now, records) : 0;
  });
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
  CAddrTable* before = table();
  if (!before) return;
  CClassicTransfer transfer(CategoriesOf(*before));
  if (!transfer.ChooseExportFile(parent, FALSE, !selected.empty())) return;
  CAddrTable* now = table();
  if (!now) return;
  transfer.ExportAddresses(parent, RecordsToExport<CAddrRecord, TransferAddress>(
                                       *now, transfer.ExportsAll(), selected, privacy, eAddrPrivate));
}

void CModuleTransfer::Export(CWnd* parent, const TableNow<CMemTable>& table,
                             const std::vector<DWORD>& selected, const skarn::modules::Privacy& privacy) {
  CMemTable* before = table();
  if (!before) return;
  CClassicTransfer transfer(CategoriesOf(*before));
  if (!transfer.ChooseExportFile(parent, TRUE, !selected.empty())) return;
  CMemTable* now = table();
  if (!now) return;
  transfer.ExportMemos(parent, RecordsToExport<CMemRecord, TransferMemo>(*now, transfer.ExportsAll(),
                                                                         selected, privacy, eMemoPrivate));
}
