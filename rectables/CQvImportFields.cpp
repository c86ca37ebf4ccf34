/*
 * Imports a data file into the address or memo tables through the import dialog. The caller
 * constructs the dialog and calls InitializeFields, which builds the engine through the virtual
 * CreateFieldMappingInfo and, without a template, applies a saved field order. The caller then
 * calls ImportData, which loads the file into that engine. OnOK takes the list's order and saves
 * it, into m_order in order-only mode and otherwise into the user's profile under
 * "<id>_ImportOrder". Outside order-only mode it shows a progress window and, for kAppAny, runs
 * OnBeginImporting, WriteImportDataEx and OnEndImporting in that order. The address writer makes
 * one contact per data row through storeField; the memo writer may split one row into several
 * memos.
 */
#include "rectables/CQvImportFields.h"

#include <map>
#include <utility>
#include <vector>
#include <string>

#include "outside/tabula22/ClassicTables.h"
#include "outside/tuvocmn/Settings.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/OleDate.h"
#include "rectables/CQvAddressTable.h"
#include "rectables/CQvMemoTable.h"
#include "rectables/QvDeviceType.h"
#include "rectables/QvImportMaps.h"
#include "rectables/RecTablesModule.h"
#include "xferkit/FieldLabels.h"
#include "xferkit/FieldOrder.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/XferKitModule.h"
#include "xferkit/XferKitResource.h"
#include "xferkit/XferMessages.h"

namespace {

constexpr UINT kTableFull = 4010;       // XferKit: the table takes no more records
constexpr UINT kMemoWillBeSplit = 226;  // RecTables: the question before splitting memos
// The saved order is read into a buffer of this many bytes.
constexpr DWORD kOrderBufferSize = 1024;

// Does nothing without a progress dialog or once its window is gone. UpdateWindow repaints the
// count at once, since the import loops never return to the message loop.
void showProgress(CDialog* progress, int progressId, int done) {
  if (!progress || !progress->GetSafeHwnd()) return;
  CString number;
  number.Format("%d", done);
  progress->SetDlgItemText(progressId, number.GetString());
  if (CWnd* control = progress->GetDlgItem(progressId)) control->UpdateWindow();
}

// Appends a blank record and, on any nonzero result, tells the user the table is full. Callers
// return that result and end the whole import.
int appendOrTell(CBaseTable& table, CBaseRecord& record) {
  const int rc = table.AppendBlankRecord(record);
  if (rc != 0) {
    skarn::xferkit::showMessage(skarn::xferkit::loadString(kTableFull), skarn::xferkit::kButtonsOk,
                                kTableFull);
  }
  return rc;
}

// Settings key of a user's saved order; user 7 gives "7_ImportOrder".
CString orderKey(DWORD user) {
  CString key;
  key.Format("%d_%s", static_cast<int>(user), "ImportOrder");
  return key;
}

}  // namespace

// ---- CQvImportFields --------------------------------------------------------------------------------

CQvImportFields::CQvImportFields(CWnd* pParent, int format, CString* templatePath, CString* dataFile,
                                 CBaseTable* table, DWORD userId, int category, int orderOnly, LPCTSTR order,
                                 ImpError& result)
    : CImpFlds(pParent, table, category),
      m_hasTemplate(templatePath && !templatePath->IsEmpty() ? 1 : 0),
      m_userId(userId),
      m_orderOnly(orderOnly),
      m_order(order ? order : ""),
      m_templatePath(templatePath ? *templatePath : CString()),
      m_dataFile(dataFile ? *dataFile : CString()),
      m_targetCategory(category),
      m_format(format) {
  // This constructor always reports IMP_OK; failures surface later from InitializeFields and
  // ImportData.
  result = IMP_OK;
  m_fileLabel = skarn::xferkit::QuotedFileName(m_dataFile);
}

// The classic memo dialog has user id 0, so readDesktopOrder and writeDesktopOrder neither read
// nor write a saved order for it.
CQvImportFields::CQvImportFields(CWnd* pParent, int format, CString* templatePath, CString* dataFile,
                                 CMemoTable* table, int category, ImpError& result)
    : CImpFlds(pParent, format, templatePath, dataFile, table, category, result),
      m_hasTemplate(templatePath && !templatePath->IsEmpty() ? 1 : 0),
      m_userId(0),
      m_orderOnly(0),
      m_templatePath(templatePath ? *templatePath : CString()),
      m_dataFile(dataFile ? *dataFile : CString()),
      m_targetCategory(category),
      m_format(format) {}

