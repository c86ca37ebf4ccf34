/*
 * Exports the record tables through the export dialog, either with the base class's typed writers
 * or by the bridge path, where the address and memo subclasses build a field-map engine in their
 * constructors and later walk the table themselves. OnOK takes the list's field order and then
 * dispatches on the application kind: the bridge kind goes to the virtual WriteExportDataEx, the
 * address kind to the address writer, and every other kind to the memo writer. In the bridge path
 * a subclass opens the export file, iterates the table, passes over records that exported()
 * rejects, and gives the writer a callback that turns a field index into text through valueOf. It
 * then finishes the file with the first failing result, or with IMP_OK. DoModal skips the dialog
 * entirely for the classic archive format on a CQvBaseTable.
 */
#include "rectables/CQvExportFields.h"

#include <ctime>

#include "outside/tabula22/ClassicTables.h"
#include "platform/base/OleDate.h"
#include "platform/base/WinTime.h"
#include "rectables/CQvAddressTable.h"
#include "rectables/CQvMemoTable.h"
#include "rectables/QvImportMaps.h"
#include "rectables/QvTableFile.h"
#include "rectables/RecTablesModule.h"
#include "xferkit/CFileTypes.h"
#include "xferkit/XferKitModule.h"
#include "xferkit/XferKitResource.h"

namespace {

// String resource ids of this module: the category name written for records whose category is not
// found, and the prefix of CanOpenExportFile's error text.
constexpr UINT kUnfiled = 225;
constexpr UINT kExportError = 234;

// Returns the category name when FindIndex reports 0 for the id; any other result gives the
// kUnfiled string instead of an empty cell.
CString unfiledOrName(CBaseTable& table, int id) {
  CString name;
  if (table.GetCategoryManager()->FindIndex(id, name) == 0) return name;
  return skarn::rectables::loadString(kUnfiled);
}

// Deleted and archived records are always left out. A private record is left out only while
// hidePrivate is nonzero, so with hidePrivate 0 a private, live record is exported.
bool exported(const CQvBaseRecord& record, int hidePrivate) {
  return !record.IsDeleted() && !record.IsArchived() && !(hidePrivate && record.IsPrivate());
}

}  // namespace

// ---- CQvExportFields --------------------------------------------------------------------------------

CQvExportFields::CQvExportFields(CWnd* pParent, int format, CString* exportPath, CBaseTable* table)
    : CExpFlds(pParent, format, exportPath, table, kExportBridge) {}

CQvExportFields::CQvExportFields(CWnd* pParent, int format, CString* exportPath, CAddressTable* table)
    : CExpFlds(pParent, format, exportPath, table) {}

CQvExportFields::CQvExportFields(CWnd* pParent, int format, CString* exportPath, CMemoTable* table)
    : CExpFlds(pParent, format, exportPath, table) {}

// The base bridge writes nothing and reports 0; the address and memo classes override it. OnOK
// casts the returned int to ImpError, so overrides return ImpError values.
int CQvExportFields::WriteExportDataEx(CBaseTable*) {
  return 0;
}

INT_PTR CQvExportFields::DoModal() {
  // The shortcut needs all three conditions: the bridge kind, the classic archive format, and a
  // table that is a CQvBaseTable. Any other combination runs the normal dialog.
  auto* table = dynamic_cast<CQvBaseTable*>(GetTable());
  if (GetAppKind() != kExportBridge || GetFormat() != kFormatClassicArchive || !table) {
    return CExpFlds::DoModal();
  }
  CString error;
  // The table writes a copy of itself to the chosen path in the classic data format; 0 means
  // success.
  const int result = table->ExportTable(m_exportPath.GetString(), kDatClassic, error);
  // Any nonzero result is reported as IMP_WRITE_FAILED. IDOK is returned either way, so the caller
  // learns of a failure only through this report.
  ReportExportResult(result == 0 ? IMP_OK : IMP_WRITE_FAILED);
  return IDOK;
}

void CQvExportFields::OnOK() {
  ImpError result;
  {
    // The wait cursor lives only in this block, so it is gone before the dialog closes and the
    // result is shown.
    CWaitCursor wait;
    // The list's arrangement is taken first, so the writers emit fields in the order the user left
    // in the list.
    TakeListOrder();
    if (GetAppKind() == kExportBridge) {
      result = static_cast<ImpError>(WriteExportDataEx(GetTable()));
    } else if (GetAppKind() == kExportAddress) {
      result = WriteExportData(static_cast<CAddressTable*>(GetTable()));
    } else {
      result = WriteExportData(static_cast<CMemoTable*>(GetTable()));
    }
  }
  // The dialog is closed before the result message, so the message does not appear over the
  // dialog.
  CBaseDialog::OnOK();
  ReportExportResult(result);
}

