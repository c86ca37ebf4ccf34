/*
 * Moves memo records between the module and the import/export library by way of classic tables the
 * library reads and writes. An import picks a file and copies the module's categories into a
 * classic table. The library's field dialog reads the file into that table, and each classic
 * record is converted to a TransferMemo and handed to the caller's add callback. An export does
 * the reverse: it fills a classic table from the records and runs the library's export dialog on
 * it. ChooseExportFile must succeed before ExportMemos, since it sets the path and format the
 * export uses.
 */
#include "addressmemo/CClassicTransfer.h"

#include <string>

#include "addressmemo/ModuleResource.h"
#include "outside/tabula22/ClassicTables.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "xferkit/CAllTemplates.h"
#include "xferkit/CExpFileDialog.h"
#include "xferkit/CExpFlds.h"
#include "xferkit/CImpFlds.h"
#include "xferkit/XferKitModule.h"
#include "xferkit/XferKitResource.h"
#include "xferkit/XferMessages.h"

using skarn::modules::LoadModuleString;

namespace {

// The module's categories in a classic table: "Unfiled" at index 0, the others at the lowest free
// indexes (a name the classic table cannot hold is left out, so its records come back unfiled).
// Gives classic index -> module id.
std::map<int, int> CopyCategories(const std::vector<TransferCategory>& from, CCategoryMgr& to) {
  // Classic index 0 always maps to module category 0.
  std::map<int, int> ids{{0, 0}};
  to.DeleteAllCategories();
  for (const TransferCategory& c : from)
    if (c.id == 0) to.Add(c.name, 0);
  // Without a module category 0, Unfiled is added, so the classic table always has a category.
  if (to.GetCount() == 0) to.Add("Unfiled", 0);
  for (const TransferCategory& c : from) {
    int index = -1;
    // Example: from Unfiled (0), Work (5) and Home (9), if Work lands at index 1 and Home at 2,
    // the map is {0:0, 1:5, 2:9}. A name that Add rejects gets no entry.
    if (c.id != 0 && to.Add(c.name) == 0 && to.FindName(c.name, index) == 0) ids[index] = c.id;
  }
  return ids;
}

int ModuleCategory(const std::map<int, int>& ids, int classicIndex) {
  auto found = ids.find(classicIndex);
  // An index with no entry becomes module category 0.
  return found == ids.end() ? 0 : found->second;
}

int ClassicCategory(const std::map<int, int>& ids, int moduleId) {
  // A module id missing from the map becomes classic index 0.
  for (const auto& [index, id] : ids)
    if (id == moduleId) return index;
  return 0;
}

// ---- records -------------------------------------------------------------------------------------

TransferMemo FromClassic(CMemoRecord& from, const std::map<int, int>& categories) {
  TransferMemo to;
  from.GetMemo(to.text);
  to.isPrivate = from.IsPrivate() != FALSE;
  to.category = ModuleCategory(categories, from.GetCategoryId());
  return to;
}

void ToClassic(const TransferMemo& from, CMemoRecord& to, const std::map<int, int>& categories) {
  to.SetMemo(from.text);
  to.SetPrivate(from.isPrivate);
  to.SetCategoryId(ClassicCategory(categories, from.category));
}

// ---- files ---------------------------------------------------------------------------------------

// The file types the dialogs offer for the application (those the import/export library reads and
// writes as separated values or text), as a filter and the format of each entry.
CString FileFilter(int appMask, bool import, std::vector<int>& formats) {
  CAllTemplates types(appMask);
  types.ReadTemplates("", "", import ? 1 : 0);
  CString filter;
  for (int i = 0; i < types.GetCount(); ++i) {
    CFileTypes* type = nullptr;
    if (types.GetFileType(i, type) != TPL_OK || !type) continue;
    const int format = type->Format();
    // Only separated-value and text formats are offered. formats[i] stays paired with the i-th
    // filter entry, which ChosenFormat depends on.
    if (format != kFormatCsv && format != kFormatTsv && format != kFormatText) continue;
    formats.push_back(format);
    filter += type->GetDesc();
  }
  return filter + "|";
}

// The extension a format's files are given.
const char* ExtensionOf(int format) {
  switch (format) {
    case kFormatTsv:
      return "tab";
    case kFormatText:
      return "txt";
    default:
      return "csv";
  }
}

int ChosenFormat(const CFileDialog& dialog, const std::vector<int>& formats) {
  // nFilterIndex counts from 1. A 0, or a value past the list, falls back to the first format.
  const DWORD index = dialog.m_ofn.nFilterIndex;
  return index >= 1 && index <= formats.size() ? formats[index - 1] : formats.front();
}

}  // namespace