// No name, or a lookup that does not return 0, gives user 0, and user 0 turns off the saved field
// order.
DWORD CQvImportFields::userIdOf(LPCTSTR userName) {
  DWORD id = 0;
  if (userName && UserStoreFindUser(userName, &id) != 0) id = 0;
  return id;
}

int CQvImportFields::InitializeFields() {
  const int rc = CreateFieldMappingInfo();
  if (rc != 0) return rc;
  // A mapping failure is returned before any order is applied. With a template the template's
  // order stands, and no saved order is loaded.
  return m_hasTemplate ? 0 : ReorderFields();
}

int CQvImportFields::ImportData() {
  // Needs the engine from InitializeFields; without it IMP_NOT_SUPPORTED is returned and nothing
  // is loaded.
  return m_engine ? m_engine->LoadImportData(m_format, m_dataFile) : IMP_NOT_SUPPORTED;
}

int CQvImportFields::ReorderFields() {
  // In order-only mode the caller's order string is used, never the profile. An empty string
  // leaves the engine's own order.
  if (m_orderOnly) {
    if (!m_order.IsEmpty()) LoadFieldOrderFromString(m_order.GetString());
    return 0;
  }
  CString saved;
  GetDesktopFieldOrderString(saved);
  if (!saved.IsEmpty()) LoadFieldOrderFromString(saved.GetString());
  return 0;
}

int CQvImportFields::SaveFieldOrderEx() {
  CString order;
  SaveFieldOrderToString(order);
  // In order-only mode the order goes only to m_order, where GetFieldOrder hands it back, and
  // never to the profile.
  if (m_orderOnly) {
    m_order = order;
    return 0;
  }
  return SaveDesktopFieldOrderString(order.GetString());
}

int CQvImportFields::CreateFieldMappingInfo() {
  // The base has no field map and fails, so InitializeFields succeeds only in a subclass that
  // overrides this.
  return -1;
}

int CQvImportFields::GetDesktopFieldOrderString(CString&) {
  return 0;
}

int CQvImportFields::SaveDesktopFieldOrderString(LPCTSTR) {
  return 0;
}

// These base hooks do nothing and report success. OnOK calls them in order, and a nonzero begin
// result skips both the write and the end.
int CQvImportFields::OnBeginImporting(CGetImportFields*, int, CBaseTable*) {
  return 0;
}

int CQvImportFields::WriteImportDataEx(CGetImportFields*, int, CBaseTable*, CDialog*, int) {
  return 0;
}

int CQvImportFields::OnEndImporting(CGetImportFields*, int, CBaseTable*) {
  return 0;
}

int CQvImportFields::LoadFieldOrderFromString(LPCTSTR order) {
  // An order whose positions could not all be placed is passed over (the fields keep theirs).
  return m_engine && skarn::xferkit::LoadFieldOrderString(*m_engine, order) ? 0 : -1;
}

int CQvImportFields::SaveFieldOrderToString(CString& order) {
  // Without an engine the saved order is empty.
  order = m_engine ? skarn::xferkit::SaveFieldOrderString(*m_engine) : CString();
  return 0;
}

int CQvImportFields::readDesktopOrder(LPCTSTR section, CString& order) const {
  order.Empty();
  // Without a user the order stays empty and the settings are not read.
  if (m_userId == 0) return 0;
  char buffer[kOrderBufferSize] = {};
  DWORD size = sizeof buffer;
  // A missing key yields the default "", and so an empty order.
  GetSettingString(section, orderKey(m_userId).GetString(), buffer, &size, "");
  order = buffer;
  return 0;
}

int CQvImportFields::writeDesktopOrder(LPCTSTR section, LPCTSTR order) const {
  // Without a user nothing is written and 0 is returned.
  if (m_userId == 0) return 0;
  return WriteSettingString(section, orderKey(m_userId).GetString(), order);
}