void CQvExportFields::OnCancel() {
  CBaseDialog::OnCancel();
}

BOOL CQvExportFields::CanOpenExportFile(LPCTSTR path, CString& errorText) {
  CString reason;
  // The check always uses the CSV format, whatever format the dialog has.
  if (CExpFlds::CanOpenExportFile(kFormatCsv, path, reason)) return TRUE;
  // The cause after the library's own "Export error: ".
  const CString prefix = skarn::xferkit::loadString(IDS_EXPORT_ERROR);
  // When the library's reason begins with its own prefix, only the text after it is kept. For
  // example, prefix followed by "access denied" leaves "access denied"; a reason without the
  // prefix is kept whole.
  const CString cause = reason.Left(prefix.GetLength()) == prefix ? reason.Mid(prefix.GetLength()) : reason;
  // The cause is put after this module's own error prefix, so the library's prefix never appears
  // twice.
  errorText = skarn::rectables::loadString(kExportError) + cause;
  return FALSE;
}

// ---- address -----------------------------------------------------------------------------------------

CQvAddressExportFields::CQvAddressExportFields(CWnd* pParent, int format, CString* exportPath,
                                               CBaseTable* table)
    : CQvExportFields(pParent, format, exportPath, table) {
  // The engine is built while a ResourceScope of this module is alive. It is built on the address
  // field map with the export path as its file, no template and kCategoryAll.
  skarn::rectables::ResourceScope resources;
  SetEngine(std::make_unique<CGetImportFields>(kAppAny, format, QvAddressMap, CString(), m_exportPath,
                                               kCategoryAll));
}

// A date equal to kNoBirthday, or one VariantTimeToSystemTime cannot convert, gives an empty cell
// rather than a formatted text.
CString CQvAddressExportFields::FormatBirthday(double date) {
  SYSTEMTIME when{};
  if (date == kNoBirthday || !::VariantTimeToSystemTime(date, &when)) return CString();
  std::tm fields{};
  fields.tm_year = when.wYear - 1900;
  fields.tm_mon = when.wMonth - 1;
  fields.tm_mday = when.wDay;
  // Only the date fields are filled, and the time fields stay zero. The weekday is copied because
  // a long date form may print it.
  fields.tm_wday = when.wDayOfWeek;
  const UINT codePage = ::GetACP();
  // Code pages 936 and 950 take the locale's long date form ("%#x"); every other code page takes
  // "%B %d, %Y", so 7 March 1970 becomes "March 07, 1970".
  const char* format = codePage == 936 || codePage == 950 ? "%#x" : "%B %d, %Y";
  char text[128] = {};
  win::strftime(text, sizeof text, format, &fields);
  return text;
}