bool CClassicTransfer::ChooseImportFile(CWnd* parent, BOOL memos, CString& path, int& format) {
  std::vector<int> formats;
  const CString filter = FileFilter(memos ? kAppMaskMemo : kAppMaskAddress, true, formats);
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, filter,
                     parent);
  // Setting OFN_ENABLETEMPLATE without OFN_EXPLORER makes IDD_IMPORT_FILE, taken from the
  // library's resource module, the old-style dialog's template.
  dialog.m_ofn.Flags = (dialog.m_ofn.Flags | OFN_ENABLETEMPLATE) & ~OFN_EXPLORER;
  dialog.m_ofn.hInstance = skarn::xferkit::library().resourceModule();
  dialog.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_IMPORT_FILE);
  const CString title = LoadModuleString(IDS_MODULE_IMPORT_TITLE);
  // lpstrTitle points into title, so title must stay alive until DoModal returns.
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  format = ChosenFormat(dialog, formats);
  return true;
}

void CClassicTransfer::ShowImportOutcome(ImpError read, int imported,
                                         const std::vector<ImportNotice>& notices, bool cancelled) {
  using skarn::xferkit::loadString;
  CString text;
  // A file that cannot be opened and any other read failure get different messages. Only a
  // successful read reports the count, with a note added if it was cancelled.
  if (read == IMP_CANNOT_OPEN) {
    text = loadString(IDS_IMPORT_CANNOT_OPEN);
  } else if (read != IMP_OK) {
    text = loadString(IDS_IMPORT_CANNOT_READ);
  } else {
    text.Format(loadString(IDS_IMPORT_COUNT), imported);
    if (cancelled) text += "\n" + loadString(IDS_IMPORT_CANCELLED);
  }
  const CString problems = CGetImportFields::DescribeNotices(notices);
  if (!problems.IsEmpty()) text += "\n\n" + problems;
  // Any notice switches the box to the exclamation icon, even when the import succeeded.
  AfxMessageBox(text, MB_OK | (read == IMP_OK && notices.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void CClassicTransfer::ShowTableFull() {
  skarn::xferkit::showMessage(skarn::xferkit::loadString(IDS_TABLE_FULL), skarn::xferkit::kButtonsOk,
                              IDS_TABLE_FULL);
}

namespace {

// The import into a classic table made for it; its records as plain values go to the module's
// table through `add`. The number added.
template <class ClassicTable, class ClassicRecord, class Transfer>
int RunImport(CWnd* parent, BOOL memos, const std::vector<TransferCategory>& categories,
              const CClassicTransfer::AddRecords<Transfer>& add) {
  // The switch lasts for the whole import, while the library's dialogs load their texts.
  CResourceSwitch hostStrings(skarn::modules::ResourceModule());  // the field labels, "Record "
  std::vector<Transfer> records;
  CString path;
  int format = kFormatCsv;
  if (!CClassicTransfer::ChooseImportFile(parent, memos, path, format)) return 0;
  ClassicTable classic;
  const std::map<int, int> ids = CopyCategories(categories, *classic.GetCategoryManager());
  CString noTemplate;
  ImpError read = IMP_OK;
  CImpFlds dialog(parent, format, &noTemplate, &path, &classic, kCategoryAll, read);
  // A cancelled read returns silently. Any other failure shows the outcome with the notices the
  // engine gathered, or with none if no engine was made.
  if (read == IMP_CANCELLED) return 0;  // the person stopped the read: nothing to say
  if (read != IMP_OK) {
    CClassicTransfer::ShowImportOutcome(
        read, 0, dialog.GetEngine() ? dialog.GetEngine()->GetReadNotices() : std::vector<ImportNotice>{});
    return 0;
  }
  // Closing the field dialog without OK imports nothing.
  if (dialog.DoModal() != IDOK) return 0;
  ClassicRecord from(classic);
  CBaseIterator walk(classic);
  for (int found = walk.FindFirst(from, 0); found == 0; found = walk.FindNext(from, 0))
    records.push_back(FromClassic(from, ids));
  // add is never called with an empty list.
  const int added = records.empty() ? 0 : add(records);
  // Example: if 10 records are read and add returns 7, the table-full message is shown, then an
  // outcome reporting 7.
  if (added < static_cast<int>(records.size())) CClassicTransfer::ShowTableFull();
  CClassicTransfer::ShowImportOutcome(IMP_OK, added, dialog.GetEngine()->GetReadNotices(),
                                      dialog.GetImportResult() == IMP_CANCELLED);
  return added;
}

template <class ClassicTable, class ClassicRecord, class Transfer>
void RunExport(CWnd* parent, const CString& path, int format, const std::vector<TransferCategory>& categories,
               const std::vector<Transfer>& records) {
  CResourceSwitch hostStrings(skarn::modules::ResourceModule());  // the field labels
  ClassicTable classic;
  const std::map<int, int> ids = CopyCategories(categories, *classic.GetCategoryManager());
  for (const Transfer& record : records) {
    ClassicRecord to(classic);
    // A failed append stops the copy, so the records after it are not put into the classic table.
    if (classic.AppendBlankRecord(to) != 0) break;
    ToClassic(record, to, ids);
  }
  // The dialog takes a pointer to a path it can change, so the const path is copied first.
  CString target = path;
  CExpFlds dialog(parent, format, &target, &classic);
  dialog.DoModal();
}

}  // namespace

int CClassicTransfer::ImportMemos(CWnd* parent, const AddRecords<TransferMemo>& add) {
  return RunImport<CMemoTable, CMemoRecord, TransferMemo>(parent, TRUE, m_categories, add);
}

// The file always gets an extension: the chosen type's when none was typed.
BOOL CClassicTransfer::ChooseExportFile(CWnd* parent, BOOL memos, BOOL selectionAvailable) {
  std::vector<int> formats;
  const CString filter = FileFilter(memos ? kAppMaskMemo : kAppMaskAddress, false, formats);
  // The default extension comes from the first offered format. selectionAvailable is passed as 1
  // or 0, and ExportAll later reports the person's choice.
  CExpFileDialog dialog(FALSE, ExtensionOf(formats.front()), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        filter, parent, selectionAvailable ? 1 : 0);
  const CString title = LoadModuleString(IDS_MODULE_EXPORT_TITLE);
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return FALSE;
  m_path = dialog.GetPathName();
  m_format = ChosenFormat(dialog, formats);
  // Example: typing notes with the text type chosen gives notes.txt, while notes.csv is kept as
  // typed.
  if (dialog.GetFileExt().IsEmpty()) m_path += CString(".") + ExtensionOf(m_format);
  m_exportAll = dialog.ExportAll() != 0;
  CString error;
  // A path that CExpFlds cannot open is reported here and the choice fails, though m_path and
  // m_format already hold it.
  if (!CExpFlds::CanOpenExportFile(m_format, m_path, error)) {
    AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

void CClassicTransfer::ExportMemos(CWnd* parent, const std::vector<TransferMemo>& records) {
  RunExport<CMemoTable, CMemoRecord>(parent, m_path, m_format, m_categories, records);
}