int CQvImportFields::categoryFor(CBaseTable& table, const CString& name) const {
  // A specific target wins over any category column: with a target of 3, every record gets 3. With
  // "All", a name equal to a category's name gives that category's index. An empty or unmatched
  // name gives 0.
  if (m_targetCategory != kCategoryAll) return m_targetCategory;
  // The name must match exactly, letter case included.
  for (int i = 0; i < table.GetCategoryManager()->GetCount(); ++i) {
    const CCategory* category = table.GetCategoryManager()->GetAt(i);
    if (!name.IsEmpty() && category && category->GetName().str() == name.str()) return category->GetIndex();
  }
  return 0;
}

void CQvImportFields::OnOK() {
  // The list's order is taken before saving, so the saved order is the one the user arranged.
  TakeListOrder();
  SaveFieldOrderEx();
  // Order-only mode closes the dialog here, after saving, without importing anything.
  if (m_orderOnly) {
    CBaseDialog::OnOK();
    return;
  }
  int result = 0;
  {
    CWaitCursor wait;
    CDialog progress;
    // The progress window is modeless and lives only in this block; it is destroyed before the
    // dialog closes.
    progress.Create(IDD_IMPORT_PROGRESS, this);
    progress.CenterWindow();
    progress.ShowWindow(SW_SHOW);
    progress.UpdateWindow();
    if (m_appId == kAppAny) {
      const int charset = SelectedCharset();
      // The memo begin hook returns IMP_CANCELLED when the user declines splitting, and then no
      // record is written.
      if (OnBeginImporting(m_engine.get(), charset, m_table) == 0) {
        result = WriteImportDataEx(m_engine.get(), charset, m_table, &progress, IDC_IMPORT_PROGRESS_NUMBER);
        OnEndImporting(m_engine.get(), charset, m_table);
      }
    } else {
      result = RunImport(progress);
    }
    // Only this result gets its own message here; other results are not reported by OnOK.
    if (result == IMP_LABEL_CUT) {
      AfxMessageBox(skarn::xferkit::loadString(IDS_IMPORT_LABEL_CUT).GetString(), MB_OK);
    }
    progress.DestroyWindow();
  }
  CBaseDialog::OnOK();
}

// ---- address -------------------------------------------------------------------------------------------

CQvAddressImportFields::CQvAddressImportFields(CWnd* pParent, int format, CString* templatePath,
                                               CString* dataFile, CBaseTable* table, LPCTSTR userName,
                                               int category, int orderOnly, LPCTSTR order, ImpError& result)
    : CQvImportFields(pParent, format, templatePath, dataFile, table, userIdOf(userName), category, orderOnly,
                      order, result) {}

int CQvAddressImportFields::CreateFieldMappingInfo() {
  skarn::rectables::ResourceScope resources;
  m_engine = std::make_unique<CGetImportFields>(kAppAny, m_format, QvAddressMap, m_templatePath, m_dataFile,
                                                m_targetCategory);
  auto* table = dynamic_cast<CQvAddressTable*>(m_table);
  // With a template, its labels are kept. Otherwise each nonempty custom label of the table
  // replaces the map's label.
  if (table && !m_hasTemplate) {
    for (int n = 1; n <= 9; ++n) {
      // Custom fields 1-4 start at kQvFieldCustom1 and 5-9 at kQvFieldCustom5; n = 6 gives
      // kQvFieldCustom5 + 1.
      const int index = n <= 4 ? kQvFieldCustom1 + n - 1 : kQvFieldCustom5 + n - 5;
      const CString label = table->GetCustomLabel(n);
      if (!label.IsEmpty()) m_engine->GetField(index)->m_label = label;
    }
  }
  return 0;
}

int CQvAddressImportFields::GetDesktopFieldOrderString(CString& order) {
  order.Empty();
  // With a template, no saved order is read and the order stays empty.
  return m_hasTemplate ? 0 : readDesktopOrder("Address Book", order);
}

int CQvAddressImportFields::SaveDesktopFieldOrderString(LPCTSTR order) {
  return writeDesktopOrder("Address Book", order);
}