// Maps a position of the address field layout to its text, and any position not listed yields an
// empty string. Phones 4-8 become phones 1-5 (index - 3), and 21-22 become phones 6-7 (index -
// 15). Custom fields up to 17 are index - 13, chats index - 34 (36 gives chat 2), and custom
// fields up to 41 are index - 32 (41 gives custom 9).
CString CQvAddressExportFields::valueOf(int index, CQvAddressRecord& record, CBaseTable& table) {
  CString text;
  if (index == 0) {
    record.GetNameOnly(text);
  } else if (index == 1) {
    record.GetFirstOnly(text);
  } else if (index == 2) {
    record.GetTitle(text);
  } else if (index == 3) {
    record.GetCompanyOnly(text);
  } else if (index >= kQvFieldPhone1 && index <= 8) {
    record.GetPhone(index - 3, text);
  } else if (index >= kQvFieldAddress1 && index <= 13) {
    // The five fields from kQvFieldAddress1 on are address, city, state, zip and country of
    // address 1, in that order.
    switch (index - kQvFieldAddress1) {
      case 0:
        record.GetAddress(1, text);
        break;
      case 1:
        record.GetCity(1, text);
        break;
      case 2:
        record.GetState(1, text);
        break;
      case 3:
        record.GetZipCode(1, text);
        break;
      default:
        record.GetCountry(1, text);
        break;
    }
  } else if (index >= kQvFieldCustom1 && index <= 17) {
    record.GetCustom(index - 13, text);
  } else if (index == kQvFieldNote) {
    record.GetNote(text);
  } else if (index == kQvFieldPrivate) {
    // Private is written as "1" or "0", the same text the import side reads back as private only
    // when it is exactly "1".
    text = record.IsPrivate() ? "1" : "0";
  } else if (index == kQvFieldCategory) {
    text = unfiledOrName(table, record.GetCategoryId());
  } else if (index == kQvFieldPhone6 || index == 22) {
    record.GetPhone(index - 15, text);
  } else if (index >= kQvFieldAddress2 && index <= 32) {
    // Positions before kQvFieldAddress3 belong to address 2 and later ones to address 3. The
    // remainder by 5 picks the item, so each block repeats the address, city, state, zip, country
    // order.
    const int n = index < kQvFieldAddress3 ? 2 : 3;
    switch ((index - kQvFieldAddress2) % 5) {
      case 0:
        record.GetAddress(n, text);
        break;
      case 1:
        record.GetCity(n, text);
        break;
      case 2:
        record.GetState(n, text);
        break;
      case 3:
        record.GetZipCode(n, text);
        break;
      default:
        record.GetCountry(n, text);
        break;
    }
  } else if (index == kQvFieldWebPage) {
    record.GetWebPage(text);
  } else if (index == kQvFieldBirthday) {
    double date = kNoBirthday;
    // The birthday is formatted only when GetBirthday reports 0; otherwise the cell stays empty.
    if (record.GetBirthday(date) == 0) text = FormatBirthday(date);
  } else if (index == kQvFieldChat1 || index == 36) {
    record.GetChatString(index - 34, text);
  } else if (index >= kQvFieldCustom5 && index <= 41) {
    record.GetCustom(index - 32, text);
  }
  return text;
}

int CQvAddressExportFields::WriteExportDataEx(CBaseTable* base) {
  auto* table = dynamic_cast<CQvAddressTable*>(base);
  // Without an address table or an engine, nothing is opened and IMP_NOT_SUPPORTED is returned.
  if (!table || !GetEngine()) return IMP_NOT_SUPPORTED;
  ImpError result = OpenExportFile();
  // When opening fails, that result is returned directly and FinishExportFile is not called.
  if (result != IMP_OK) return result;
  CQvAddressIterator it(*table);
  CQvAddressRecord record(*table);
  // The loop runs while the iterator finds a record (0) and no write has failed, so the first
  // failing record stops the export.
  for (int found = it.FindFirst(record, 0); found == 0 && result == IMP_OK; found = it.FindNext(record, 0)) {
    if (!exported(record, HidesPrivate())) continue;
    // The lambda holds the record by reference, so every field the writer asks for is read from
    // the record just found.
    result = WriteRecordFields([&](int index) { return valueOf(index, record, *table); });
  }
  return FinishExportFile(result);
}

// ---- memo ---------------------------------------------------------------------------------------------

CQvMemoExportFields::CQvMemoExportFields(CWnd* pParent, int format, CString* exportPath, CBaseTable* table)
    : CQvExportFields(pParent, format, exportPath, table) {
  skarn::rectables::ResourceScope resources;
  SetEngine(
      std::make_unique<CGetImportFields>(kAppAny, format, QvMemoMap, CString(), m_exportPath, kCategoryAll));
}

CString CQvMemoExportFields::valueOf(int index, CQvMemoRecord& record, CBaseTable& table) {
  CString text;
  if (index == kQvFieldMemo) {
    record.GetMemo(text);
  } else if (index == kQvFieldMemoPrivate) {
    text = record.IsPrivate() ? "1" : "0";
  } else if (index == kQvFieldMemoCategory) {
    text = unfiledOrName(table, record.GetCategoryId());
  }
  return text;
}

int CQvMemoExportFields::WriteExportDataEx(CBaseTable* base) {
  auto* table = dynamic_cast<CQvMemoTable*>(base);
  // Same checks as the address writer, for a memo table.
  if (!table || !GetEngine()) return IMP_NOT_SUPPORTED;
  ImpError result = OpenExportFile();
  if (result != IMP_OK) return result;
  CQvMemoIterator it(*table);
  CQvMemoRecord record(*table);
  for (int found = it.FindFirst(record, 0); found == 0 && result == IMP_OK; found = it.FindNext(record, 0)) {
    if (!exported(record, HidesPrivate())) continue;
    // Only the memo text, private flag and category have values; every other field index is
    // written empty.
    result = WriteRecordFields([&](int index) { return valueOf(index, record, *table); });
  }
  return FinishExportFile(result);
}
