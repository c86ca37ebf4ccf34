/*
 * Lets the user order the fields of an export, then writes every shown record to a text file. A
 * CGetImportFields engine holds the fields; the list box shows them by sort position, and OnOK
 * copies the list order back before writing. Writing runs OpenExportFile, then BeginExportRecord,
 * WriteExportField and EndExportRecord for each record, then FinishExportFile. Output is gathered
 * in m_out and saved to the path only when the whole export succeeded.
 */
#include "xferkit/CExpFlds.h"

#include <string>

#include "outside/tabula22/ClassicTables.h"
#include "outside/tuvocmn/Settings.h"
#include "xferkit/CFileTypes.h"
#include "xferkit/FieldLabels.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/XferKitModule.h"
#include "xferkit/XferKitResource.h"

namespace {

constexpr int kListItemHeight = 16;
constexpr UINT kUnknownCategory = 279;  // host string: a category the table does not know

// A CR LF pair of a value as the single line end the text file writes as CR LF (written as it
// stands, it would reach the file as CR CR LF).
CString oneLineEnd(const CString& value) {
  std::string text = value.str();
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return CString(text.c_str());
}

// Only CSV, TSV and plain text are written; any other format gives IMP_NOT_SUPPORTED.
bool writableFormat(int format) {
  return format == kFormatCsv || format == kFormatTsv || format == kFormatText;
}

}  // namespace

// The path is copied, so the caller's string need not outlive the dialog; a null path gives an
// empty one.
CExpFlds::CExpFlds(CWnd* pParent, int format, CString* exportPath, CBaseTable* table, int appKind)
    : CBaseDialog(IDD_EXPORT_FIELDS, pParent, 1, 0),
      m_format(format),
      m_exportPath(exportPath ? *exportPath : CString()),
      m_table(table),
      m_appKind(appKind) {
  readHidePrivate();
}

CExpFlds::CExpFlds(CWnd* pParent, int format, CString* exportPath, CAddressTable* table)
    : CExpFlds(pParent, format, exportPath, static_cast<CBaseTable*>(table), kExportAddress) {
  // The engine is made after the delegated constructor has copied m_exportPath, which it is given.
  m_engine = std::make_unique<CGetImportFields>(kAppAddress, format, DeviceABMap, CString(), m_exportPath,
                                                kCategoryAll);
  // Labels come from the table only when there is one; relabelling by country always happens.
  if (table) skarn::xferkit::RelabelFromClassicTable(*m_engine, *table);
  skarn::xferkit::RelabelByCountry(*m_engine, true);
}

CExpFlds::CExpFlds(CWnd* pParent, int format, CString* exportPath, CMemoTable* table)
    : CExpFlds(pParent, format, exportPath, static_cast<CBaseTable*>(table), kExportMemo) {
  m_engine = std::make_unique<CGetImportFields>(kAppMemo, format, DeviceMPMap, CString(), m_exportPath,
                                                kCategoryAll);
}

CExpFlds::~CExpFlds() = default;

void CExpFlds::readHidePrivate() {
  int showPrivate = 1;
  GetSettingInt("Preferences", "Private", &showPrivate, 1);
  // The "Private" setting defaults to 1, meaning private records are shown; only 0 makes the
  // export hide them.
  m_hidePrivate = showPrivate == 0 ? 1 : 0;
}

void CExpFlds::DoDataExchange(CDataExchange* pDX) {
  CBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EXPORT_FIELD_LIST, m_fieldList);
}

BOOL CExpFlds::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_fieldList.SetItemHeight(0, kListItemHeight);
  FillListBox();
  return TRUE;
}

void CExpFlds::FillListBox() {
  m_fieldList.ResetContent();
  if (!m_engine) return;
  // Stops at the first sort position the engine cannot find, so positions must run from 0 without
  // gaps. Each row keeps the engine's field pointer, valid while m_engine lives.
  for (int position = 0;; ++position) {
    ImportFlds* field = nullptr;
    if (m_engine->FindBySortPosition(position, field) != IMP_OK || !field) break;
    const int row = m_fieldList.AddString(field->m_label.GetString());
    m_fieldList.SetItemData(row, reinterpret_cast<DWORD_PTR>(field));
  }
}

// Each row's index becomes its field's sort position, so the list's current order becomes the
// export order.
void CExpFlds::TakeListOrder() {
  for (int row = 0; row < m_fieldList.GetCount(); ++row) {
    if (auto* field = reinterpret_cast<ImportFlds*>(m_fieldList.GetItemData(row)))
      field->m_sortPosition = row;
  }
}