void CQvAddressImportFields::BuildTemplatePhoneLabelId(CQvAddressTable& table) {
  std::map<std::string, int> ids;
  // Label text to position in the table's phone label list; a duplicated label text maps to its
  // last position.
  for (int i = 0; i < table.GetPhoneLabelCount(); ++i) ids[table.GetPhoneLabel(i).str()] = i;
  for (int phone = 1; phone <= 7; ++phone) {
    // Phones 1-5 start at kQvFieldPhone1 and phones 6-7 at kQvFieldPhone6; phone 7 gives
    // kQvFieldPhone6 + 1.
    const int index = phone <= 5 ? kQvFieldPhone1 + phone - 1 : kQvFieldPhone6 + phone - 6;
    const ImportFlds* field = m_engine ? m_engine->GetField(index) : nullptr;
    const auto found = field ? ids.find(field->m_label.str()) : ids.end();
    // A field whose label matches no table label, or a missing field, gets -1, which
    // AdjustPhoneLabel ignores.
    m_phoneLabelIds[phone - 1] = found == ids.end() ? -1 : found->second;
  }
}

void CQvAddressImportFields::AdjustPhoneLabel(CQvAddressRecord& record, int phone) {
  // The record's label changes only for phones 1-7 with a matched label id; otherwise it keeps the
  // label the new record has.
  if (phone >= 1 && phone <= 7 && m_phoneLabelIds[phone - 1] >= 0) {
    record.SetPhoneLabelID(phone, m_phoneLabelIds[phone - 1]);
  }
}

void CQvAddressImportFields::storeField(CQvAddressRecord& record, int index, const CString& value,
                                        CBaseTable& table) {
  CString text = value;
  if (index == 0) {
    record.SetNameOnly(text.GetString());
  } else if (index == 1) {
    record.SetFirstOnly(text.GetString());
  } else if (index == 2) {
    record.SetTitle(text.GetString());
  } else if (index == 3) {
    record.SetCompanyOnly(text.GetString());
  } else if ((index >= kQvFieldPhone1 && index <= 8) || index == kQvFieldPhone6 || index == 22) {
    // Fields up to 8 are phones index - 3 (4 gives phone 1); 21 and 22 are phones 6 and 7.
    const int phone = index <= 8 ? index - 3 : index - 15;
    record.SetPhone(phone, text.GetString());
    // The label is set after the number, from the ids BuildTemplatePhoneLabelId gathered for this
    // import.
    AdjustPhoneLabel(record, phone);
  } else if ((index >= kQvFieldAddress1 && index <= 13) || (index >= kQvFieldAddress2 && index <= 32)) {
    // Address 1 items are offsets from kQvFieldAddress1. Address 2 and 3 items are the remainder
    // by 5 after kQvFieldAddress2, in the order address, city, state, zip, country.
    const int n = index <= 13 ? 1 : (index < kQvFieldAddress3 ? 2 : 3);
    const int item = index <= 13 ? index - kQvFieldAddress1 : (index - kQvFieldAddress2) % 5;
    switch (item) {
      case 0:
        record.SetAddress(n, text.GetString());
        break;
      case 1:
        record.SetCity(n, text.GetString());
        break;
      case 2:
        record.SetState(n, text.GetString());
        break;
      case 3:
        record.SetZipCode(n, text.GetString());
        break;
      default:
        record.SetCountry(n, text.GetString());
        break;
    }
  } else if (index >= kQvFieldCustom1 && index <= 17) {
    record.SetCustom(index - 13, text.GetString());
  } else if (index == kQvFieldNote) {
    // Line breaks are stripped from the note before it is stored.
    StripOutCRLFChars(text);
    record.SetNote(text.GetString());
  } else if (index == kQvFieldPrivate) {
    // Only the exact text "1" makes the record private; "0", "yes" or an empty cell all leave it
    // not private.
    record.SetPrivate(text.str() == "1");
  } else if (index == kQvFieldCategory) {
    // With a specific target, categoryFor returns it, so a category column cannot override the
    // target set before the fields.
    record.SetCategoryId(categoryFor(table, text));
  } else if (index == kQvFieldWebPage) {
    record.SetWebPage(text.GetString());
  } else if (index == kQvFieldBirthday) {
    DATE date = kNoBirthday;
    // An empty cell, or a text that is not a date, stores kNoBirthday instead of a failed or zero
    // date.
    if (text.IsEmpty() || FAILED(skarn::dateFromText(text.GetString(), VAR_DATEVALUEONLY, &date))) {
      date = kNoBirthday;
    }
    record.SetBirthday(date);
  } else if (index == kQvFieldChat1 || index == 36) {
    record.SetChatString(index - 34, text.GetString());
  } else if (index >= kQvFieldCustom5 && index <= 41) {
    record.SetCustom(index - 32, text.GetString());
  }
}

int CQvAddressImportFields::WriteImportDataEx(CGetImportFields* engine, int charset, CBaseTable* base,
                                              CDialog* progress, int progressId) {
  auto* table = dynamic_cast<CQvAddressTable*>(base);
  // Without an engine or an address table, nothing is written and 0 is returned.
  if (!engine || !table) return 0;
  CStringArray* record = nullptr;
  engine->FindFirstRecord(record);
  // Label ids are built once per import, from the engine's labels after the user's mapping.
  BuildTemplatePhoneLabelId(*table);
  int skipped = 0;
  // done counts data rows from 1, including rows that are passed over.
  for (int done = 1; record; engine->FindNextRecord(record), ++done) {
    // The value of each transferred field the record has; a record with nothing in them makes
    // no blank contact.
    std::vector<std::pair<int, CString>> values;
    bool anyText = false;
    for (int j = 0; j < engine->GetFieldCount(); ++j) {
      CString text;
      // Only fields for which FieldText gives a value are collected; the rest leave the new
      // record's defaults.
      if (!engine->FieldText(*record, *engine->GetField(j), charset, text)) continue;
      anyText = anyText || !text.IsEmpty();
      values.emplace_back(j, text);
    }
    // A row whose collected texts are all empty makes no contact. It is counted for the closing
    // notice, and the progress still advances.
    if (!anyText) {
      ++skipped;
      showProgress(progress, progressId, done);
      continue;
    }
    CQvAddressRecord address(*table);
    // A failed append stops the whole import with that result; contacts appended before it stay.
    if (const int rc = appendOrTell(*table, address); rc != 0) return rc;
    if (m_targetCategory != kCategoryAll) address.SetCategoryId(m_targetCategory);
    for (const auto& [j, text] : values) storeField(address, j, text, *table);
    int display = 1;
    // Scanning from 7 down to 1 leaves the lowest-numbered phone that has a number. With phones 3
    // and 5 filled, the display phone is 3; with none, it stays 1.
    for (int phone = 7; phone >= 1; --phone) {
      CString number;
      if (address.GetPhone(phone, number) == 0 && !number.IsEmpty()) display = phone;
    }
    address.SetDisplayPhone(display);
    showProgress(progress, progressId, done);
  }
  // One notice at the end gives the number of rows passed over, instead of one message per row.
  if (skipped > 0) {
    CString notice;
    notice.Format(skarn::xferkit::loadString(IDS_IMPORT_EMPTY_SKIPPED), skipped);
    skarn::xferkit::showMessage(notice, skarn::xferkit::kButtonsOk, IDS_IMPORT_EMPTY_SKIPPED);
  }
  return 0;
}

// ---- memo ------------------------------------------------------------------------------------------------

CQvMemoImportFields::CQvMemoImportFields(CWnd* pParent, int format, CString* templatePath, CString* dataFile,
                                         CBaseTable* table, LPCTSTR userName, int category, int orderOnly,
                                         LPCTSTR order, ImpError& result)
    : CQvImportFields(pParent, format, templatePath, dataFile, table, userIdOf(userName), category, orderOnly,
                      order, result) {
  // With a user, the memo limit comes from the device type, and an unknown type falls back to
  // kDeviceClassic; without a user the limit stays 4096.
  if (userName) {
    DWORD type = kDeviceClassic;
    GetUserDeviceType(userName, &type, kDeviceClassic);
    m_memoMaxSize = static_cast<UINT>(MemoLimitForDevice(type));
  }
}

int CQvMemoImportFields::CreateFieldMappingInfo() {
  skarn::rectables::ResourceScope resources;
  m_engine = std::make_unique<CGetImportFields>(kAppAny, m_format, QvMemoMap, m_templatePath, m_dataFile,
                                                m_targetCategory);
  return 0;
}

int CQvMemoImportFields::GetDesktopFieldOrderString(CString& order) {
  return readDesktopOrder("Memo Pad", order);
}

int CQvMemoImportFields::SaveDesktopFieldOrderString(LPCTSTR order) {
  return writeDesktopOrder("Memo Pad", order);
}