void CExpFlds::ReportExportResult(ImpError result) {
  using skarn::xferkit::loadString;
  switch (result) {
    case IMP_OK:
      AfxMessageBox(loadString(IDS_EXPORT_COMPLETE).GetString(), MB_OK | MB_ICONINFORMATION);
      break;
    case IMP_NOT_SUPPORTED:
      AfxMessageBox(loadString(IDS_EXPORT_NOT_SUPPORTED).GetString(), MB_OK | MB_ICONEXCLAMATION);
      break;
    case IMP_WRITE_FAILED:
      AfxMessageBox(loadString(IDS_EXPORT_CANNOT_WRITE).GetString(), MB_OK | MB_ICONEXCLAMATION);
      break;
    default:
      // Every other result, IMP_CANNOT_OPEN among them, is reported as a file that cannot be
      // opened.
      AfxMessageBox(loadString(IDS_EXPORT_CANNOT_OPEN).GetString(), MB_OK | MB_ICONEXCLAMATION);
      break;
  }
}

void CExpFlds::OnOK() {
  ImpError result;
  {
    CWaitCursor wait;
    TakeListOrder();
    // m_appKind decides which table type m_table is cast back to.
    result = m_appKind == kExportAddress ? WriteExportData(static_cast<CAddressTable*>(m_table))
                                         : WriteExportData(static_cast<CMemoTable*>(m_table));
  }
  // The dialog closes before the message box, so the result is shown without it.
  CBaseDialog::OnOK();
  ReportExportResult(result);
}

void CExpFlds::OnCancel() {
  CBaseDialog::OnCancel();
}

// ---- the writer ----------------------------------------------------------------------------------

BOOL CExpFlds::CanOpenExportFile(int format, const CString& path, CString& errorText) {
  if (!writableFormat(format)) {
    errorText =
        skarn::xferkit::loadString(IDS_EXPORT_ERROR) + skarn::xferkit::loadString(IDS_EXPORT_NOT_SUPPORTED);
    return FALSE;
  }
  // Opened without truncation, so an existing file keeps its content until the export replaces it;
  // a file this test had to create is removed again.
  const bool existed = ::GetFileAttributes(path.GetString()) != INVALID_FILE_ATTRIBUTES;
  CFile file;
  CFileException error;
  if (!file.Open(path.GetString(),
                 CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive,
                 &error)) {
    errorText = skarn::xferkit::loadString(IDS_EXPORT_ERROR) + error.GetErrorMessage();
    return FALSE;
  }
  file.Close();
  // Only a file created by this probe is deleted; an existing file is left untouched thanks to
  // modeNoTruncate.
  if (!existed) ::DeleteFile(path.GetString());
  return TRUE;
}

ImpError CExpFlds::OpenExportFile() {
  // The format is checked first, so an unwritable format is reported apart from a file that cannot
  // be opened; the probe's error text is dropped.
  if (!writableFormat(m_format)) return IMP_NOT_SUPPORTED;
  CString reason;
  if (!CanOpenExportFile(m_format, m_exportPath, reason)) return IMP_CANNOT_OPEN;
  m_out = skarn::TextWriter();
  m_fileOpen = true;
  return IMP_OK;
}

ImpError CExpFlds::BeginExportRecord() {
  return writableFormat(m_format) && m_fileOpen ? IMP_OK : IMP_NOT_SUPPORTED;
}

ImpError CExpFlds::WriteExportField(CString& value, int /*fieldIndex*/, int firstOfRecord) {
  if (!m_fileOpen) return IMP_NOT_SUPPORTED;
  switch (m_format) {
    case kFormatCsv:
    case kFormatTsv: {
      // A separator goes before every field except the first of a record.
      if (!firstOfRecord) m_out.put(m_format == kFormatCsv ? ',' : '\t');
      // GuardFormula is applied to CSV and TSV cells only; line ends are joined for CSV but left
      // as they are for TSV.
      CString cell(GuardFormula(value.str()));
      if (m_format == kFormatCsv) {
        cell = oneLineEnd(cell);
        CSVSetField(m_out, cell);
      } else {
        TSVSetField(m_out, cell);
      }
      return IMP_OK;
    }
    case kFormatText:
      // Plain text puts one field per line, and EndExportRecord adds one more line end, so a memo
      // "a" is written as "a\n\n".
      m_out.write(oneLineEnd(value).str());
      m_out.put('\n');
      return IMP_OK;
    default:
      return IMP_NOT_SUPPORTED;
  }
}

ImpError CExpFlds::EndExportRecord() {
  if (!m_fileOpen || !writableFormat(m_format)) return IMP_NOT_SUPPORTED;
  m_out.put('\n');
  return IMP_OK;
}

ImpError CExpFlds::CloseExportFile() {
  if (!m_fileOpen) return IMP_OK;
  m_fileOpen = false;
  // The whole buffer is written at once; it is emptied whether or not the save worked.
  const bool saved = m_out.save(m_exportPath.GetString());
  m_out = skarn::TextWriter();
  return saved ? IMP_OK : IMP_WRITE_FAILED;
}

ImpError CExpFlds::FinishExportFile(ImpError result) {
  // On any failure the buffer is dropped without saving, so the file at the path is not written.
  if (result == IMP_OK) return CloseExportFile();
  m_fileOpen = false;
  m_out = skarn::TextWriter();
  return result;
}

// ---- writing the classic tables ---------------------------------------------------------------------

CString CExpFlds::categoryName(CBaseTable& table, int id) {
  CString name;
  // A zero result from FindIndex is taken as found; otherwise the unknown-category string is used.
  if (table.GetCategoryManager()->FindIndex(id, name) == 0) return name;
  name.LoadString(kUnknownCategory);
  return name;
}

ImpError CExpFlds::WriteRecordFields(const std::function<CString(int fieldIndex)>& value) {
  ImpError result = BeginExportRecord();
  if (result != IMP_OK) return result;
  bool first = true;
  // Positions the engine lacks and fields with m_skip 1 are left out. first follows the first
  // field actually written, so a skipped field leaves no leading separator.
  for (int position = 0; position < m_engine->GetFieldCount(); ++position) {
    ImportFlds* field = nullptr;
    int index = -1;
    if (m_engine->FindBySortPosition(position, field, &index) != IMP_OK || !field || field->m_skip == 1)
      continue;
    CString text = value(index);
    if ((result = WriteExportField(text, index, first ? 1 : 0)) != IMP_OK) return result;
    first = false;
  }
  return EndExportRecord();
}

CString CExpFlds::addressValue(int index, CAddressRecord& record) {
  CString text;
  // Indices 0 to 3 are string fields from the last name, 4 to 8 phones 1 to 5, 9 to 13 string
  // fields from the street, 14 to 17 customs 1 to 4, 18 the note, 19 the private flag and 20 the
  // category. Example: index 15 reads GetCustom(2).
  if (index >= 0 && index <= 3) {
    record.GetStringField(eAddressLastName + index, text);
  } else if (index <= 8) {
    record.GetPhone(index - 3, text);
  } else if (index <= 13) {
    record.GetStringField(eAddressStreet + (index - 9), text);
  } else if (index <= 17) {
    record.GetCustom(index - 13, text);
  } else if (index == 18) {
    record.GetNote(text);
  } else if (index == 19) {
    text = record.IsPrivate() ? "1" : "0";
  } else if (index == 20) {
    text = categoryName(*m_table, record.GetCategoryId());
  }
  return text;
}

CString CExpFlds::memoValue(int index, CMemoRecord& record) {
  CString text;
  if (index == 0) {
    record.GetMemo(text);
  } else if (index == 1) {
    text = record.IsPrivate() ? "1" : "0";
  } else if (index == 2) {
    text = categoryName(*m_table, record.GetCategoryId());
  }
  return text;
}

ImpError CExpFlds::WriteExportData(CAddressTable* table) {
  if (!table || !m_engine) return IMP_NOT_SUPPORTED;
  ImpError result = OpenExportFile();
  if (result != IMP_OK) return result;
  // categoryName reads m_table, so it is pointed at the table being written.
  m_table = table;
  CAddressIterator it(*table);
  // Addresses are written sorted by last name; memos keep their iterator's order.
  it.SubSortByLastName();
  CAddressRecord record(*table);
  // The loop ends when the iterator finds no more records or a record fails to write.
  for (int found = it.FindFirst(record, 0); found == 0 && result == IMP_OK; found = it.FindNext(record, 0)) {
    // Deleted and archived records are always skipped, and private ones are skipped too when the
    // preference hides them.
    if (record.IsDeleted() || record.IsArchived() || (m_hidePrivate && record.IsPrivate())) continue;
    result = WriteRecordFields([&](int index) { return addressValue(index, record); });
  }
  return FinishExportFile(result);
}

ImpError CExpFlds::WriteExportData(CMemoTable* table) {
  if (!table || !m_engine) return IMP_NOT_SUPPORTED;
  ImpError result = OpenExportFile();
  if (result != IMP_OK) return result;
  m_table = table;
  CMemoIterator it(*table);
  CMemoRecord record(*table);
  for (int found = it.FindFirst(record, 0); found == 0 && result == IMP_OK; found = it.FindNext(record, 0)) {
    if (record.IsDeleted() || record.IsArchived() || (m_hidePrivate && record.IsPrivate())) continue;
    result = WriteRecordFields([&](int index) { return memoValue(index, record); });
  }
  return FinishExportFile(result);
}