CString CQvMemoImportFields::BuildSegmentTitle(const CString& text, int count, int maximum) {
  // Delegates to the engine's title builder for a memo segment.
  return CGetImportFields::BuildSegmentTitle(text, count, maximum);
}

namespace {

// The memo text of a record, converted, or false when the record has none.
bool memoText(const CGetImportFields& engine, const CStringArray& record, const ImportFlds& field,
              int charset, CString& text) {
  // False when the engine gives no cell text or the text is empty, so such rows make no memo.
  return engine.CellText(record, field, charset, text) && !text.IsEmpty();
}

}  // namespace

int CQvMemoImportFields::OnBeginImporting(CGetImportFields* engine, int charset, CBaseTable*) {
  const ImportFlds* memo = engine ? engine->GetField(kQvFieldMemo) : nullptr;
  CStringArray* record = nullptr;
  // No memo field, a memo field set to be skipped, or no first record means there is nothing to
  // ask about, and the import goes on.
  if (!memo || memo->m_skip == 1 || !engine->FindFirstRecord(record)) return 0;
  for (; record; engine->FindNextRecord(record)) {
    CString text;
    if (!memoText(*engine, *record, *memo, charset, text)) continue;
    std::vector<CString> pieces;
    // A result of 1 means the memo fits in one piece, so the row needs no question.
    if (CGetImportFields::SplitMemoText(text, static_cast<int>(m_memoMaxSize), pieces, memo->m_maxLength) ==
        1)
      continue;
    const int answer = skarn::xferkit::showMessage(skarn::rectables::loadString(kMemoWillBeSplit),
                                                   skarn::xferkit::kButtonsOkCancel, kMemoWillBeSplit);
    // The question is asked at most once, for the first memo that would be split. OK lets the
    // whole import go on, and Cancel returns IMP_CANCELLED so that OnOK writes nothing.
    return answer == skarn::xferkit::kAnswerOk ? 0 : IMP_CANCELLED;
  }
  return 0;
}

int CQvMemoImportFields::WriteImportDataEx(CGetImportFields* engine, int charset, CBaseTable* base,
                                           CDialog* progress, int progressId) {
  auto* table = dynamic_cast<CQvMemoTable*>(base);
  const ImportFlds* memoField = engine ? engine->GetField(kQvFieldMemo) : nullptr;
  // Without a memo table or a memo field, nothing is written and 0 is returned.
  if (!table || !memoField) return 0;
  const ImportFlds* privateField = engine->GetField(kQvFieldMemoPrivate);
  const ImportFlds* categoryField = engine->GetField(kQvFieldMemoCategory);
  // The split limit is the memo size from the constructor or SetMemoMaxSize, used together with
  // the field's own maximum length.
  const int limit = static_cast<int>(m_memoMaxSize);

  CStringArray* record = nullptr;
  engine->FindFirstRecord(record);
  // done advances for rows without memo text too, but only rows that made memos update the
  // progress.
  for (int done = 1; record; engine->FindNextRecord(record), ++done) {
    CString text;
    if (!memoText(*engine, *record, *memoField, charset, text)) continue;
    auto appendMemo = [&](const CString& body) -> int {
      CQvMemoRecord memo(*table);
      if (const int rc = appendOrTell(*table, memo); rc != 0) return rc;
      memo.SetMemo(body);
      CString value;
      // The private and category cells are read again for each piece, so every piece of one row
      // gets the same flag and category. Only the text "1" marks a piece private.
      if (privateField && engine->CellText(*record, *privateField, charset, value))
        memo.SetPrivate(value.str() == "1");
      CString name;
      // Without a category column the name stays empty, so categoryFor gives the target category,
      // or 0 under "All".
      if (categoryField) engine->CellText(*record, *categoryField, charset, name);
      memo.SetCategoryId(categoryFor(*table, name));
      return 0;
    };
    // A text too long for one memo, in characters or in bytes, is split: nothing of it is cut off.
    std::vector<CString> pieces;
    // The split result is not checked; every piece in the vector becomes its own memo, in order.
    CGetImportFields::SplitMemoText(text, limit, pieces, memoField->m_maxLength);
    for (const CString& piece : pieces) {
      // A failed append stops the import with that result; pieces already appended stay in the
      // table.
      if (const int rc = appendMemo(piece); rc != 0) return rc;
    }
    showProgress(progress, progressId, done);
  }
  return 0;
}
